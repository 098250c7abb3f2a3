#!/usr/bin/env bash
# Builds the Debian package vemo-monitoring_<version>_<arch>.deb into build/package/.
# The package's programs are compiled in a folder of their own, build/package-build, with
# Debian's hardening flags (dpkg-buildflags: -O2 -D_FORTIFY_SOURCE=2, stack protector,
# -Wl,-z,relro,-z,now); only what the package holds is built there.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
dir=build/package-build
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS=$(dpkg-buildflags --get CXXFLAGS)
CPPFLAGS=$(dpkg-buildflags --get CPPFLAGS)
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=None "${launcher[@]}" \
  -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
  -DCMAKE_SHARED_LINKER_FLAGS="$LDFLAGS" -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$dir" --target vemo-monitoring vemo-sensor-sim vemo-historian vemo_bundles vemo_package_files
rm -f build/package/vemo-monitoring_*.deb
cpack -G DEB --config "$dir/CPackConfig.cmake" -B build/package >/dev/null
ls build/package/vemo-monitoring_*.deb
