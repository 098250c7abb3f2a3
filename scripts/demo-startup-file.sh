#!/usr/bin/env bash
# Writes the demo's start-up configuration, in the text the program itself writes:
# sensors 1 and 2 over TCP on 127.0.0.1, sensors 3 and 4 on COM1 and COM2, the rest off;
# continuous recording every second of GF, PP and VECTOR into files named automatically;
# control-chart rules 1, 2 and 3 watched.
# Usage: demo-startup-file.sh FILE TCP_PORT_1 TCP_PORT_2 OUTPUT_FOLDER
set -euo pipefail
(($# == 4)) || { echo "usage: $0 FILE TCP_PORT_1 TCP_PORT_2 OUTPUT_FOLDER" >&2; exit 2; }
FILE=$1 TCP1=$2 TCP2=$3 OUT=$4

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
  sensor 1 "Line 1" 1 92.5 2 1 0 127.0.0.1 "$TCP1"
  sensor 2 "Line 2" 1 80 3 1 0 127.0.0.1 "$TCP2"
  sensor 3 "Line 3" 1 85 2 0 1 "" 10001
  sensor 4 "Line 4" 1 100 2.5 0 2 "" 10001
  for n in 5 6 7 8; do sensor "$n" "Sensor $n" 0 0 0 0 0 "" 10001; done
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
