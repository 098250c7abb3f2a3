#!/usr/bin/env bash
# Builds the program, starts the sensor simulator with four sensors (two over TCP, two on
# pseudo-terminals), writes the demo's ComPorts.ini and StartupFile.cfg next to the
# program, starts the monitoring station and ends the simulator when the program ends.
# The scope (Tools > Scope) reaches a simulated sensor on COM port 1.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
if [[ -z "${VEMO_DEMO_NO_BUILD:-}" ]]; then
  BUILD_DIR=${BUILD_DIR:-build} bash scripts/build.sh
fi
BIN="$(cd "${BUILD_DIR:-build}" && pwd)/bin"
RUN_DIR=$(mktemp -d /tmp/vemo-demo.XXXXXX)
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
  rm -f "$BIN/ComPorts.ini" "$BIN/StartupFile.cfg"
  rm -rf "$RUN_DIR"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

"$BIN/vemo-sensor-sim" \
  --gf 92.5 --noise 0.4 --tcp 0 \
  --gf 78.0 --noise 0.8 --tcp 0 \
  --gf 85.0 --noise 0.5 --pty "$RUN_DIR/com1" \
  --gf 101.0 --noise 0.6 --pty "$RUN_DIR/com2" >"$RUN_DIR/sim.out" &
SIM_PID=$!
for _ in $(seq 1 100); do
  [[ $(grep -c '^ready' "$RUN_DIR/sim.out" 2>/dev/null || true) -ge 4 ]] && break
  kill -0 "$SIM_PID" 2>/dev/null || { echo "the simulator did not start" >&2; exit 1; }
  sleep 0.1
done
mapfile -t TCP_PORTS < <(sed -n 's/^ready tcp 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$RUN_DIR/sim.out")
((${#TCP_PORTS[@]} == 2)) || { echo "the simulator did not report its ports" >&2; exit 1; }
echo "simulator (pid $SIM_PID): TCP sensors on ports ${TCP_PORTS[*]}, COM1 and COM2 on pseudo-terminals"

printf 'COM1 = %s\nCOM2 = %s\n' "$RUN_DIR/com1" "$RUN_DIR/com2" >"$BIN/ComPorts.ini"

# Start-up configuration: sensors 1 and 2 over TCP, sensor 3 on COM2, the rest off.
{
  sensor() {  # number name enable setvalue tolerance protocol comport ip port
    printf '[Sensor %s]\r\nSensorname = "%s"\r\nSensor Enable = %s\r\nEnable Fixed Setvalue = 0\r\n' "$1" "$2" "$3"
    printf 'Enable Fixed Tolerance = 0\r\nEnable Reset = 1\r\nSensor Setvalue = %s\r\nSensor Tolerance = %s\r\n' "$4" "$5"
    printf 'Communication Protocol = %s\r\nCommunication Port = %s\r\nIP Address = "%s"\r\nPort Number = "%s"\r\n\r\n' "$6" "$7" "$8" "$9"
  }
  sensor 1 "Coater line 1" 1 92.5 2 1 0 127.0.0.1 "${TCP_PORTS[0]}"
  sensor 2 "Coater line 2" 1 80 3 1 0 127.0.0.1 "${TCP_PORTS[1]}"
  sensor 3 "Press 3" 1 100 2 0 2 "" 10001
  for n in 4 5 6 7 8; do sensor "$n" "Sensor $n" 0 0 0 0 0 "" 10001; done
  printf '[Product Parameters]\r\n'
  for k in 1 2 3 4 5 6 7 8 9 10; do
    printf 'Enable Parameter %s = 0\r\nParameter %s = ""\r\n' "$k" "$k"
  done
  printf '\r\n[Output File Configuration]\r\nOutput Directory = "%s"\r\nFile Extension = "dat"\r\n' "$RUN_DIR"
  printf 'Filename Manually = 0\r\nFilename Automatically = 1\r\n'
  for k in 1 2 3 4 5 6 7 8 9 10; do printf 'Enable Product Parameter %s = 0\r\n' "$k"; done
  printf '\r\n[Record Mode Configuration]\r\nSelect data recording mode = 1\r\nSelect record time interval = 1\r\n'
  printf 'Select values to be recorded = 1000\r\n'
  for v in CH_REF CH_DIR CH_DIF NORM INT GF PP VECTOR TEMP; do printf 'Save %s to file = 1\r\n' "$v"; done
  printf '\r\n'
} >"$BIN/StartupFile.cfg"

"$BIN/vemo-monitoring" &
APP_PID=$!
echo "monitoring station (pid $APP_PID) started; close its window to end the demo"
wait "$APP_PID" || true
