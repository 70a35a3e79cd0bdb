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
  # Headless: run the bundled logistic-growth example from its model to stored results (CSV) and a
  # plot (SVG), in a copy of the example so the installed folder stays as shipped.
  rm -rf build/run && mkdir -p build/run
  cp -r "build/share/zelto/Example Models/Logistic" build/run/
  build/bin/zelto-cli run build/run/Logistic/Logistic.zmd --end 20 "$@"
  echo "Results: build/run/Logistic/Logistic.csv, plot: build/run/Logistic/Logistic.svg"
fi
