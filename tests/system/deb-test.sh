#!/usr/bin/env bash
# The Debian packages from `cpack -G DEB` in a build folder of any prefix: two packages for /usr,
# stripped, with computed dependencies; lintian, desktop-file-validate, appstreamcli and the
# manual page checks; both installed into clean roots, where the program's windowless commands
# run, the command-line package alone brings no window library, and removal leaves only the
# administrator's own file.
#   deb-test.sh BUILD_DIR
#
# The clean roots are made with `dpkg --root` and the maintainer scripts run outside them
# (--force-script-chrootless, DPKG_ROOT set): the roots' package database starts as a copy of
# this machine's, so dpkg checks the packages' dependencies against the packages installed here,
# and the installed program runs with this machine's libraries. A root made with debootstrap
# would need the network and minutes more for each run.
set -uo pipefail
build="$1"
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
release=$(sed -n 's/^PS_DEB_RELEASE:STRING=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
cli="$top/pkg/printer-settings_${version}-${release}_${arch}.deb"
gui="$top/pkg/printer-settings-gui_${version}-${release}_${arch}.deb"

(cd "$top" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$top/pkg" >"$top/cpack.log" 2>&1) ||
  { cat "$top/cpack.log" >&2; echo "FAIL: cpack -G DEB" >&2; exit 1; }
for deb in "$cli" "$gui"; do
  [ -s "$deb" ] || { ls "$top/pkg" >&2; echo "FAIL: cpack made no $deb" >&2; exit 1; }
done

# --- The packages' contents and fields ----------------------------------------------------------
# has_files DEB FILE...: the package holds each file.
has_files() {
  local deb="$1"; shift
  local contents; contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
  for file in "$@"; do
    grep -qxF ".$file" <<<"$contents" || fail "$(basename "$deb") lacks $file"
  done
  # For /usr, whatever prefix the build folder has; the options file in /etc.
  local stray; stray=$(grep -vE '^\./$|^\./usr/|^\./etc/' <<<"$contents")
  [ -z "$stray" ] || fail "$(basename "$deb") has files outside /usr and /etc: $stray"
}
has_files "$cli" /usr/bin/printer-settings /etc/printer-settings/printer-settings.ini \
  /usr/lib/udev/rules.d/70-printer-settings.rules /usr/share/man/man1/printer-settings.1.gz \
  /usr/share/doc/printer-settings/copyright /usr/share/doc/printer-settings/changelog.Debian.gz
forms=$(dpkg-deb -c "$gui" | awk '{print substr($6, 2)}' | grep '/printer-settings/printer-settings-forms\.so$')
[ -n "$forms" ] || fail "the windows package lacks the forms module"
has_files "$gui" /usr/share/applications/printer-settings.desktop \
  /usr/share/icons/hicolor/scalable/apps/printer-settings.svg \
  /usr/share/metainfo/org.example.printer_settings.metainfo.xml \
  /usr/share/doc/printer-settings-gui/copyright /usr/share/doc/printer-settings-gui/changelog.Debian.gz
dpkg-deb -c "$cli" | grep -q 'forms\|applications/' && fail "the command-line package holds windows"

for deb in "$cli" "$gui"; do
  [ "$(dpkg-deb -f "$deb" Version)" = "$version-$release" ] ||
    fail "$(basename "$deb") has version $(dpkg-deb -f "$deb" Version)"
  [[ "$(dpkg-deb -f "$deb" Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^@\>]+\>$ ]] ||
    fail "$(basename "$deb") has maintainer $(dpkg-deb -f "$deb" Maintainer)"
done
# Depends: computed, with the libraries loaded at run time; the windows' only in the windows'
# package, which needs the program of the same version.
cli_depends=$(dpkg-deb -f "$cli" Depends)
for dependency in libqt6core6 libcups2 libusb-1.0-0 libc6; do
  [[ "$cli_depends" =~ (^|, )$dependency\ \(\>=\ [^\)]+\) ]] ||
    fail "printer-settings does not depend on a version of $dependency: $cli_depends"
done
[[ "$cli_depends" == *libqt6gui6* || "$cli_depends" == *libqt6widgets6* ]] &&
  fail "printer-settings depends on a window library: $cli_depends"
gui_depends=$(dpkg-deb -f "$gui" Depends)
for dependency in "printer-settings (= $version-$release)" "libqt6gui6 (>=" "libqt6widgets6 (>="; do
  [[ "$gui_depends" == *"$dependency"* ]] || fail "printer-settings-gui lacks $dependency: $gui_depends"
done
# The options file is a configuration file; the program and the module are stripped.
dpkg-deb -e "$cli" "$top/control"
[ "$(cat "$top/control/conffiles")" = /etc/printer-settings/printer-settings.ini ] ||
  fail "conffiles: $(cat "$top/control/conffiles" 2>&1)"
mkdir -p "$top/unpacked"
dpkg-deb -x "$cli" "$top/unpacked" && dpkg-deb -x "$gui" "$top/unpacked"
for elf in usr/bin/printer-settings "${forms#/}"; do
  file -b "$top/unpacked/$elf" | grep -q ', stripped' || fail "$elf is not stripped: $(file -b "$top/unpacked/$elf")"
done

# --- Debian's and freedesktop's checkers ---------------------------------------------------------
# lintian: no error and no warning that the packaging does not explain in an override.
lintian --tag-display-limit 0 "$cli" "$gui" >"$top/lintian.log" 2>&1
code=$?
grep -E '^[EW]: ' "$top/lintian.log" >&2 && fail "lintian finds errors or warnings"
[ "$code" -eq 0 ] || fail "lintian exited $code: $(cat "$top/lintian.log")"
desktop-file-validate "$top/unpacked/usr/share/applications/printer-settings.desktop" >&2 ||
  fail "desktop-file-validate"
appstreamcli validate --no-net \
  "$top/unpacked/usr/share/metainfo/org.example.printer_settings.metainfo.xml" >"$top/as.log" 2>&1 ||
  { cat "$top/as.log" >&2; fail "appstreamcli validate"; }
man=$top/unpacked/usr/share/man/man1/printer-settings.1.gz
warnings=$(LC_ALL=C.UTF-8 man --warnings -l "$man" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man --warnings: $warnings"
mandoc -T lint -W warning "$man" >&2 || fail "mandoc -T lint"

# --- Clean roots ----------------------------------------------------------------------------------
# new_root DIR: an empty root whose package database is this machine's (less any installed copy
# of these packages), so that dependencies are checked against what is installed here.
new_root() {
  mkdir -p "$1/var/lib/dpkg/info" "$1/var/lib/dpkg/updates"
  touch "$1/var/lib/dpkg/available"
  awk -v RS= -v ORS='\n\n' '!/^Package: printer-settings(-gui)?\n/' /var/lib/dpkg/status \
    >"$1/var/lib/dpkg/status"
}
in_root() { local root="$1"; shift; dpkg --root="$root" --force-script-chrootless "$@"; }

# run_root ROOT NAME EXPECTED_STATUS [VAR=VALUE...] -- ARGS...: the root's program, its output in
# $out and its loader log in $top/NAME.ld.
run_root() {
  local root="$1" name="$2" expected="$3"; shift 3
  local env=()
  while [ "$1" != -- ]; do env+=("$1"); shift; done
  shift
  out=$(env -u PRINTER_SETTINGS_SITE -u PRINTER_SETTINGS_PLATFORM XDG_RUNTIME_DIR="$top/run" \
    XDG_STATE_HOME="$top/state" "${env[@]}" LD_DEBUG=files LD_DEBUG_OUTPUT="$top/$name.ld" \
    timeout 60 "$root/usr/bin/printer-settings" "$@" 2>&1)
  local got=$?
  cat "$top/$name.ld".* >"$top/$name.ld" 2>/dev/null; rm -f "$top/$name.ld".*
  [ "$got" -eq "$expected" ] || fail "$name: exited $got, not $expected: $out"
}
# loads NAME LIBRARY: the run NAME loaded the library.
loads() { grep -q "file=[^ ]*$2" "$top/$name_prefix$1.ld"; }
name_prefix=""
mkdir -p "$top/run" && chmod 0700 "$top/run"
port=$(python3 -c 'import socket;s=socket.socket();s.bind(("127.0.0.1",0));print(s.getsockname()[1])')

# windowless_runs ROOT LABEL: --version, --list-printers on the system platform (no server to
# reach: it says so) and on the simulated site; none loads a window library, and the simulated
# site's run no print client or USB library either.
windowless_runs() {
  local root="$1" label="$2"
  run_root "$root" "$label-version" 0 -- --version
  [ "$out" = "printer-settings $version" ] || fail "$label: --version said \"$out\""
  run_root "$root" "$label-list" 1 CUPS_SERVER="127.0.0.1:$port" -- --list-printers
  [[ "$out" == *"the print server 127.0.0.1:$port cannot be reached"* ]] ||
    fail "$label: --list-printers without a server said \"$out\""
  run_root "$root" "$label-sim" 0 PRINTER_SETTINGS_PLATFORM=sim -- --list-printers
  grep -qxF "Demo Offline Printer	USB005	offline" <<<"$out" || fail "$label: sim listing \"$out\""
  for run in version list sim; do
    loads "$label-$run" libQt6Core.so || fail "$label-$run: no loader log"
    for library in libQt6Gui.so libQt6Widgets.so printer-settings-forms.so; do
      loads "$label-$run" "$library" && fail "$label-$run loads $library"
    done
  done
  for library in libcups.so libusb-1.0.so; do
    loads "$label-sim" "$library" && fail "$label-sim loads $library"
  done
}

# Only the command-line package: the windowless commands run; no window library in the root,
# none among the package's dependencies, and a run with windows says the module is missing.
root="$top/root-cli"
new_root "$root"
in_root "$root" --install "$cli" >"$top/dpkg.log" 2>&1 || fail "dpkg --install printer-settings: $(cat "$top/dpkg.log")"
windowless_runs "$root" cli
found=$(find "$root" -name 'libQt6Gui*' -o -name 'libQt6Widgets*' -o -name '*forms*.so')
[ -z "$found" ] || fail "the command-line root holds window libraries: $found"
closure=$(dpkg-deb -f "$cli" Depends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//' | grep . |
  xargs apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
    --no-replaces --no-enhances 2>/dev/null | grep -v '^ ' | sort -u)
grep -q '^libqt6core6$' <<<"$closure" || fail "the dependency closure was not computed: $closure"
grep -qE '^(libqt6gui6|libqt6widgets6)$' <<<"$closure" &&
  fail "the command-line package pulls in a window library"
run_root "$root" cli-windows 3 PRINTER_SETTINGS_PLATFORM=sim QT_QPA_PLATFORM=offscreen -- "Demo Printer"
[[ "$out" == *"the windows cannot be shown: cannot load $root/usr/lib"*"/printer-settings/printer-settings-forms.so"* ]] ||
  fail "a run with windows without the windows package said \"$out\""

# Both packages: the same commands, and the main view, which reads the options file from the
# root's /etc beside its /usr.
root="$top/root-all"
new_root "$root"
in_root "$root" --install "$cli" "$gui" >"$top/dpkg.log" 2>&1 || fail "dpkg --install both: $(cat "$top/dpkg.log")"
windowless_runs "$root" all
out=$(PRINTER_SETTINGS_PLATFORM=sim XDG_RUNTIME_DIR="$top/run" XDG_STATE_HOME="$top/state" \
  QT_QPA_PLATFORM=offscreen PRINTER_SETTINGS_QUIT_AFTER_SHOW=1 timeout 60 \
  strace -f -e trace=%file -o "$top/strace.log" "$root/usr/bin/printer-settings" "Demo Printer" 2>&1) ||
  fail "the main view of the installed packages: \"$out\""
[[ "$out" == *"main view shown"* ]] || fail "the installed packages showed no main view: \"$out\""
grep -q "\"$root/etc/printer-settings/printer-settings.ini\"" "$top/strace.log" ||
  fail "the main view did not look for its options in the root's /etc/printer-settings"

# Removal leaves the configuration file, purging removes it; the administrator's own file stays.
echo "[Office]" >"$root/etc/printer-settings/printers.ini"
in_root "$root" --remove printer-settings-gui printer-settings >"$top/dpkg.log" 2>&1 || fail "dpkg --remove: $(cat "$top/dpkg.log")"
left=$(cd "$root" && find . -path ./var -prune -o \( -type f -o -type l \) -print | sort)
[ "$left" = "$(printf './etc/printer-settings/printer-settings.ini\n./etc/printer-settings/printers.ini')" ] ||
  fail "removed, the packages left: $left"
in_root "$root" --purge printer-settings-gui printer-settings >"$top/dpkg.log" 2>&1 || fail "dpkg --purge: $(cat "$top/dpkg.log")"
left=$(cd "$root" && find . -path ./var -prune -o \( -type f -o -type l \) -print | sort)
[ "$left" = ./etc/printer-settings/printers.ini ] || fail "purged, the packages left: $left"
dpkg --root="$root" -l 'printer-settings*' 2>/dev/null | grep -q '^[a-z][a-z] *printer-settings' &&
  fail "the root still lists the packages"

[ "$status" -eq 0 ] && echo "deb-test: all passed"
exit "$status"
