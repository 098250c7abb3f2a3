#!/usr/bin/env bash
# Checks the layers of src/ on its resolved include graph (tools/layer_check/layer_rules.cpp
# holds the rules). Uses the build's checker when there is a build, else compiles one.
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ -f build/build.ninja ]]; then
  cmake --build build --target vemo-check-layers >/dev/null
  exec build/bin/vemo-check-layers src
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
g++ -std=c++20 -O1 tools/layer_check/include_graph.cpp tools/layer_check/layer_rules.cpp \
  tools/layer_check/main.cpp -o "$tmp/check-layers"
"$tmp/check-layers" src
