#!/usr/bin/env bash
# Renders the desktop program's windows as a user sees them (a virtual screen, main windows at
# 1600x1000) into docs/screenshots/, through the widget tests that drive them. Run after a build;
# the README's gallery shows a few of these pictures.
set -eu
cd "$(dirname "$0")/.."
out="$PWD/docs/screenshots"
mkdir -p "$out"
export ZELTO_SCREENSHOT_DIR="$out" ZELTO_SCREENSHOT_SIZE=1600x1000 QT_QPA_PLATFORM=xcb
xvfb-run -a -s "-screen 0 1600x1000x24" build/tests/test_ui --gtest_brief=1 >/dev/null
ls "$out"
