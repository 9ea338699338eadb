#!/usr/bin/env bash
# Saves a PNG of every window in English, simplified Chinese and Japanese, on the demo
# printers, into build/screenshots/<language>/ (offscreen: no display needed), and the dot-matrix
# printer once more with the diagnostics marker set (<language>/Demo-Printer-diagnostics/),
# for the bottom strip's diagnostics row. The offscreen
# platform's warnings about what it cannot do go to build/screenshots/warnings.log; any other
# message of the tool is shown.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh screenshots
out=build/screenshots
rm -rf "$out"
mkdir -p "$out"
log="$out/warnings.log"
noise='^This plugin does not support [A-Za-z]+\(\)$'
export QT_QPA_PLATFORM=offscreen PRINTER_SETTINGS_CLOCK=virtual
for lang in en_US zh_CN ja_JP; do
  for run in "Demo Printer" "Demo Ink 3C10" "Demo Ink 3C12" "Demo Printer:diagnostics"; do
    printer="${run%%:*}"
    folder="$out/$lang/${printer// /-}"
    work=$(mktemp -d)
    mkdir -p "$work/config/printer-settings"
    if [ "$run" != "$printer" ]; then
      folder="$folder-${run#*:}"
      touch "$work/config/printer-settings/VTDebug"
    fi
    mkdir -p "$folder"
    LANG="$lang.UTF-8" LC_ALL="$lang.UTF-8" TMPDIR="$work" XDG_RUNTIME_DIR="$work" \
      XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state" \
      PRINTER_SETTINGS_DIALOG_LOG="$folder/dialogs.log" \
      build/tools/screenshots "$folder" "$printer" >/dev/null 2>"$work/stderr" || status=$?
    cat "$work/stderr" >>"$log"
    grep -Ev "$noise" "$work/stderr" >&2 || true
    rm -rf "$work"
    [ "${status:-0}" -eq 0 ] || exit "$status"
  done
done
echo "Screenshots in $out (the offscreen platform's warnings in $log)"
