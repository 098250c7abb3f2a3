#!/usr/bin/env bash
# The Debian package as a plant installs it: builds it from the build folder given as $1,
# unpacks it into a temporary root (dpkg-deb -x) and checks its contents, then starts the
# unpacked program under Xvfb as an installed one with a temporary home, saves the start-up
# file through its File menu and finds it in the station folder, while nothing is written
# into the unpacked tree or the working folder. A second run chooses another station with
# VEMO_STATION. The package is left as $VEMO_PACKAGE_OUT when that is set.
set -euo pipefail

build=$(cd "${1:?usage: package_test.sh BUILD_DIR}" && pwd)
work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
  [[ -n "$app_pid" ]] && kill "$app_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# ---- the package -----------------------------------------------------------------------
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack could not build the package"; }
debs=("$work"/pkg/vemo-monitoring_*.deb)
[[ -f "${debs[0]}" ]] || fail "no vemo-monitoring_*.deb in $work/pkg"
deb=${debs[0]}
[[ -n "${VEMO_PACKAGE_OUT:-}" ]] && cp "$deb" "$VEMO_PACKAGE_OUT"

root=$work/root
dpkg-deb -x "$deb" "$root"
for f in usr/bin/vemo-monitoring usr/bin/vemo-sensor-sim usr/bin/vemo-historian \
         usr/share/vemo-monitoring/VemoMonitoringV43.rcc \
         usr/share/vemo-monitoring/VemoMonitoringConfV43.rcc \
         usr/share/vemo-monitoring/VemoMonitoringToolsV43.rcc \
         usr/share/vemo-monitoring/VemoMonitoringPWCtrlV43.rcc \
         usr/share/vemo-monitoring/partner01.png usr/share/vemo-monitoring/partner11.png \
         usr/share/applications/vemo-monitoring.desktop usr/share/applications/vemo-monitoring-plant.desktop \
         usr/share/icons/hicolor/scalable/apps/vemo-monitoring.svg \
         usr/share/icons/hicolor/256x256/apps/vemo-monitoring.png \
         usr/share/metainfo/com.example.vemo_monitoring.metainfo.xml \
         usr/share/man/man1/vemo-monitoring.1.gz usr/share/man/man1/vemo-sensor-sim.1.gz \
         usr/share/man/man1/vemo-historian.1.gz \
         usr/share/doc/vemo-monitoring/README.md usr/share/doc/vemo-monitoring/copyright \
         usr/share/doc/vemo-monitoring/changelog.Debian.gz; do
  [[ -f "$root/$f" ]] || fail "the package lacks /$f"
done
# The installed README is the user's: how to start, not how to build.
readme=$root/usr/share/doc/vemo-monitoring/README.md
grep -q '^## First start' "$readme" || fail "the installed README is not the user's"
grep -q '^vemo-sensor-sim .*--tcp' "$readme" || fail "the installed README does not show the installed simulator"
! grep -q 'scripts/\|build/bin' "$readme" || fail "the installed README points into the source tree"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6serialport6 libqt6uitools6 libssl3 libpq5; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends does not name $lib: $depends"
done

# ---- the command line ---------------------------------------------------------------------
app=$root/usr/bin/vemo-monitoring
sim=$root/usr/bin/vemo-sensor-sim
version=$(dpkg-deb -f "$deb" Version)
[[ "$("$app" --version)" == "vemo-monitoring ${version%-*}" ]] || fail "vemo-monitoring --version: $("$app" --version)"
[[ "$("$sim" --version)" == "vemo-sensor-sim ${version%-*}" ]] || fail "vemo-sensor-sim --version: $("$sim" --version)"
historian=$root/usr/bin/vemo-historian
[[ "$("$historian" --version)" == "vemo-historian ${version%-*}" ]] ||
  fail "vemo-historian --version: $("$historian" --version)"
"$app" --help | grep -q -- "--station DIR" || fail "vemo-monitoring --help does not name --station"
rc=0; QT_QPA_PLATFORM=offscreen "$app" --no-such-option 2>"$work/err" || rc=$?
[[ $rc -eq 2 ]] && grep -q "unrecognized argument '--no-such-option'" "$work/err" ||
  fail "an unknown option gives $rc: $(cat "$work/err")"

# ---- the unpacked program as an installed one -------------------------------------------------
# The plant's settings of an unpacked tree sit in <prefix>/etc/vemo-monitoring; an invalid
# branding there is reported and the program still starts.
mkdir -p "$root/usr/etc/vemo-monitoring"
printf '[Branding]\nBranding = 12\n' >"$root/usr/etc/vemo-monitoring/Installation.ini"

snapshot() { (cd "$root" && find . -printf '%p %s %T@ %m\n' | sort); }
snapshot >"$work/tree.before"

Xvfb -displayfd 5 -nolisten tcp -screen 0 1280x1024x24 5>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 300); do [[ -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/display" ]] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$(cat "$work/display")

mkdir -p "$work/home" "$work/cwd"
# Starts the program with the given station variable (empty: none), saves the start-up
# file through File -> Save as start-up file (Alt+F, U), confirms the message and closes
# the program. $1 is the start-up file expected to appear.
save_startup_file() {
  local expected=$1 station_env=$2
  (cd "$work/cwd" && exec env -i PATH=/usr/bin:/bin HOME="$work/home" DISPLAY="$DISPLAY" \
     QT_QPA_PLATFORM=xcb ${station_env:+VEMO_STATION="$station_env"} \
     "$app" >"$work/app.out" 2>"$work/app.err") &
  app_pid=$!
  local wid
  wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^VEMO Monitoring V4.3$' | head -1) ||
    fail "the main window did not appear: $(cat "$work/app.err")"
  for _ in $(seq 300); do
    [[ -f "$expected" ]] && break
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    xdotool key --clearmodifiers alt+f
    sleep 0.3
    xdotool key u
    sleep 0.5
  done
  [[ -s "$expected" ]] || fail "no start-up file $expected after the menu command: $(cat "$work/app.err")"
  xdotool key Return
  kill -TERM "$app_pid"
  local code=0
  wait "$app_pid" || code=$?
  app_pid=""
  [[ $code -eq 0 ]] || fail "the program ended with $code: $(cat "$work/app.err")"
}

station=$work/home/.local/share/vemo-monitoring
save_startup_file "$station/StartupFile.cfg" ""
grep -q "not an entry from 0 to 11" "$work/app.err" || fail "the invalid branding was not reported: $(cat "$work/app.err")"
grep -q '^\[' "$station/StartupFile.cfg" || fail "the start-up file holds no configuration"

# The second station leaves the first one's folder as it was.
first_station() { (cd "$station" && find . -printf '%p %s %T@\n' | sort); }
first_station >"$work/station.before"
second=$work/second-station
save_startup_file "$second/StartupFile.cfg" "$second"
first_station >"$work/station.after"
diff "$work/station.before" "$work/station.after" >&2 || fail "the second station wrote into the first"

snapshot >"$work/tree.after"
diff "$work/tree.before" "$work/tree.after" >&2 || fail "files were written into the unpacked package"
[[ -z "$(ls -A "$work/cwd")" ]] || fail "files were written into the working folder: $(ls -A "$work/cwd")"
echo "package $(basename "$deb"): contents, command line and station folder as expected"
