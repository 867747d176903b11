#!/usr/bin/env bash
# Sets up and builds, then runs Tessivar on a private X server and saves
# three screenshots over a few seconds as PNG files (default build/screenshots/).
# Usage: bash tools/screenshot.sh [OUTPUT_DIR] [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/tools/setup.sh"
out=${1:-$root/build/screenshots}
seconds=${2:-3}
# run.sh without its set-up again: the program directory is ready.
TESSIVAR_SKIP_SETUP=1 python3 "$root/tools/screenshot.py" "bash '$root/tools/run.sh'" "$out" "$seconds"
