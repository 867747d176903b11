#!/usr/bin/env bash
# Sets up, builds and starts Tessivar from its program directory.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/tools/setup.sh"
program="$root/build/program"
if [ ! -x "$program/tessivar" ]; then
  echo "Tessivar's host program is not built yet: only the platform layer and its tests exist so far."
  exit 0
fi
cd "$program"
exec ./tessivar "$@"
