#!/usr/bin/env bash
# Sets up and builds, then runs Tessivar on a private X server and saves
# three screenshots over a few seconds as PNG files (default build/screenshots/).
# It runs from a scratch copy of the program directory with the default skin
# chosen, so the pictures show the main window and no settings of yours change;
# FIRST_START=1 leaves the skin unchosen, to show what a first start shows.
# Usage: bash tools/screenshot.sh [OUTPUT_DIR] [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
[ "${TESSIVAR_SKIP_SETUP:-}" = 1 ] || bash "$root/tools/setup.sh"
out=${1:-$root/build/screenshots}
seconds=${2:-3}
program="$root/build/program"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for entry in "$program"/*; do
  name=$(basename "$entry")
  case "$name" in
    users) ;;
    tessivar) cp "$entry" "$scratch/" ;;  # it finds its directory from its own path
    *) ln -s "$entry" "$scratch/$name" ;;
  esac
done
mkdir -p "$scratch/users/default" "$scratch/users/global"
# Paths in the settings files are Win32 paths: '\' for '/'.
dir="$(printf '%s' "$scratch" | tr '/' '\\')\\"
printf '[Components]\r\nNumber=1\r\nComponent00 Filename=%sconnect.dll\r\n' "$dir" \
  > "$scratch/users/global/Component.ini"
if [ "${FIRST_START:-}" != 1 ]; then
  printf '[General]\r\nskin=%sskins\\default\\\r\nFirst Time=yes\r\n[Connection]\r\nShowOnStartup=no\r\n' "$dir" \
    > "$scratch/users/default/tessivar.ini"
fi
# A window scope of its own: a copy of Tessivar you run meanwhile is not "another copy" to it.
TESSIVAR_WINDOW_SCOPE="screenshot-$$" python3 "$root/tools/screenshot.py" \
  "cd '$scratch' && exec ./tessivar" "$out" "$seconds"
