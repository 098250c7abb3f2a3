#!/usr/bin/env bash
# Writes the demo's start-up configuration (station-startup-file.sh): sensors 1 and 2
# over TCP on 127.0.0.1, sensors 3 and 4 on COM1 and COM2, the rest off.
# Usage: demo-startup-file.sh FILE TCP_PORT_1 TCP_PORT_2 OUTPUT_FOLDER
set -euo pipefail
(($# == 4)) || { echo "usage: $0 FILE TCP_PORT_1 TCP_PORT_2 OUTPUT_FOLDER" >&2; exit 2; }
exec bash "$(dirname "$0")/station-startup-file.sh" "$1" "$4" "Line 1;92.5;2;tcp:$2" "Line 2;80;3;tcp:$3" \
  "Line 3;85;2;com:1" "Line 4;100;2.5;com:2"
