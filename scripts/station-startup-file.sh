#!/usr/bin/env bash
# Writes a station's start-up configuration, in the text the program itself writes: the
# sensors given (1, 2, … in order; the rest off), continuous recording every second of GF,
# PP and VECTOR into files named automatically in OUTPUT_FOLDER, control-chart rules 1, 2
# and 3 watched.
# Usage: station-startup-file.sh FILE OUTPUT_FOLDER SENSOR...
#   SENSOR: NAME;SET_VALUE;TOLERANCE;tcp:PORT (over TCP/IP on 127.0.0.1) or
#           NAME;SET_VALUE;TOLERANCE;com:N (COM port N)
set -euo pipefail
(($# >= 3 && $# <= 10)) || { echo "usage: $0 FILE OUTPUT_FOLDER SENSOR... (1 to 8)" >&2; exit 2; }
FILE=$1 OUT=$2
shift 2

line() { printf '%s\r\n' "$1"; }
sensor() {  # number name enable setvalue tolerance protocol comport ip port
  line "[Sensor $1]"
  line "Sensorname = \"$2\""
  line "Sensor Enable = $3"
  line "Enable Fixed Setvalue = $3"
  line "Enable Fixed Tolerance = $3"
  line "Enable Reset = $3"
  line "Sensor Setvalue = $4"
  line "Sensor Tolerance = $5"
  line "Communication Protocol = $6"
  line "Communication Port = $7"
  line "IP Address = \"$8\""
  line "Port Number = \"$9\""
  line ""
}
{
  n=0
  for given in "$@"; do
    n=$((n + 1))
    IFS=';' read -r name set tol link <<<"$given"
    case $link in
      tcp:*) sensor "$n" "$name" 1 "$set" "$tol" 1 0 127.0.0.1 "${link#tcp:}" ;;
      com:*) sensor "$n" "$name" 1 "$set" "$tol" 0 "${link#com:}" "" 10001 ;;
      *) echo "$0: \"$given\" is no sensor (NAME;SET_VALUE;TOLERANCE;tcp:PORT or com:N)" >&2; exit 2 ;;
    esac
  done
  for ((k = n + 1; k <= 8; k++)); do sensor "$k" "Sensor $k" 0 0 0 0 0 "" 10001; done
  line "[Product Parameters]"
  for k in 1 2 3 4 5 6 7 8 9 10; do
    line "Enable Parameter $k = 0"
    line "Parameter $k = \"\""
  done
  line ""
  line "[Output File Configuration]"
  line "Output Directory = \"$OUT\""
  line "File Extension = \"dat\""
  line "Filename Manually = 0"
  line "Filename Automatically = 1"
  for k in 1 2 3 4 5 6 7 8 9 10; do line "Enable Product Parameter $k = 0"; done
  line "Add Start Time To Filename = 0"
  line ""
  line "[Record Mode Configuration]"
  line "Select data recording mode = 1"
  line "Select record time interval = 1"
  line "Select values to be recorded = 1000"
  for v in CH_REF CH_DIR CH_DIF NORM INT; do line "Save $v to file = 0"; done
  for v in GF PP VECTOR; do line "Save $v to file = 1"; done
  line "Save TEMP to file = 0"
  line "Reconnect lost sensors = 1"
  for rule in 1 2 3 4 5 6 7 8; do line "Watch Control Chart Rule $rule = $((rule <= 3 ? 1 : 0))"; done
  line ""
} >"$FILE"
