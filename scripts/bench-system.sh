#!/usr/bin/env bash
# Mode 101 on the system platform against the same run on the simulated site, in one run: the
# demo's dot-matrix printer behind a CUPS queue of a private cupsd (a USB queue of a fake device
# tree, carried to a vprinter over TCP without added latency), then "Demo Printer" of the demo
# site. Prints the mean wall time of a whole program run of each, the difference and the ratio.
#   bench-system.sh [BUILD_DIR]   (default build-bench; BENCH_RUNS runs each, default 20)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-bench}"
program="$build/src/printer-settings" vprinter="$build/src/vprinter-server/vprinter"
source="$PWD"
[ -x "$program" ] && [ -x "$vprinter" ] || { echo "bench-system: build $build first" >&2; exit 1; }
set +e
source tests/system/cups-fixture.sh
set -e
runs="${BENCH_RUNS:-20}"

# Mean microseconds of a run of the program with these arguments.
mean_us() {
  "$program" "$@" >/dev/null 2>&1 || { echo "bench-system: printer-settings $* failed" >&2; exit 1; }
  local start end
  start=$(date +%s%N)
  for _ in $(seq "$runs"); do "$program" "$@" >/dev/null 2>&1; done
  end=$(date +%s%N)
  echo $(((end - start) / runs / 1000))
}
cups=$(mean_us VD240USB 101)
sim=$(PRINTER_SETTINGS_PLATFORM=sim mean_us "Demo Printer" 101)
awk -v c="$cups" -v s="$sim" -v n="$runs" 'BEGIN {
  printf "mode 101, mean of %d runs: CUPS queue %.1f ms, simulated site %.1f ms, ", n, c / 1000, s / 1000
  printf "difference %+.1f ms, ratio %.3f\n", (c - s) / 1000, c / s }'
# The fixture's clean-up, on exit, waits for the servers it stopped: their status (143, ended
# by SIGTERM) is not this script's.
set +e
exit 0
