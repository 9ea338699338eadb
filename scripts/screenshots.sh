#!/usr/bin/env bash
# Saves a PNG of every window in English, simplified Chinese and Japanese, on the demo
# printers, into build/screenshots/<language>/ (offscreen: no display needed).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
out=build/screenshots
rm -rf "$out"
export QT_QPA_PLATFORM=offscreen PRINTER_SETTINGS_CLOCK=virtual
for lang in en_US zh_CN ja_JP; do
  for printer in "Demo Printer" "Demo Ink 3C10"; do
    folder="$out/$lang/${printer// /-}"
    mkdir -p "$folder"
    work=$(mktemp -d)
    LANG="$lang.UTF-8" LC_ALL="$lang.UTF-8" TMPDIR="$work" XDG_RUNTIME_DIR="$work" \
      PRINTER_SETTINGS_DIALOG_LOG="$folder/dialogs.log" \
      build/tools/screenshots "$folder" "$printer" >/dev/null
    rm -rf "$work"
  done
done
echo "Screenshots in $out"
