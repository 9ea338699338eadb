#!/usr/bin/env bash
# Makes the recordings of the demo printers' main paths again, into this folder:
#   demo-101.trace    mode 101 on "Demo Printer" (the current values read)
#   demo-102.trace    mode 102 on "Demo Menu Printer" (the menu downloaded again)
#   demo-apply.trace  --apply of demo-apply.json on "Demo Printer" (two settings set and read back)
# ReplayRunsTest replays them and fails when the program sends anything else. Run it when the
# program's conversation changes on purpose, and commit the recordings with that change.
#   tests/replay/record.sh [PROGRAM]   (default: build/src/printer-settings)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
program="$(realpath "${1:-$here/../../build/src/printer-settings}")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 0700 "$work"

# The demo site on virtual time, from its factory values, with files of its own.
export TMPDIR="$work" XDG_RUNTIME_DIR="$work" XDG_STATE_HOME="$work/state" LANG=C
export PRINTER_SETTINGS_PLATFORM=sim PRINTER_SETTINGS_CLOCK=virtual PRINTER_SETTINGS_FRESH_SITE=1
export PRINTER_SETTINGS_DIALOG_LOG="$work/dialogs.log"
unset PRINTER_SETTINGS_SITE PRINTER_SETTINGS_TRACE PRINTER_SETTINGS_TRANSCRIPTS DISPLAY WAYLAND_DISPLAY

cd "$work"
cp "$here/demo-apply.json" .
"$program" --trace demo-101.trace "Demo Printer" 101
"$program" --trace demo-102.trace "Demo Menu Printer" 102
"$program" --trace demo-apply.trace --apply "Demo Printer" demo-apply.json >/dev/null
cp demo-101.trace demo-102.trace demo-apply.trace "$here/"
echo "recorded into $here"
