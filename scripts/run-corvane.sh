#!/usr/bin/env bash
# Sets up Corvane and starts it. Until the window of our own exists, this runs the
# headless demo: a short scenario on a fresh temporary prefix, after which the
# main window's controls are printed as text.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
exec build/tests/corvane-scenario --print tests/scenarios/demo.scn
