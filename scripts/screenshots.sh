#!/usr/bin/env bash
# Renders the main window, the scope, the calibration to another system and the viewer over
# a short recording under Xvfb into docs/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
cmake --build build --target vemo-screenshots
cd build/bin
xvfb-run -a -s "-screen 0 1600x1000x24" ./vemo-screenshots "$OLDPWD/docs/screenshots"
