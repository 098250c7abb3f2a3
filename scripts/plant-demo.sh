#!/usr/bin/env bash
# Starts a whole plant on this machine, in a folder of its own (VEMO_PLANT_DIR, by default
# /tmp/vemo-plant), on free loopback ports:
#   broker/       a mosquitto with its configuration, log and persistence;
#   postgres/     a PostgreSQL cluster (made once and kept), database "vemo"; run as the
#                 system user vemo-plant (made when missing) when the script runs as root;
#   plant/        historian.conf, the historian's log and spool; also the plant view's folder;
#   line-1 … 3/   three stations, each with StartupFile.cfg, Publish.ini, Station.ini and
#                 data/, recording from their start and publishing to the broker;
#   sim.log       one simulator serving the six sensors (two a station).
# Line 3's first sensor drifts by VEMO_PLANT_DRIFT a minute (default 1.0): a control-chart
# rule breaks within a few minutes, later its values leave the tolerance.
# The stations run without a window (VEMO_PLANT_SHOW_STATIONS=1 shows them); last comes the
# plant view, and when it is closed everything ends. The folder stays, with its data.
#
# --check SECONDS: no plant view; the plant runs for SECONDS, then the script checks that
# every station says it is online, that the database holds values of all six sensors from
# this run and that every station's data files hold values; exit 0, or 1 naming what is
# missing. A part that does not start ends the script at once with 1.
#
# VEMO_DEMO_NO_BUILD=1 uses what is built; BUILD_DIR as in demo.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)

CHECK=""
if (($#)); then
  if [[ "$1" == "--check" && $# -eq 2 && "$2" =~ ^[0-9]+$ ]]; then
    CHECK=$2
  else
    echo "usage: $0 [--check SECONDS]" >&2
    exit 2
  fi
fi

if [[ -z "${VEMO_DEMO_NO_BUILD:-}" ]]; then
  bash scripts/deps.sh
  cmake -S . -B "${BUILD_DIR:-build}" -G Ninja >/dev/null
  cmake --build "${BUILD_DIR:-build}" --target vemo-monitoring vemo-sensor-sim vemo-historian
fi
BIN="$(cd "${BUILD_DIR:-build}" && pwd)/bin"
for program in vemo-monitoring vemo-sensor-sim vemo-historian; do
  [[ -x "$BIN/$program" ]] || { echo "$BIN/$program is not built" >&2; exit 1; }
done

PLANT_DIR=${VEMO_PLANT_DIR:-/tmp/vemo-plant}
mkdir -p "$PLANT_DIR"
PLANT_DIR=$(cd "$PLANT_DIR" && pwd)
# One plant a folder: a second would take over the first one's files.
exec 9>"$PLANT_DIR/.plant.lock"
flock -n 9 || { echo "plant-demo: another plant runs in $PLANT_DIR" >&2; exit 1; }
STATIONS=(line-1 line-2 line-3)
PG_USER=vemo-plant
PG_BIN=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
[[ -n "$PG_BIN" && -x "$PG_BIN/postgres" ]] || { echo "no PostgreSQL server under /usr/lib/postgresql" >&2; exit 1; }

BROKER_PID="" PG_PID="" HISTORIAN_PID="" SIM_PID="" VIEW_PID=""
STATION_PIDS=()

# Ends a process of ours: the signal, then up to 20 s for it to go, then SIGKILL.
end_process() {  # pid signal
  local pid=$1 signal=$2
  [[ -n "$pid" ]] || return 0
  kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null || true; return 0; }
  kill "-$signal" "$pid" 2>/dev/null || true
  for _ in $(seq 1 200); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null || true
}

cleanup() {
  # The view and the stations first (they save and publish their last values), then what
  # they publish to, the database last (fast shutdown: SIGINT to the postmaster).
  end_process "$VIEW_PID" TERM
  local pid
  for pid in "${STATION_PIDS[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${STATION_PIDS[@]}"; do end_process "$pid" TERM; done
  end_process "$SIM_PID" TERM
  end_process "$HISTORIAN_PID" TERM
  end_process "$BROKER_PID" TERM
  end_process "$PG_PID" INT
}
trap cleanup EXIT
trap 'exit 130' INT TERM
trap 'echo "plant-demo: line $LINENO: a command failed" >&2' ERR

fail() {
  echo "plant-demo: $*" >&2
  exit 1
}

# The last lines of a log (from line `from` on), to say why a part did not start.
tail_of() {  # log [from]
  [[ -f "$1" ]] && tail -n "+${2:-1}" "$1" | tail -n 15 | sed 's/^/    /' >&2 || true
}

# Sets the variable named to a loopback port nobody listens on and that this run has not
# given yet, below the kernel's range for ports of its choice (where the tests' servers
# take theirs).
TAKEN_PORTS=" "
free_port() {  # variable
  local port
  for _ in $(seq 1 200); do
    port=$((20000 + RANDOM % 12000))
    [[ "$TAKEN_PORTS" == *" $port "* ]] && continue
    if ! ss -Htln "sport = :$port" 2>/dev/null | grep -q .; then
      TAKEN_PORTS+="$port "
      printf -v "$1" '%s' "$port"
      return 0
    fi
  done
  fail "no free loopback port found"
}

accepts() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# Waits up to `tenths` tenths of a second for `condition`; false when the process ended or
# the time is up.
wait_for() {  # tenths pid condition...
  local tenths=$1 pid=$2
  shift 2
  for _ in $(seq 1 "$tenths"); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  "$@"
}

# Commands of the database's system user: "${AS_PG[@]}" COMMAND.
if (($(id -u) == 0)); then
  # useradd gives up at once while another holds the user database (a test making its own).
  for _ in 1 2 3 4 5; do
    id -u "$PG_USER" >/dev/null 2>&1 && break
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$PG_USER" 2>/dev/null ||
      sleep 1
  done
  id -u "$PG_USER" >/dev/null 2>&1 || fail "the user $PG_USER cannot be made"
  # setpriv executes the command itself: a process started with it is the command.
  AS_PG=(setpriv --reuid="$PG_USER" --regid="$(id -g "$PG_USER")" --clear-groups --)
else
  PG_USER=$(id -un)
  AS_PG=()
fi

# --- the broker -------------------------------------------------------------------------
BROKER_DIR=$PLANT_DIR/broker
mkdir -p "$BROKER_DIR"
free_port BROKER_PORT
# Started as root, mosquitto would become user "mosquitto", who cannot write this folder.
cat >"$BROKER_DIR/mosquitto.conf" <<EOF
user $(id -un)
listener $BROKER_PORT 127.0.0.1
allow_anonymous true
persistence true
persistence_location $BROKER_DIR/
max_queued_messages 0
log_dest file $BROKER_DIR/mosquitto.log
EOF
/usr/sbin/mosquitto -c "$BROKER_DIR/mosquitto.conf" >>"$BROKER_DIR/mosquitto.out" 2>&1 &
BROKER_PID=$!
wait_for 100 "$BROKER_PID" accepts "$BROKER_PORT" ||
  { tail_of "$BROKER_DIR/mosquitto.log"; tail_of "$BROKER_DIR/mosquitto.out"; fail "the broker did not start"; }

# --- the database -----------------------------------------------------------------------
PG_DIR=$PLANT_DIR/postgres
mkdir -p "$PG_DIR"
chown "$PG_USER:" "$PG_DIR"
chmod 700 "$PG_DIR"
"${AS_PG[@]}" test -w "$PG_DIR" ||
  fail "$PG_USER cannot reach $PG_DIR: a folder above it is closed to others (VEMO_PLANT_DIR elsewhere)"
if [[ ! -f "$PG_DIR/data/PG_VERSION" ]]; then
  rm -rf "$PG_DIR/data"
  "${AS_PG[@]}" "$PG_BIN/initdb" -D "$PG_DIR/data" -U postgres -A trust -E UTF8 --locale=C --no-instructions \
    >"$PG_DIR/initdb.log" 2>&1 || { tail_of "$PG_DIR/initdb.log"; fail "initdb failed"; }
fi
free_port PG_PORT
"${AS_PG[@]}" "$PG_BIN/postgres" -D "$PG_DIR/data" -p "$PG_PORT" -k "$PG_DIR" -c listen_addresses=127.0.0.1 \
  >>"$PG_DIR/server.log" 2>&1 &
PG_PID=$!
pg_ready() { pg_isready -q -h "$PG_DIR" -p "$PG_PORT" -U postgres -d postgres; }
wait_for 300 "$PG_PID" pg_ready || { tail_of "$PG_DIR/server.log"; fail "the database server did not start"; }
sql() { psql -X -q -v ON_ERROR_STOP=1 -h "$PG_DIR" -p "$PG_PORT" -U postgres "$@"; }
if [[ -z "$(sql -d postgres -tAc "SELECT 1 FROM pg_database WHERE datname = 'vemo'")" ]]; then
  sql -d postgres -c "CREATE DATABASE vemo" || fail "the database vemo cannot be made"
fi
DATABASE="host=$PG_DIR port=$PG_PORT user=postgres dbname=vemo"

# --- the historian ----------------------------------------------------------------------
VIEW_DIR=$PLANT_DIR/plant
mkdir -p "$VIEW_DIR"
cat >"$VIEW_DIR/historian.conf" <<EOF
# Written by scripts/plant-demo.sh at every start, for this run's ports.
database = $DATABASE
broker_host = 127.0.0.1
broker_port = $BROKER_PORT
client_id = vemo-historian-plant-demo
# The plant's only historian: a plain subscription.
share_group =
topic_root = vemo
spool = $VIEW_DIR/historian.spool
EOF
# The log is kept from run to run: this run's lines are those after its present end.
HISTORIAN_LOG_FROM=1
[[ -f "$VIEW_DIR/historian.log" ]] && HISTORIAN_LOG_FROM=$(($(wc -l <"$VIEW_DIR/historian.log") + 1))
"$BIN/vemo-historian" --config "$VIEW_DIR/historian.conf" >>"$VIEW_DIR/historian.log" 2>&1 &
HISTORIAN_PID=$!
historian_said() { tail -n "+$HISTORIAN_LOG_FROM" "$VIEW_DIR/historian.log" | grep -q "$1"; }
# It opens the database before it connects to the broker; once subscribed it takes the
# stations' first values.
wait_for 300 "$HISTORIAN_PID" historian_said "connected to the broker 127.0.0.1:$BROKER_PORT" ||
  { tail_of "$VIEW_DIR/historian.log" "$HISTORIAN_LOG_FROM"; fail "the historian did not start"; }
if historian_said "the database is away"; then
  tail_of "$VIEW_DIR/historian.log" "$HISTORIAN_LOG_FROM"
  fail "the historian cannot reach the database"
fi

# --- the sensors ------------------------------------------------------------------------
# Sensor n of a station: its name, the simulated level and noise, set value and tolerance.
SENSOR_NAMES=("Line 1 A" "Line 1 B" "Line 2 A" "Line 2 B" "Line 3 A" "Line 3 B")
SENSOR_GF=(92.5 78.0 85.0 101.0 90.0 60.0)
SENSOR_NOISE=(0.4 0.5 0.4 0.5 0.3 0.5)
SENSOR_SET=(92.5 78 85 101 90 60)
SENSOR_TOL=(2.5 3 2.5 3 3 3)
SIM_LOG=$PLANT_DIR/sim.log
sim_args=()
for i in 0 1 2 3 4 5; do
  drift=0
  ((i == 4)) && drift=${VEMO_PLANT_DRIFT:-1.0}
  sim_args+=(--gf "${SENSOR_GF[i]}" --noise "${SENSOR_NOISE[i]}" --drift "$drift" --seed $((i + 1)) --tcp 0)
done
"$BIN/vemo-sensor-sim" "${sim_args[@]}" >"$SIM_LOG" 2>&1 &
SIM_PID=$!
sim_ready() { (($(grep -c '^ready' "$SIM_LOG" 2>/dev/null || true) >= 6)); }
wait_for 100 "$SIM_PID" sim_ready || { tail_of "$SIM_LOG"; fail "the simulator did not start"; }
mapfile -t SENSOR_PORTS < <(sed -n 's/^ready tcp 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$SIM_LOG")
((${#SENSOR_PORTS[@]} == 6)) || fail "the simulator did not report its six ports"

# --- the stations -----------------------------------------------------------------------
# Data files older than this run are not this run's.
RUN_MARK=$PLANT_DIR/.run-started
touch "$RUN_MARK"
RUN_STARTED=$(date +%s)
if [[ "${VEMO_PLANT_SHOW_STATIONS:-}" == 1 ]]; then
  STATION_PLATFORM=${QT_QPA_PLATFORM:-}
else
  STATION_PLATFORM=offscreen
fi
for s in 0 1 2; do
  station=${STATIONS[s]}
  dir=$PLANT_DIR/$station
  mkdir -p "$dir/data"
  # Its two sensors over TCP, the rest off; recording every second from the start.
  bash "$ROOT/scripts/station-startup-file.sh" "$dir/StartupFile.cfg" "$dir/data" \
    "${SENSOR_NAMES[2 * s]};${SENSOR_SET[2 * s]};${SENSOR_TOL[2 * s]};tcp:${SENSOR_PORTS[2 * s]}" \
    "${SENSOR_NAMES[2 * s + 1]};${SENSOR_SET[2 * s + 1]};${SENSOR_TOL[2 * s + 1]};tcp:${SENSOR_PORTS[2 * s + 1]}"
  printf '[Publish]\r\nEnabled = 1\r\nHost = "127.0.0.1"\r\nPort = %s\r\nStation = "%s"\r\nQoS = 1\r\n' \
    "$BROKER_PORT" "$station" >"$dir/Publish.ini"
  chmod 600 "$dir/Publish.ini"
  printf '[Start]\r\nRecordAtStart = 1\r\n' >"$dir/Station.ini"
  if [[ -n "$STATION_PLATFORM" ]]; then
    QT_QPA_PLATFORM=$STATION_PLATFORM "$BIN/vemo-monitoring" --station "$dir" >>"$dir/station.log" 2>&1 &
  else
    "$BIN/vemo-monitoring" --station "$dir" >>"$dir/station.log" 2>&1 &
  fi
  STATION_PIDS+=($!)
done

echo "plant in $PLANT_DIR:"
echo "  broker      127.0.0.1:$BROKER_PORT (pid $BROKER_PID), log $BROKER_DIR/mosquitto.log"
echo "  database    psql \"$DATABASE\" (pid $PG_PID), log $PG_DIR/server.log"
echo "  historian   $VIEW_DIR/historian.conf (pid $HISTORIAN_PID), log $VIEW_DIR/historian.log"
echo "  simulator   ports ${SENSOR_PORTS[*]} (pid $SIM_PID), log $SIM_LOG"
for s in 0 1 2; do
  echo "  ${STATIONS[s]}      $PLANT_DIR/${STATIONS[s]} (pid ${STATION_PIDS[s]}), sensors" \
    "\"${SENSOR_NAMES[2 * s]}\" and \"${SENSOR_NAMES[2 * s + 1]}\", log $PLANT_DIR/${STATIONS[s]}/station.log"
done
echo "  values      mosquitto_sub -p $BROKER_PORT -t 'vemo/#' -v"

# Fails naming the first part of the plant that has ended.
all_running() {
  local name pid
  for name in broker:$BROKER_PID database:$PG_PID historian:$HISTORIAN_PID simulator:$SIM_PID \
    "line-1:${STATION_PIDS[0]}" "line-2:${STATION_PIDS[1]}" "line-3:${STATION_PIDS[2]}"; do
    pid=${name##*:}
    kill -0 "$pid" 2>/dev/null || { echo "${name%%:*}"; return 1; }
  done
}

if [[ -z "$CHECK" ]]; then
  "$BIN/vemo-monitoring" --station "$VIEW_DIR" --plant &
  VIEW_PID=$!
  echo "plant view (pid $VIEW_PID); close it to end the plant"
  view_status=0
  wait "$VIEW_PID" || view_status=$?
  VIEW_PID=""
  exit "$view_status"
fi

echo "checking the plant after $CHECK s"
for _ in $(seq 1 "$CHECK"); do
  if ! ended=$(all_running); then
    [[ "$ended" == line-* ]] && tail_of "$PLANT_DIR/$ended/station.log"
    fail "the $ended ended before the check"
  fi
  sleep 1
done
missing=()
for station in "${STATIONS[@]}"; do
  status=$(mosquitto_sub -h 127.0.0.1 -p "$BROKER_PORT" -t "vemo/$station/status" -C 1 -W 5 2>/dev/null || true)
  if [[ "$status" == online ]]; then
    echo "  $station: status online"
  else
    missing+=("$station's status online (it is \"$status\")")
  fi
done
for s in 0 1 2; do
  station=${STATIONS[s]}
  for n in 1 2; do
    count=$(sql -d vemo -tAc "SELECT count(*) FROM sensor_values v JOIN sensors se ON se.id = v.sensor_id
        JOIN stations st ON st.id = se.station_id
        WHERE st.name = '$station' AND se.number = $n AND v.measured_at >= to_timestamp($RUN_STARTED)" 2>&1) ||
      count="none ($count)"
    if [[ "$count" =~ ^[0-9]+$ && "$count" -gt 0 ]]; then
      echo "  $station sensor $n (\"${SENSOR_NAMES[2 * s + n - 1]}\"): $count values in the database"
    else
      missing+=("values of $station's sensor $n in the database (found ${count:-none})")
    fi
  done
  # A data line begins with its date; the file's head does not.
  lines=0
  while IFS= read -r -d '' file; do
    lines=$((lines + $(grep -c '^[0-9]' "$file" || true)))
  done < <(find "$PLANT_DIR/$station/data" -type f -newer "$RUN_MARK" -print0)
  if ((lines > 0)); then
    echo "  $station: $lines lines in its data files"
  else
    missing+=("lines in $station's data files")
  fi
done
if ((${#missing[@]})); then
  for m in "${missing[@]}"; do echo "plant-demo: missing: $m" >&2; done
  exit 1
fi
echo "the plant works"
