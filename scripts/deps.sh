#!/usr/bin/env bash
# Installs what the build, the tests and the demo need, when it is missing (Debian 12).
set -euo pipefail
PACKAGES=(cmake ninja-build g++ qt6-base-dev qt6-serialport-dev qt6-tools-dev libqt6opengl6-dev qt6-charts-dev
          libgtest-dev libgmock-dev xvfb xauth poppler-utils
          pkg-config libmosquitto-dev mosquitto mosquitto-clients
          dpkg-dev file xdotool)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
