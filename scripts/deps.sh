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
# The data-line test also runs under a locale with a decimal comma; without it, that case is
# skipped. Generating one locale takes a few seconds.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  if ! dpkg-query -W -f='${Status}' locales 2>/dev/null | grep -q "install ok installed"; then
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends locales
  fi
  echo "generating the locale de_DE.UTF-8"
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "de_DE.UTF-8 not generated: its test case is skipped"
fi
