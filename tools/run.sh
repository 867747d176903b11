#!/usr/bin/env bash
# Sets up, builds and starts Tessivar from its program directory.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/tools/setup.sh"
program="$root/build/program"
cd "$program"
# Paths in the settings files are Win32 paths: '\' for '/'.
dir="$(pwd | tr '/' '\\')\\"
# Until the skin chooser exists, a first run starts with the default skin.
mkdir -p users/default users/global
if [ ! -f users/default/tessivar.ini ]; then
  printf '[General]\r\nskin=%sskins\\default\\\r\n' "$dir" > users/default/tessivar.ini
fi
# The IRC engine is found only through Component.ini, never by the scan.
if [ ! -f users/global/Component.ini ]; then
  printf '[Components]\r\nNumber=1\r\nComponent00 Filename=%sconnect.dll\r\n' "$dir" > users/global/Component.ini
fi
exec ./tessivar "$@"
