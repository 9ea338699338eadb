#!/usr/bin/env bash
# Runs atspi_test.py against the program on a private X display (Xvfb), a private D-Bus
# session bus and its accessibility bus. Everything started here is stopped again by process
# id when the script ends, however it ends; every wait is bounded.
#
# Usage: run-atspi-test.sh PROGRAM [TEST-SCRIPT]
set -uo pipefail

program=${1:?usage: run-atspi-test.sh PROGRAM [TEST-SCRIPT]}
script=${2:-$(dirname "$0")/atspi_test.py}
python=/usr/bin/python3 # the Debian interpreter: the accessibility bindings are its packages
bus_launcher=/usr/libexec/at-spi-bus-launcher
packages="xvfb dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0 python3-gi xdotool"

missing=()
command -v Xvfb >/dev/null || missing+=("Xvfb (xvfb)")
command -v dbus-daemon >/dev/null || missing+=("dbus-daemon (dbus)")
command -v xdotool >/dev/null || missing+=("xdotool (xdotool)")
[ -x "$bus_launcher" ] || missing+=("$bus_launcher (at-spi2-core)")
[ -x "$python" ] || missing+=("$python (python3)")
if [ -x "$python" ] && ! "$python" -c 'import pyatspi' 2>/dev/null; then
  missing+=("the pyatspi module (python3-pyatspi, gir1.2-atspi-2.0, python3-gi)")
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "FAIL: the accessibility test cannot run: missing ${missing[*]}." >&2
  echo "Install the Debian packages: scripts/setup.sh (or apt-get install $packages)." >&2
  exit 1
fi
[ -x "$program" ] || { echo "FAIL: no program at $program" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/atspi-test.XXXXXX")
chmod 700 "$work"
pids=()

# The processes this script started, their children too (the buses the launcher starts),
# found by parent id before any of them is stopped.
descendants() {
  local pid child
  for pid in "$@"; do
    echo "$pid"
    for child in $(pgrep -P "$pid" 2>/dev/null); do descendants "$child"; done
  done
}

cleanup() {
  local all=() pid
  if [ ${#pids[@]} -gt 0 ]; then
    mapfile -t all < <(descendants "${pids[@]}")
  fi
  for pid in "${all[@]}"; do kill -TERM "$pid" 2>/dev/null; done
  for _ in $(seq 50); do
    local alive=0
    for pid in "${all[@]}"; do kill -0 "$pid" 2>/dev/null && alive=1; done
    [ $alive -eq 0 ] && break
    sleep 0.1
  done
  for pid in "${all[@]}"; do kill -KILL "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Waits up to $2 tenths of a second for file $1 to hold a line.
wait_for_line() {
  for _ in $(seq "$2"); do
    [ -s "$1" ] && grep -q . "$1" && return 0
    sleep 0.1
  done
  return 1
}

# A free display number chosen by the server itself.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
pids+=($!)
if ! wait_for_line "$work/display" 600; then
  echo "FAIL: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1
fi
export DISPLAY=":$(head -n1 "$work/display")"

dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" \
  >"$work/dbus.log" 2>&1 &
pids+=($!)
if ! wait_for_line "$work/bus" 600; then
  echo "FAIL: the D-Bus session bus did not start" >&2; cat "$work/dbus.log" >&2; exit 1
fi
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")

# The accessibility bus: the launcher owns org.a11y.Bus on the session bus and starts the
# accessibility bus and its registry at once.
export XDG_RUNTIME_DIR="$work"
"$bus_launcher" --launch-immediately >"$work/atspi.log" 2>&1 &
pids+=($!)

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" NO_AT_BRIDGE=0
mkdir -p "$HOME"
timeout --kill-after=10 540 "$python" "$script" "$program" "$work" &
pids+=($!)
wait $!
status=$?
[ $status -eq 124 ] && echo "FAIL: the test did not end within 240 seconds" >&2
[ $status -ne 0 ] && [ -s "$work/atspi.log" ] && { echo "--- accessibility bus log" >&2; cat "$work/atspi.log" >&2; }
exit $status
