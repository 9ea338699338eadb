# Sourced by the system platform's scripts: a private cupsd (its own folders in a temporary
# directory, its own port, stopped by its process id when the script ends) with raw queues:
#   VD240     socket://127.0.0.1:$port_values  a vprinter of the demo's "Demo Printer"
#   VD240USB  usb://…?serial=VD240A0001        USB001 of a fake sysfs and device tree, whose
#   VD240M    usb://…?serial=VD240M0002        device nodes are carried to vprinters over TCP
#   Stopped   the printer of VD240USB, stopped
#   Vanishing the printer of VD240USB, for a test that deletes its queue while it runs
#   VJ310     socket://127.0.0.1:$port_ink     a vprinter of the demo's ink-jet "Demo Ink 3C10"
# Needs $vprinter (the vprinter program) and $source (the source folder); sets $top, $work and
# the environment of a run of the program on the system platform. A machine without cupsd
# fails with the reason.
die() { echo "cups: $*" >&2; exit 1; }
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
  # Generous bounds: a loaded machine starts processes slowly.
  for _ in $(seq 1200); do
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
ServerBin $top/serverbin
DataDir /usr/share/cups
FileDevice No
CONF
# The server's programs are the system's, but for the usb backend: a stand-in that takes no
# job (the tests print over socket queues only), so that any user may run the server and no
# real USB printer is probed.
mkdir -p "$top/serverbin/backend"
for entry in /usr/lib/cups/*; do
  [ "$(basename "$entry")" = backend ] || ln -s "$entry" "$top/serverbin/"
done
ln -s /usr/lib/cups/backend/socket "$top/serverbin/backend/socket"
printf '#!/bin/sh\necho "ERROR: no USB printers in the test server" >&2\nexit 1\n' \
  >"$top/serverbin/backend/usb"
chmod 0755 "$top/serverbin/backend/usb"
cupsd -f -c "$top/conf/cupsd.conf" -s "$top/conf/cups-files.conf" 2>>"$top/log/cupsd.err" &
pids+=($!)
export CUPS_SERVER="127.0.0.1:$port"
for _ in $(seq 600); do lpstat -r >/dev/null 2>&1 && break; sleep 0.1; done
lpstat -r >/dev/null 2>&1 || { cat "$top/log/"* >&2; die "the private cupsd did not start"; }

start_vprinter "Demo Printer" "$top/vd240.txt"; port_values=$vp_port
start_vprinter "Demo Printer" "$top/vd240usb.txt"; port_usb=$vp_port
start_vprinter "Demo Printer" "$top/vd240b.txt"; port_usb_b=$vp_port
start_vprinter "Demo Menu Printer" "$top/vd240m.txt"; port_menu=$vp_port
start_vprinter "Demo Ink 3C10" "$top/vj310.txt"; port_ink=$vp_port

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
  python3 "$source/tests/system/unix-to-tcp.py" "$top/dev/usb/lp$minor" 127.0.0.1 "$vp" \
    >"$top/bridge$minor.out" 2>>"$top/log/bridge.log" &
  pids+=($!)
  for _ in $(seq 1200); do grep -qs ready "$top/bridge$minor.out" && return 0; sleep 0.05; done
  die "the device node lp$minor did not come up"
}
add_usb_printer 0 VD240A0001 "MFG:Veltrani;MDL:VD-240;CMD:ESC/P;CLS:PRINTER;" "$port_usb"
add_usb_printer 1 VD240M0002 "MFG:Veltrani;MDL:VD-240M;CLS:PRINTER;" "$port_menu"
# A second printer of the first one's model, for the settings copied from one to the other.
add_usb_printer 2 VD240B0003 "MFG:Veltrani;MDL:VD-240;CMD:ESC/P;CLS:PRINTER;" "$port_usb_b"
export PRINTER_SETTINGS_SYSFS_ROOT="$top/sys" PRINTER_SETTINGS_DEV_ROOT="$top/dev"

add_queue() { lpadmin -p "$1" -E -v "$2" -m raw 2>&1 | grep -v deprecated >&2; }
add_queue VD240 "socket://127.0.0.1:$port_values/?waiteof=false"
add_queue VD240USB "usb://Veltrani/VD-240?serial=VD240A0001"
add_queue VD240M "usb://Veltrani/VD-240M?serial=VD240M0002"
add_queue VD240B "usb://Veltrani/VD-240?serial=VD240B0003"
add_queue Stopped "usb://Veltrani/VD-240?serial=VD240A0001"
add_queue Vanishing "usb://Veltrani/VD-240?serial=VD240A0001"
add_queue VJ310 "socket://127.0.0.1:$port_ink/?waiteof=false"
lpstat -v VD240 VD240USB VD240M VD240B Stopped Vanishing VJ310 >/dev/null 2>&1 ||
  die "lpadmin cannot add the raw queues"
cupsdisable Stopped
cat >"$top/config/printer-settings/printers.ini" <<INI
[VD240]
Scheme=$source/resources/schemes/VD-240_Settings.Dat.ini
[VD240USB]
Scheme=$source/resources/schemes/VD-240_Settings.Dat.ini
[VD240M]
Scheme=$source/resources/schemes/VD-240M_Settings.Dat.ini
[VD240B]
Scheme=$source/resources/schemes/VD-240_Settings.Dat.ini
[Stopped]
Scheme=$source/resources/schemes/VD-240_Settings.Dat.ini
[Vanishing]
Scheme=$source/resources/schemes/VD-240_Settings.Dat.ini
[VJ310]
Scheme=$source/resources/schemes/VJ-310_Settings.Dat.ini
INI

export PRINTER_SETTINGS_PLATFORM=system XDG_RUNTIME_DIR="$top/run" XDG_CONFIG_HOME="$top/config"
export XDG_STATE_HOME="$top/xdgstate" PRINTER_SETTINGS_DIALOG_LOG="$top/dialogs.log"
export QT_QPA_PLATFORM=offscreen
work="$top/run/Veltrani Printer"
