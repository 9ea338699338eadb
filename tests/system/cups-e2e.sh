#!/usr/bin/env bash
# Whole runs of the program on the system platform through a real CUPS server: a private cupsd
# (its own folders in a temporary directory, its own port, stopped by its process id at the end)
# with raw queues whose devices are virtual printers served over TCP by vprinter. Some of them
# are recorded (--trace) and replayed on the simulated platform at the end (round trips).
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

# record NAME TRANSCRIPT ARGS...: as run 0 ARGS, recording the run in $rounds/NAME.trace; what
# the printer behind it received during the run (from its TRANSCRIPT), without the times, in
# $rounds/NAME.frames.
rounds="$top/round-trips"
mkdir -p "$rounds"
lines_of() { if [ -f "$1" ]; then wc -l <"$1"; else echo 0; fi; }
record() {
  local name="$1" transcript="$2"; shift 2
  local before
  before=$(lines_of "$transcript")
  run 0 --trace "$rounds/$name.trace" "$@"
  tail -n +"$((before + 1))" "$transcript" | cut -d' ' -f2- >"$rounds/$name.frames"
  [ -s "$rounds/$name.frames" ] || fail "the recorded run $name sent the printer nothing"
}

# The windows tests, on the queues the fixture made; the transcript of the ink-jet printer may
# be another ($ink_transcript).
windows() {
  CUPS_TEST_USB_QUEUE=VD240USB CUPS_TEST_USB_TRANSCRIPT="$top/vd240usb.txt" \
    CUPS_TEST_INK_QUEUE=VJ310 CUPS_TEST_INK_TRANSCRIPT="${ink_transcript:-$top/vj310.txt}" \
    CUPS_TEST_VANISHING_QUEUE=Vanishing LC_ALL=C.UTF-8 \
    timeout 360 "$windows_tests" "$@"
}

# The printers the program sees, with their port names.
run 0 --list-printers
for line in "VD240	ZIZED_127.0.0.1:$port_values" "VD240USB	USB001" "VD240M	USB002" \
  "Stopped	USB001	offline"; do
  grep -qxF "$line" "$top/out" || fail "--list-printers lacks \"$line\": $(cat "$top/out")"
done

# Mode 101 reads the values from the printer behind a USB queue.
record 101 "$top/vd240usb.txt" VD240USB 101
cp "$work/VD240USB" "$rounds/101.values"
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
cp "$top/settings.json" "$rounds/settings.json"
record apply "$top/vd240usb.txt" --apply VD240USB "$top/settings.json"
cp "$top/out" "$rounds/apply.out"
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
record 102 "$top/vd240m.txt" VD240M 102
[ -s "$work/VD240M.DAT" ] || fail "mode 102 wrote no menu file"
cp "$work/VD240M.DAT" "$rounds/102.menu"
grep -q "FRAME 1B 1D 1E 06 03 1B 1D 1F" "$top/vd240m.txt" || fail "no menu read reached the printer"

# The main view comes up offscreen on both queues.
for queue in VD240USB VD240; do
  PRINTER_SETTINGS_QUIT_AFTER_SHOW=1 run 0 "$queue"
  grep -q "main view shown" "$top/err" || fail "main view of $queue: $(cat "$top/err")"
done

# The windows on the queues: the values shown, a set from the item dialog, ink-jet dialogs
# over the driver channel of a network queue, a queue deleted under an open main view. The
# drying time's read and set is recorded on its own.
windows --gtest_filter=-*DryingTime* || fail "window tests"
before=$(lines_of "$top/vj310.txt")
CUPS_TEST_INK_TRACE="$rounds/inkjet.trace" windows --gtest_filter=*DryingTime* ||
  fail "window tests: the drying time"
tail -n +"$((before + 1))" "$top/vj310.txt" | cut -d' ' -f2- >"$rounds/inkjet.frames"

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

# Round trips: each recording above is replayed on the simulated platform, by a site whose
# printer has the queue's name, port and scheme, and whose virtual printer answers from the
# recording. The same command must leave the same files, the printer must receive the same
# frames, and the replay must report no differences.
# on_sim NAME QUEUE PORT BUS SCHEME COMMAND...: COMMAND on that site, with folders of its own;
# standard output and error in $rounds/NAME/out and err.
on_sim() {
  local name="$1" queue="$2" port="$3" bus="$4" scheme="$5" dir="$rounds/$1"
  shift 5
  mkdir -p "$dir/run" "$dir/state"
  chmod 0700 "$dir/run"
  cat >"$dir/site.ini" <<INI
[Printer.$queue]
Port=$port
Scheme=$scheme
[Device.replaying]
Bus=$bus
Port=$port
Scheme=$scheme
Replay=$rounds/$name.trace
Transcript=$dir/frames.txt
INI
  PRINTER_SETTINGS_PLATFORM=sim PRINTER_SETTINGS_SITE="$dir/site.ini" \
    PRINTER_SETTINGS_FRESH_SITE=1 XDG_RUNTIME_DIR="$dir/run" XDG_STATE_HOME="$dir/state" \
    PRINTER_SETTINGS_DIALOG_LOG="$dir/dialogs.log" ink_transcript="$dir/frames.txt" \
    "$@" >"$dir/out" 2>"$dir/err" ||
    fail "the replay of $name ended with $?: $(tail -20 "$dir/out") $(cat "$dir/err")"
  grep -qx "[a-z_-]*: replay of $rounds/$name.trace: [1-9][0-9]* answered from the recording, no differences" \
    "$dir/err" || fail "the replay of $name: $(cat "$dir/err")"
  cut -d' ' -f2- "$dir/frames.txt" | cmp -s - "$rounds/$name.frames" ||
    fail "the replay of $name sent other frames: $(cut -d' ' -f2- "$dir/frames.txt" | diff "$rounds/$name.frames" -)"
}
# same WHAT FILE FILE: the files are the same, but for the time of the run (the machine's) that
# a values file holds.
same() {
  diff <(grep -v '^Time = ' "$2") <(grep -v '^Time = ' "$3") >"$rounds/diff" ||
    fail "the replay wrote another $1: $(cat "$rounds/diff")"
}
vd240="$source/resources/schemes/VD-240_Settings.Dat.ini"
on_sim 101 VD240USB USB001 USB "$vd240" timeout 60 "$program" VD240USB 101
same "values file" "$rounds/101.values" "$rounds/101/run/Veltrani Printer/VD240USB"
on_sim 102 VD240M USB002 USB "$source/resources/schemes/VD-240M_Settings.Dat.ini" \
  timeout 60 "$program" VD240M 102
same "menu file" "$rounds/102.menu" "$rounds/102/run/Veltrani Printer/VD240M.DAT"
mkdir -p "$rounds/apply"
cp "$rounds/settings.json" "$rounds/apply/settings.json"
on_sim apply VD240USB USB001 USB "$vd240" \
  timeout 60 "$program" --apply VD240USB "$rounds/apply/settings.json"
# The report says the same, but for where the backup went; the backup holds the same values
# read before the settings were set, but for its time.
backup_line='^backup of the values before: '
grep -v "$backup_line" "$rounds/apply.out" >"$rounds/apply.report"
same "report" "$rounds/apply.report" <(grep -v "$backup_line" "$rounds/apply/out")
/usr/bin/python3 - "$(sed -n "s/$backup_line//p" "$rounds/apply.out")" \
  "$(sed -n "s/$backup_line//p" "$rounds/apply/out")" <<'PY' ||
import json, sys
system, replayed = (json.load(open(path)) for path in sys.argv[1:3])
for snapshot in (system, replayed):
    snapshot.pop("time")
sys.exit(0 if system == replayed and system["items"] else 1)
PY
  fail "the replay of apply made another backup snapshot"
on_sim inkjet VJ310 "ZIZED_127.0.0.1:$port_ink" Network \
  "$source/resources/schemes/VJ-310_Settings.Dat.ini" windows --gtest_filter=*DryingTime*

if [ "$status" -ne 0 ]; then
  echo "--- cupsd log" >&2; tail -20 "$top/log/error_log" >&2 2>/dev/null
  echo "--- dialogs" >&2; cat "$PRINTER_SETTINGS_DIALOG_LOG" >&2
fi
[ "$status" -eq 0 ] && echo "cups-e2e: all passed"
exit "$status"
