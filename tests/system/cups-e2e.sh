#!/usr/bin/env bash
# Whole runs of the program on the system platform through a real CUPS server: a private cupsd
# (its own folders in a temporary directory, its own port, stopped by its process id at the end)
# with raw queues whose devices are virtual printers served over TCP by vprinter.
#   cups-e2e.sh PROGRAM VPRINTER CLIENT_TESTS SOURCE_DIR
# KEEP_CUPS_E2E=1 keeps the temporary directory (logs, transcripts) and says where it is.
# A machine without cupsd fails here with the reason: the test is not skipped.
set -uo pipefail
program="$1" vprinter="$2" client_tests="$3" source="$4"

fail() { echo "FAIL: $*" >&2; status=1; }
die() { echo "cups-e2e: $*" >&2; exit 1; }

for tool in cupsd lpadmin lp cupsdisable cupsenable cancel lpstat python3; do
  command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] ||
    die "$tool is missing: install cups and python3 (scripts/setup.sh) to run the system platform's tests"
done
export PATH="$PATH:/usr/sbin"

top=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  [ -n "${KEEP_CUPS_E2E:-}" ] && echo "kept $top" >&2 || rm -rf "$top"
}
trap cleanup EXIT
# The backends run as the spooler's user when cupsd runs as root: they must reach the spool.
chmod 0755 "$top"
mkdir -p "$top"/{conf,state,cache,spool,tmp,log,run,config/printer-settings,xdgstate}
chmod 0700 "$top/run"

# A free port: the kernel picks one for a moment's listener.
free_port() { python3 -c 'import socket;s=socket.socket();s.bind(("127.0.0.1",0));print(s.getsockname()[1])'; }

# Starts a vprinter for a demo printer; sets vp_port. Bounded wait for its "listening" line.
start_vprinter() {
  local printer="$1" transcript="$2" out="$top/vp-$RANDOM.out"
  "$vprinter" --listen 127.0.0.1:0 --printer "$printer" --transcript "$transcript" \
    --idle-timeout 10000 >"$out" 2>>"$top/log/vprinter.log" &
  pids+=($!)
  for _ in $(seq 100); do
    vp_port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$out")
    [ -n "$vp_port" ] && return 0
    sleep 0.05
  done
  die "vprinter for $printer did not start"
}

port=$(free_port)
cat >"$top/conf/cupsd.conf" <<CONF
LogLevel warn
Listen 127.0.0.1:$port
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat >"$top/conf/cups-files.conf" <<CONF
ServerRoot $top/conf
StateDir $top/state
CacheDir $top/cache
RequestRoot $top/spool
TempDir $top/tmp
AccessLog $top/log/access_log
ErrorLog $top/log/error_log
PageLog $top/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
FileDevice No
CONF
cupsd -f -c "$top/conf/cupsd.conf" -s "$top/conf/cups-files.conf" 2>>"$top/log/cupsd.err" &
pids+=($!)
export CUPS_SERVER="127.0.0.1:$port"
for _ in $(seq 100); do lpstat -r >/dev/null 2>&1 && break; sleep 0.1; done
lpstat -r >/dev/null 2>&1 || { cat "$top/log/"* >&2; die "the private cupsd did not start"; }

start_vprinter "Demo Printer" "$top/vd240.txt"; port_values=$vp_port
start_vprinter "Demo Printer" "$top/vd240usb.txt"; port_usb=$vp_port
start_vprinter "Demo Menu Printer" "$top/vd240m.txt"; port_menu=$vp_port

# A fake device tree with two USB printers of the kernel's printer class driver; their device
# nodes are local sockets carried to virtual printers over TCP.
add_usb_printer() {
  local minor="$1" serial="$2" id="$3" vp="$4"
  local device="$top/sys/devices/usb1/1-$((minor + 1))"
  local interface="$device/1-$((minor + 1)):1.0"
  mkdir -p "$interface" "$top/sys/class/usbmisc/lp$minor" "$top/dev/usb"
  echo "$serial" >"$device/serial"
  echo "$id" >"$interface/ieee1284_id"
  ln -s "$interface" "$top/sys/class/usbmisc/lp$minor/device"
  python3 "$(dirname "$0")/unix-to-tcp.py" "$top/dev/usb/lp$minor" 127.0.0.1 "$vp" \
    >"$top/bridge$minor.out" 2>>"$top/log/bridge.log" &
  pids+=($!)
  for _ in $(seq 100); do grep -qs ready "$top/bridge$minor.out" && return 0; sleep 0.05; done
  die "the device node lp$minor did not come up"
}
add_usb_printer 0 VD240A0001 "MFG:Veltrani;MDL:VD-240;CMD:ESC/P;CLS:PRINTER;" "$port_usb"
add_usb_printer 1 VD240M0002 "MFG:Veltrani;MDL:VD-240M;CLS:PRINTER;" "$port_menu"
export PRINTER_SETTINGS_SYSFS_ROOT="$top/sys" PRINTER_SETTINGS_DEV_ROOT="$top/dev"

add_queue() { lpadmin -p "$1" -E -v "$2" -m raw 2>&1 | grep -v deprecated >&2; }
add_queue VD240 "socket://127.0.0.1:$port_values/?waiteof=false"
add_queue VD240USB "usb://Veltrani/VD-240?serial=VD240A0001"
add_queue VD240M "usb://Veltrani/VD-240M?serial=VD240M0002"
add_queue Stopped "usb://Veltrani/VD-240?serial=VD240A0001"
lpstat -v VD240 VD240USB VD240M Stopped >/dev/null 2>&1 || die "lpadmin cannot add the raw queues"
cupsdisable Stopped
cat >"$top/config/printer-settings/printers.ini" <<INI
[VD240]
Scheme=$source/resources/schemes/VD-240_Settings.Dat.ini
[VD240USB]
Scheme=$source/resources/schemes/VD-240_Settings.Dat.ini
[VD240M]
Scheme=$source/resources/schemes/VD-240M_Settings.Dat.ini
[Stopped]
Scheme=$source/resources/schemes/VD-240_Settings.Dat.ini
INI

export PRINTER_SETTINGS_PLATFORM=system XDG_RUNTIME_DIR="$top/run" XDG_CONFIG_HOME="$top/config"
export XDG_STATE_HOME="$top/xdgstate" PRINTER_SETTINGS_DIALOG_LOG="$top/dialogs.log"
export QT_QPA_PLATFORM=offscreen
work="$top/run/Veltrani Printer"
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
grep -q "is not online on a USB port" "$top/err" || fail "network queue 101: $(cat "$top/err")"

# Mode 102 downloads the menu of the menu printer.
run 0 VD240M 102
[ -s "$work/VD240M.DAT" ] || fail "mode 102 wrote no menu file"
grep -q "FRAME 1B 1D 1E 06 03 1B 1D 1F" "$top/vd240m.txt" || fail "no menu read reached the printer"

# The main view comes up offscreen on both queues.
for queue in VD240USB VD240; do
  PRINTER_SETTINGS_QUIT_AFTER_SHOW=1 run 0 "$queue"
  grep -q "main view shown" "$top/err" || fail "main view of $queue: $(cat "$top/err")"
done

# A stopped queue is offline.
run 1 Stopped 101
grep -q "is not online on a USB port" "$top/err" || fail "stopped queue: $(cat "$top/err")"

# A held job in the queue: the program refuses with its queue message, and goes on once the
# job is gone.
echo held | lp -d VD240USB -H hold -o raw >/dev/null || fail "lp cannot queue a held job"
run 1 VD240USB 101
grep -qF "There are some print task in driver" <<<"$dialogs" || fail "a held job: \"$dialogs\""
cancel -a VD240USB 2>/dev/null
run 0 VD240USB 101

# A queue that vanishes mid-run is not found.
lpadmin -x Stopped
run 1 Stopped 101

# RAW jobs, printer data values and the driver channel through the client library.
CUPS_TEST_QUEUE=VD240 CUPS_TEST_TRANSCRIPT="$top/vd240.txt" CUPS_TEST_PORT="$port_values" \
  timeout 120 "$client_tests" || fail "client tests"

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
