#!/usr/bin/env bash
# Sets up Corvane and starts it in a window. Without a display it says so and runs
# the headless demo instead: a short scenario on a temporary prefix, printed as
# text, and a picture of the main window from Qt's offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/view/corvane
fi
echo "No display here (neither DISPLAY nor WAYLAND_DISPLAY is set): running the headless demo."
build/tests/corvane-scenario --print tests/scenarios/demo.scn
demo=$(mktemp -d)
picture="$demo/corvane-main-window.png"
CORVANE_PREFIX="$demo/prefix" QT_QPA_PLATFORM=offscreen build/view/corvane --picture "$picture" 2>/dev/null
