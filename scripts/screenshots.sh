#!/usr/bin/env bash
# Renders every window and panel into docs/screenshots/ as they open on a 1024 x 768 panel
# PC: the program's own windows under an X server of that size (Xvfb), against the sensor
# simulator.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target vemo-screenshots
out=$(pwd)/docs/screenshots
cd build/bin
xvfb-run -a -s "-screen 0 1024x768x24" ./vemo-screenshots "$out"
