#!/usr/bin/env bash
# Configures and builds in build/ (Ninja, ccache): the given targets, or without arguments
# everything (the program, its tests, benchmarks and tools).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ $# -gt 0 ]; then
  cmake --build build --target "$@"
else
  cmake --build build
fi
