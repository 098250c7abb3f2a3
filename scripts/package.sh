#!/usr/bin/env bash
# Builds the Debian package vemo-monitoring_<version>_<arch>.deb into build/package/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
rm -f build/package/vemo-monitoring_*.deb
cpack -G DEB --config build/CPackConfig.cmake -B build/package >/dev/null
ls build/package/vemo-monitoring_*.deb
