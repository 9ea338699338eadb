#!/usr/bin/env bash
# Builds everything and runs every test: the unit and end-to-end tests, then a short run of
# each fuzz target (clang, AddressSanitizer and UndefinedBehaviorSanitizer).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
(cd build && ctest --output-on-failure -j2)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DPS_BUILD_FUZZ=ON >/dev/null
cmake --build build-fuzz
(cd build-fuzz && ctest --output-on-failure)
