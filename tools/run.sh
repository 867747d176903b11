#!/usr/bin/env bash
# Sets up, builds and starts Tessivar from its program directory: on the
# desktop when there is one ($DISPLAY), headless otherwise.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
[ "${TESSIVAR_SKIP_SETUP:-}" = 1 ] || bash "$root/tools/setup.sh"
program="$root/build/program"
cd "$program"
# Paths in the settings files are Win32 paths: '\' for '/'.
dir="$(pwd | tr '/' '\\')\\"
mkdir -p users/global
# The IRC engine is found only through Component.ini, never by the scan.
if [ ! -f users/global/Component.ini ]; then
  printf '[Components]\r\nNumber=1\r\nComponent00 Filename=%sconnect.dll\r\n' "$dir" > users/global/Component.ini
fi
exec ./tessivar "$@"
