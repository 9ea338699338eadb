#!/usr/bin/env bash
# Builds the release tree in build-bench/ and measures everything the README's Performance table
# gives, in one run: the benchmarks in bench/, mode 101 through a private CUPS server against the
# simulated site (bench-system.sh), then whole-process runs of the program beside a bare Qt Core
# and a bare Qt Widgets program (bench-processes.py). Ends with one table of every figure.
#   bench.sh        (BENCH_RUNS: whole-process runs of each measurement, default 30)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DPS_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
for b in build-bench/bench/*_bench; do
  repeat=()
  # The scheme loads are compared as ratios: nine repetitions each, taken in random order so
  # that a slow spell of the machine does not fall on one size alone, the fastest compared.
  if [[ $(basename "$b") == scheme_load_bench ]]; then
    repeat=(--benchmark_repetitions=9 --benchmark_enable_random_interleaving=true)
  fi
  "$b" "${repeat[@]}" --benchmark_out="$results/$(basename "$b").json" --benchmark_out_format=json
done
# Mode 101 through a private CUPS server against the simulated site.
bash scripts/bench-system.sh build-bench | tee "$results/system.txt"
python3 scripts/bench-processes.py build-bench --benchmarks "$results" --system "$results/system.txt"
