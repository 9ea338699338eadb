#!/usr/bin/env bash
# Whole runs of the program on the system platform through a real CUPS server: a private cupsd
# (its own folders in a temporary directory, its own port, stopped by its process id at the end)
# with raw queues whose devices are virtual printers served over TCP by vprinter.
#   cups-e2e.sh PROGRAM VPRINTER CLIENT_TESTS SOURCE_DIR WINDOWS_TESTS
# KEEP_CUPS_E2E=1 keeps the temporary directory (logs, transcripts) and says where it is.
# A machine without cupsd fails here with the reason: the test is not skipped.
set -uo pipefail
program="$1" vprinter="$2" client_tests="$3" source="$4" windows_tests="$5"

fail() { echo "FAIL: $*" >&2; status=1; }
source "$source/tests/system/cups-fixture.sh"

status=0

# run EXPECTED_STATUS ARGS...: runs the program with a bounded time; its dialogs in $dialogs.
run() {
  local expected="$1"; shift
  : >"$PRINTER_SETTINGS_DIALOG_LOG"
  timeout 60 "$program" "$@" >"$top/out" 2>"$top/err"
  local got=$?
  dialogs=$(cat "$PRINTER_SETTINGS_DIALOG_LOG")
  [ "$got" -eq "$expected" ] ||
    fail "printer-settings $* exited $got, not $expected: $(cat "$top/err") $dialogs"
}

# The printers the program sees, with their port names.
run 0 --list-printers
for line in "VD240	ZIZED_127.0.0.1:$port_values" "VD240USB	USB001" "VD240M	USB002" \
  "Stopped	USB001	offline"; do
  grep -qxF "$line" "$top/out" || fail "--list-printers lacks \"$line\": $(cat "$top/out")"
done

# Mode 101 reads the values from the printer behind a USB queue.
run 0 VD240USB 101
grep -qx "0 = Current :Draft.\?" "$work/VD240USB" 2>/dev/null &&
  grep -qx "5 = Current :Rear tractor.\?" "$work/VD240USB" ||
  fail "mode 101 wrote no values: $(cat "$work/VD240USB" 2>&1)"
grep -q "FRAME 1B 1D 1E 05 03 07 10 11 12 13 14 15 16 1B 1D 1F" "$top/vd240usb.txt" ||
  fail "the printer received no get-values frame"
# On the network queue it ends as on any network port: values are read over USB only.
run 1 VD240 101
grep -q "is not on a USB port; its values are read over USB only" "$top/err" ||
  fail "network queue 101: $(cat "$top/err")"

# A setting is set through the queue with its set frame and a read-back (as the item dialog
# sets one), and the next read sees it: a snapshot with one value changed, applied.
run 0 --export VD240USB "$top/settings.json"
/usr/bin/python3 - "$top/settings.json" <<'PY' || fail "the snapshot could not be edited"
import json, sys
path = sys.argv[1]
snapshot = json.load(open(path))
item = next(i for i in snapshot["items"] if i["page"] == 100 and i["index"] == 0)
item["value"] = 1
json.dump(snapshot, open(path, "w"))
PY
run 0 --apply VD240USB "$top/settings.json"
grep -q "FRAME 1B 1D 1E 05 04 10 01 1B 1D 1F" "$top/vd240usb.txt" ||
  fail "the set frame did not reach the printer: $(cat "$top/out")"
run 0 VD240USB 101
grep -qx "0 = Current :Letter quality.\?" "$work/VD240USB" ||
  fail "the value set is not read back: $(cat "$work/VD240USB" 2>&1)"

# Many printers: the Ansible modules copy the first printer's settings, one now changed, to the
# second printer of its model through the print server.
/usr/bin/python3 "$source/tests/fleet/fleet-test.py" "$program" "$source" --cups "$top" \
  >"$top/fleet.out" 2>&1 || fail "the fleet modules on the print server: $(tail -20 "$top/fleet.out")"

# Mode 102 downloads the menu of the menu printer.
run 0 VD240M 102
[ -s "$work/VD240M.DAT" ] || fail "mode 102 wrote no menu file"
grep -q "FRAME 1B 1D 1E 06 03 1B 1D 1F" "$top/vd240m.txt" || fail "no menu read reached the printer"

# The main view comes up offscreen on both queues.
for queue in VD240USB VD240; do
  PRINTER_SETTINGS_QUIT_AFTER_SHOW=1 run 0 "$queue"
  grep -q "main view shown" "$top/err" || fail "main view of $queue: $(cat "$top/err")"
done

# The windows on the queues: the values shown, a set from the item dialog, an ink-jet dialog
# over the driver channel of a network queue, a queue deleted under an open main view.
CUPS_TEST_USB_QUEUE=VD240USB CUPS_TEST_USB_TRANSCRIPT="$top/vd240usb.txt" \
  CUPS_TEST_INK_QUEUE=VJ310 CUPS_TEST_INK_TRANSCRIPT="$top/vj310.txt" \
  CUPS_TEST_VANISHING_QUEUE=Vanishing LC_ALL=C.UTF-8 \
  timeout 360 "$windows_tests" || fail "window tests"

# A stopped queue is offline.
run 1 Stopped 101
grep -q "is offline" "$top/err" || fail "stopped queue: $(cat "$top/err")"

# A held job in the queue: the program refuses with its queue message, and goes on once the
# job is gone.
echo held | lp -d VD240USB -H hold -o raw >/dev/null || fail "lp cannot queue a held job"
run 1 VD240USB 101
grep -qF "There are some print task in driver" <<<"$dialogs" || fail "a held job: \"$dialogs\""
cancel -a VD240USB 2>/dev/null
run 0 VD240USB 101

# A device file the user may not open (the tests run as root, who may open anything): run as an
# unprivileged user, the program says which file and what to do, and ends; the main view says it
# in its message box instead of a time-out.
command -v setpriv >/dev/null || fail "setpriv is missing: install util-linux"
device="$top/dev/usb/lp0"
device_mode=$(stat -c %a "$device")
chmod 0600 "$device"
mkdir -p "$top/nobody/run" "$top/nobody/state"
: >"$top/nobody/dialogs.log"
chown -R 65534:65534 "$top/nobody"
chmod 0700 "$top/nobody/run"
# run_unprivileged EXPECTED_STATUS ARGS...: as run, as the user nobody with no groups.
run_unprivileged() {
  local expected="$1"; shift
  : >"$top/nobody/dialogs.log"
  XDG_RUNTIME_DIR="$top/nobody/run" XDG_STATE_HOME="$top/nobody/state" \
    PRINTER_SETTINGS_DIALOG_LOG="$top/nobody/dialogs.log" \
    timeout 60 setpriv --reuid=65534 --regid=65534 --clear-groups "$program" "$@" \
    >"$top/out" 2>"$top/err"
  local got=$?
  dialogs=$(cat "$top/nobody/dialogs.log")
  [ "$got" -eq "$expected" ] ||
    fail "as nobody, printer-settings $* exited $got, not $expected: $(cat "$top/err") $dialogs"
}
denied="the printer's device file $device cannot be opened: permission denied. USB printers can be used by the members of the group lp"
run_unprivileged 0 --version ||
  fail "the program cannot be run by an unprivileged user: its build folder must be readable"
run_unprivileged 1 VD240USB 101
grep -qF "printer-settings: the USB exchange with printer 0 failed: $denied" "$top/err" ||
  fail "a denied device file in mode 101: $(cat "$top/err")"
PRINTER_SETTINGS_QUIT_AFTER_SHOW=1 run_unprivileged 0 VD240USB
grep -qF "The printer's device file $device cannot be opened: permission denied" <<<"$dialogs" ||
  fail "a denied device file in the main view: \"$dialogs\""
chmod "$device_mode" "$device"

# A queue that vanishes mid-run is not found.
lpadmin -x Stopped
run 1 Stopped 101

# RAW jobs, printer data values and the driver channel through the client library.
CUPS_TEST_QUEUE=VD240 CUPS_TEST_TRANSCRIPT="$top/vd240.txt" CUPS_TEST_PORT="$port_values" \
  timeout 240 "$client_tests" || fail "client tests"

# An unreachable server: a clear error and an exit status, no hang.
CUPS_SERVER=127.0.0.1:$(free_port) run 1 --list-printers
grep -q "cannot be reached" "$top/err" || fail "unreachable server: $(cat "$top/err")"
CUPS_SERVER=127.0.0.1:$(free_port) run 1 VD240 101

if [ "$status" -ne 0 ]; then
  echo "--- cupsd log" >&2; tail -20 "$top/log/error_log" >&2 2>/dev/null
  echo "--- dialogs" >&2; cat "$PRINTER_SETTINGS_DIALOG_LOG" >&2
fi
[ "$status" -eq 0 ] && echo "cups-e2e: all passed"
exit "$status"
