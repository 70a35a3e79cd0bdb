#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, test and run Zelto.
# Quick when everything is already there: apt-get runs only for missing packages.
set -eu
packages=(
  g++ cmake ninja-build pkg-config git
  qt6-base-dev qt6-svg-dev libqcustomplot-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libboost-dev libsodium-dev libnlopt-dev libsundials-dev
  xvfb xauth libxkbcommon-x11-0 libxcb-cursor0 fonts-dejavu-core
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
