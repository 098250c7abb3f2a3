#!/usr/bin/env bash
# The file type the package declares, as a desktop sees it: the type file is installed into
# a temporary XDG data folder, the shared MIME database is built there, and GLib's
# content-type detection (what file managers use) is asked about a recording and about
# other files called .dat, which must keep their generic types.
set -euo pipefail

src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
command -v update-mime-database >/dev/null || fail "update-mime-database is missing (shared-mime-info)"
command -v gio >/dev/null || fail "gio is missing (libglib2.0-bin)"

mkdir -p "$work/data/mime/packages"
cp "$src/packaging/vemo-monitoring-mime.xml" "$work/data/mime/packages/vemo-monitoring.xml"
update-mime-database "$work/data/mime" >/dev/null 2>&1 || fail "update-mime-database refused the type file"

type_of() {
  XDG_DATA_HOME="$work/data" gio info -a standard::content-type "$1" |
    sed -n 's/^ *standard::content-type: //p'
}

cd "$work"
# A recording as the recorder writes it: CR LF lines, the header first.
printf '\t\tData Monitoring Results \r\nSensor:\tLine1\r\nDate\tTime\tGF\t\r\n03-15-2010\t14:02:33\t87.400000\t\r\n' >'_Line 1.dat'
printf 'x y z\n1 2 3\n4 5 6\n' >plot.dat                               # a text table
printf '\x00\x01\x02\x03\xff\xfe\xfd\x80\x81\x90' >firmware.dat          # binary
printf 'Data Monitoring Results\n' >quoted.dat                           # the words, but no header
cp '_Line 1.dat' 'recording copy'                                        # no extension at all

expect() {
  local file=$1 want=$2 got
  got=$(type_of "$file")
  [[ "$got" == "$want" ]] || fail "$file is '$got', expected '$want'"
  echo "ok: $file is $want"
}
expect '_Line 1.dat' application/x-vemo-recording
expect 'recording copy' application/x-vemo-recording
expect plot.dat text/plain
expect firmware.dat application/octet-stream
expect quoted.dat text/plain
