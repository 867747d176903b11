#!/usr/bin/env bash
# Builds the whole suite with a sanitizer and runs it:
#   bash tools/sanitize.sh address   # ASan and UBSan, in build-asan/
#   bash tools/sanitize.sh thread    # TSan, in build-tsan/
# Every sanitizer report fails the test that made it. Set JOBS to change the
# build's parallelism (6 by default, for a shared machine).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
case "${1:-}" in
  address) build="$root/build-asan" ;;
  thread) build="$root/build-tsan" ;;
  *) echo "usage: tools/sanitize.sh address|thread" >&2; exit 2 ;;
esac
jobs=${JOBS:-6}
start=$(date +%s)
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSIVAR_SANITIZE="$1" > /dev/null
cmake --build "$build" --parallel "$jobs" > "$build/sanitize-build.log" 2>&1 \
  || { tail -40 "$build/sanitize-build.log"; exit 1; }
built=$(date +%s)
cd "$build"
status=0
ctest --output-on-failure --parallel "$jobs" || status=$?
echo "$1: build $((built - start)) s, tests $(( $(date +%s) - built )) s"
exit $status
