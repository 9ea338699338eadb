#!/usr/bin/env bash
# The installed program: `cmake --install` into a temporary DESTDIR holds the program, its
# forms module, options file, desktop entry, icon, metadata, manual page and udev rule, and the
# installed program runs. Then the Debian packages (tests/system/deb-test.sh).
#   install-test.sh BUILD_DIR
set -uo pipefail
build="$1"
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
sysconf=$( [ "$prefix" = /usr ] && echo /etc || echo "$prefix/etc")
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:PATH=//p' "$build/CMakeCache.txt")
# The module the program loads for its runs with windows.
forms="$prefix/$libdir/printer-settings/printer-settings-forms.so"
DESTDIR="$top/root" cmake --install "$build" >"$top/install.log" 2>&1 ||
  { cat "$top/install.log" >&2; echo "FAIL: cmake --install" >&2; exit 1; }
root="$top/root"
for file in "$prefix/bin/printer-settings" "$forms" \
  "$sysconf/printer-settings/printer-settings.ini" "$prefix/share/applications/printer-settings.desktop" \
  "$prefix/share/icons/hicolor/scalable/apps/printer-settings.svg" \
  "$prefix/share/man/man1/printer-settings.1" "$prefix/lib/udev/rules.d/70-printer-settings.rules" \
  "$prefix/share/metainfo/org.example.printer_settings.metainfo.xml"; do
  [ -s "$root$file" ] || fail "not installed: $file"
done
grep -qx "Exec=printer-settings" "$root$prefix/share/applications/printer-settings.desktop" ||
  fail "the desktop entry does not start the program"
grep -q '^\.SH EXIT STATUS' "$root$prefix/share/man/man1/printer-settings.1" ||
  fail "the manual page lacks the exit status"

program="$root$prefix/bin/printer-settings"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
out=$("$program" --version) || fail "--version exited $?"
[ "$out" = "printer-settings $version" ] || fail "--version said \"$out\""

# The installed program's default is the system platform: with no print server to reach it
# says so and ends with status 1, in bounded time.
port=$(python3 -c 'import socket;s=socket.socket();s.bind(("127.0.0.1",0));print(s.getsockname()[1])')
out=$(env -u PRINTER_SETTINGS_SITE -u PRINTER_SETTINGS_PLATFORM CUPS_SERVER="127.0.0.1:$port" \
  timeout 30 "$program" --list-printers 2>&1)
code=$?
[ "$code" -eq 1 ] || fail "--list-printers without a server exited $code"
[[ "$out" == *"the print server 127.0.0.1:$port cannot be reached"* ]] ||
  fail "--list-printers without a server said \"$out\""
[[ "$out" == *"PRINTER_SETTINGS_PLATFORM=sim shows the demo printers"* ]] ||
  fail "--list-printers without a server did not name the demo printers: \"$out\""
# The simulated site, chosen explicitly, lists its printers and their ports.
out=$(PRINTER_SETTINGS_PLATFORM=sim XDG_RUNTIME_DIR="$top" XDG_STATE_HOME="$top/state" timeout 30 "$program" --list-printers)
grep -qxF "Demo Network Printer	ZIZED_192.168.1.20" <<<"$out" || fail "sim listing: \"$out\""
grep -qxF "Demo Offline Printer	USB005	offline" <<<"$out" || fail "sim listing: \"$out\""

# The installed program finds its forms module where the installation put it.
out=$(PRINTER_SETTINGS_PLATFORM=sim XDG_RUNTIME_DIR="$top" XDG_STATE_HOME="$top/state" \
  QT_QPA_PLATFORM=offscreen PRINTER_SETTINGS_QUIT_AFTER_SHOW=1 timeout 60 "$program" "Demo Printer" 2>&1) ||
  fail "the main view of the installed program: \"$out\""
[[ "$out" == *"main view shown"* ]] || fail "the installed program showed no main view: \"$out\""

# The Debian packages and their checks.
bash "$(dirname "$0")/deb-test.sh" "$build" || fail "the Debian packages"
[ "$status" -eq 0 ] && echo "install-test: all passed"
exit "$status"
