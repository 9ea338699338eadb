#!/usr/bin/env bash
# Builds the program and runs it on the built-in demo printer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec build/src/printer-settings "$@"
