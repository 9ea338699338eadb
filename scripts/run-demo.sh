#!/usr/bin/env bash
# Builds the program (only it: no tests, benchmarks or tools) and runs it on the built-in
# demo site. With arguments, runs
#   printer-settings ARGUMENTS...
# Without, opens the main view of the demo printer; on a machine without a display it shows
# what the demo printer offers instead: the scheme listing, then a silent values run
# ("Demo Printer" 101) and the current-values file it wrote.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh printer-settings
program=build/src/printer-settings
# The demo site, not the machine's own printers (the program's default).
export PRINTER_SETTINGS_PLATFORM=sim
if [ $# -gt 0 ]; then
  exec "$program" "$@"
fi
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  exec "$program" "Demo Printer"
fi
echo "No display: the windows need one. To see them without one, scripts/screenshots.sh saves"
echo "a picture of each into build/screenshots/."
"$program" --show-scheme
echo
"$program" "Demo Printer" 101
work="${XDG_RUNTIME_DIR:-${TMPDIR:-/tmp}}/Veltrani Printer"
echo "Current values read from the demo printer ($work/Demo Printer):"
cat "$work/Demo Printer"
