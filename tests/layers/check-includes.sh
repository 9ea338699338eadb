#!/usr/bin/env bash
# Dependencies point down only: every "folder/..." include of a source folder names a folder
# that the folder may use. Prints each include that runs up or across and fails on any.
set -euo pipefail
src="$1"
status=0

declare -A allowed=(
  [platform]="platform"
  [messages]="platform"
  [comm]="messages platform"
  [scheme]="comm messages platform"
  [app]="scheme comm messages platform"
  [ui]="app scheme comm messages platform"
  [vprinter]="platform"
  [sim]="vprinter platform"
  [vprinter-server]="sim vprinter platform"
  # The program: its entry, shell, platform choice and display check. The windows are a module
  # it loads, never a folder it includes.
  [program]="app scheme comm messages platform sim"
)

# Every folder has its place above, and no source file lies loose at the top.
for path in "$src"/*; do
  name="$(basename "$path")"
  if [[ -d "$path" ]]; then
    [[ -v "allowed[$name]" ]] || { echo "$name/: a folder the layers do not name"; status=1; }
  elif [[ "$name" == *.cpp || "$name" == *.h ]]; then
    echo "$name: a source file outside every folder"
    status=1
  fi
done

for folder in "${!allowed[@]}"; do
  while IFS= read -r hit; do
    file="${hit%%:*}"
    target="$(sed -E 's/.*#include "([a-z-]+)\/.*/\1/' <<<"$hit")"
    [[ "$target" == "$folder" ]] && continue
    # A backend folder inside the platform layer belongs to it.
    [[ "$folder" == platform && "$target" == system ]] && continue
    if [[ " ${allowed[$folder]} " != *" $target "* ]]; then
      echo "${file#"$src"/}: includes $target/, above or beside $folder/"
      status=1
    fi
  done < <(grep -rHE '^#include "[a-z-]+/' "$src/$folder" --include='*.cpp' --include='*.h' || true)
done
[[ $status -eq 0 ]] && echo "layers: every include points down"
exit $status
