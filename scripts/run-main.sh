#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job: the desktop program where a display
# exists, otherwise the predator-prey example headless from its bundle to results.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/bin/zelto "$@"
else
  # Headless: check, compile and run the predator-prey example with its stored experiment, its
  # outputs stored as CSV and drawn as a PNG chart, in a copy of the example so that the installed
  # folder stays as shipped.
  rm -rf build/run && mkdir -p build/run
  cp -r "build/share/zelto/Example Models/PredatorPrey" build/run/
  build/bin/zelto-cli run build/run/PredatorPrey/PredatorPrey.zmd \
    --experiment build/run/PredatorPrey/PredatorPrey.exp \
    --csv build/run/PredatorPrey/PredatorPrey.csv --plot build/run/PredatorPrey/PredatorPrey.png "$@"
  echo "Results: build/run/PredatorPrey/PredatorPrey.csv, chart: build/run/PredatorPrey/PredatorPrey.png"
fi
