#!/usr/bin/env bash
# Builds and runs the benchmarks (release build in build-bench/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DPS_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench
for b in build-bench/bench/*_bench; do "$b"; done
# Mode 101 through a private CUPS server against the simulated site.
bash scripts/bench-system.sh build-bench
