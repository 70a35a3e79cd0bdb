#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job: the desktop program where a display
# exists, otherwise the headless demonstration of the command-line program.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/bin/zelto "$@"
else
  exec build/bin/zelto-cli demo "$@"
fi
