#!/usr/bin/env bash
# Builds the program and the simulator (not the tests), starts the sensor simulator with four sensors (two over TCP, two on
# pseudo-terminals) and runs the monitoring station from a demo folder of its own
# (VEMO_DEMO_DIR, by default /tmp/vemo-demo): a copy of the program and its panel bundles,
# the demo's ComPorts.ini and StartupFile.cfg, and data/ for recorded files. Nothing is
# written next to the built program. The folder stays after the demo, with whatever was
# saved or recorded in it; the next demo rewrites its ComPorts.ini and StartupFile.cfg for
# its own simulator. Closing the program ends the simulator.
# The scope (Tools > Scope) reaches the simulated sensor on COM port 1.
# VEMO_DEMO_DRIFT=0.5 makes Line 1's GF rise by 0.5 a minute (the simulator's --drift), to
# watch a control-chart rule break before the values leave the tolerance.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
if [[ -z "${VEMO_DEMO_NO_BUILD:-}" ]]; then
  # Only the program and the simulator: the tests and benchmarks are not needed to try it.
  bash scripts/deps.sh
  cmake -S . -B "${BUILD_DIR:-build}" -G Ninja >/dev/null
  cmake --build "${BUILD_DIR:-build}" --target vemo-monitoring vemo-sensor-sim
fi
BIN="$(cd "${BUILD_DIR:-build}" && pwd)/bin"
DEMO_DIR=${VEMO_DEMO_DIR:-/tmp/vemo-demo}
SIM_OUT=$(mktemp /tmp/vemo-demo-sim.XXXXXX)
SIM_PID=""
APP_PID=""

cleanup() {
  if [[ -n "$APP_PID" ]] && kill -0 "$APP_PID" 2>/dev/null; then
    kill -TERM "$APP_PID" 2>/dev/null || true
    wait "$APP_PID" 2>/dev/null || true
  fi
  if [[ -n "$SIM_PID" ]] && kill -0 "$SIM_PID" 2>/dev/null; then
    kill -TERM "$SIM_PID" 2>/dev/null || true
    wait "$SIM_PID" 2>/dev/null || true
  fi
  rm -f "$SIM_OUT"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$DEMO_DIR/data"
cp -f "$BIN/vemo-monitoring" "$BIN"/*.rcc "$DEMO_DIR/"

"$BIN/vemo-sensor-sim" \
  --gf 92.5 --noise 0.4 --drift "${VEMO_DEMO_DRIFT:-0}" --tcp 0 --drift 0 \
  --gf 78.0 --noise 0.8 --tcp 0 \
  --gf 85.0 --noise 0.5 --pty "$DEMO_DIR/com1" \
  --gf 101.0 --noise 0.6 --pty "$DEMO_DIR/com2" >"$SIM_OUT" &
SIM_PID=$!
for _ in $(seq 1 100); do
  [[ $(grep -c '^ready' "$SIM_OUT" 2>/dev/null || true) -ge 4 ]] && break
  kill -0 "$SIM_PID" 2>/dev/null || { echo "the simulator did not start" >&2; exit 1; }
  sleep 0.1
done
mapfile -t TCP_PORTS < <(sed -n 's/^ready tcp 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$SIM_OUT")
((${#TCP_PORTS[@]} == 2)) || { echo "the simulator did not report its ports" >&2; exit 1; }
echo "simulator (pid $SIM_PID): TCP sensors on ports ${TCP_PORTS[*]}, COM1 and COM2 on pseudo-terminals"

printf 'COM1 = %s\nCOM2 = %s\n' "$DEMO_DIR/com1" "$DEMO_DIR/com2" >"$DEMO_DIR/ComPorts.ini"
bash "$ROOT/scripts/demo-startup-file.sh" "$DEMO_DIR/StartupFile.cfg" "${TCP_PORTS[0]}" \
  "${TCP_PORTS[1]}" "$DEMO_DIR/data"

"$DEMO_DIR/vemo-monitoring" &
APP_PID=$!
echo "monitoring station (pid $APP_PID) started in $DEMO_DIR; close its window to end the demo"
wait "$APP_PID" || true
