#!/usr/bin/env bash
# Installs what the build, the tests and the demo need, when it is missing (Debian 12).
set -euo pipefail
PACKAGES=(cmake ninja-build g++ qt6-base-dev qt6-serialport-dev qt6-tools-dev libqt6opengl6-dev qt6-charts-dev
          libgtest-dev libgmock-dev xvfb xauth poppler-utils
          pkg-config libmosquitto-dev libssl-dev openssl mosquitto mosquitto-clients rabbitmq-server
          postgresql libpq-dev
          dpkg-dev file xdotool strace shared-mime-info libglib2.0-bin appstream)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  SUDO=""
  [[ $(id -u) -ne 0 ]] && SUDO="sudo"
  $SUDO apt-get update -qq
  # The publishing tests start RabbitMQ and the historian's tests PostgreSQL themselves, on
  # ports of their own: the packages' services are not started (unless the machine already
  # has a policy about services).
  if [[ " ${missing[*]} " =~ " "(rabbitmq-server|postgresql)" " && ! -e /usr/sbin/policy-rc.d ]]; then
    printf '#!/bin/sh\nexit 101\n' | $SUDO tee /usr/sbin/policy-rc.d >/dev/null
    $SUDO chmod 755 /usr/sbin/policy-rc.d
    trap '$SUDO rm -f /usr/sbin/policy-rc.d' EXIT
  fi
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
# The locale tests run the writers and readers under locales with a decimal comma; a missing
# locale skips its cases. Generating one locale takes a few seconds.
for loc in de_DE fr_FR; do
  if ! locale -a 2>/dev/null | grep -qix "${loc}.utf8"; then
    SUDO=""
    [[ $(id -u) -ne 0 ]] && SUDO="sudo"
    if ! dpkg-query -W -f='${Status}' locales 2>/dev/null | grep -q "install ok installed"; then
      $SUDO apt-get update -qq
      DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends locales
    fi
    echo "generating the locale ${loc}.UTF-8"
    $SUDO localedef -i "$loc" -f UTF-8 "${loc}.UTF-8" || echo "${loc}.UTF-8 not generated: its test cases are skipped"
  fi
done
