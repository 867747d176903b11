#!/usr/bin/env bash
# Builds the fuzz targets into build-fuzz/ (clang, libFuzzer, ASan, UBSan)
# and runs one of them, or all of them one after the other, for SECONDS
# each, without a network: every target runs in a network namespace of its
# own that has only loopback.
#
#   bash tools/fuzz.sh all 300
#   bash tools/fuzz.sh skin_xml 60
#
# The corpus grows in build-fuzz/corpus/TARGET; crashing inputs land in
# build-fuzz/artifacts/TARGET/. The exit status is 1 when a target found a fault.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-fuzz"

# Every target fuzz/CMakeLists.txt declares, and the resource compiler's driver.
targets=($(sed -n 's/^tessivar_fuzzer(\([a-z0-9_]*\).*/\1/p' "$root/fuzz/CMakeLists.txt") rc)

# Seed inputs: the files of the tree a target's parser is meant for, as
# "folder pattern" pairs (the default skin is drawn into the build).
seeds_of() {
  case "$1" in
    image_files) echo "$root/host/res *.bmp $root/host/res *.ico $build/program/skins *.bmp" ;;
    skin_descriptions) echo "$root/host/tests/fixtures/skins desc.txt $build/program/skins desc.txt" ;;
    skin_xml) echo "$root/skin/tests/fixtures *.xml $root/host/tests/fixtures/skins *.xml $build/program/skins *.xml" ;;
    wave_files) echo "$build/program/skins *.wav" ;;
    toolbar_skin) echo "$build/program/skins toolbar.xml" ;;
    menu_skin) echo "$build/program/skins menu.xml" ;;
    logo_skin) echo "$build/program/skins logo.xml" ;;
    main_frame_skin) echo "$build/program/skins tessivar.xml" ;;
    *) echo "" ;;
  esac
}

usage() { echo "usage: tools/fuzz.sh TARGET|all SECONDS (targets: ${targets[*]})" >&2; exit 2; }
[ $# -eq 2 ] || usage
[[ "$2" =~ ^[0-9]+$ ]] || usage
which=$1 seconds=$2
if [ "$which" = all ]; then chosen=("${targets[@]}"); else chosen=("$which"); fi
for target in "${chosen[@]}"; do
  [[ " ${targets[*]} " == *" $target "* ]] || usage
done

if ! command -v clang++ > /dev/null; then
  sudo_cmd=""; [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq clang
fi
if ! unshare -n true 2> /dev/null; then
  echo "fuzz.sh: cannot make a network namespace (unshare -n); the targets are not run without one" >&2
  exit 2
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DTESSIVAR_FUZZ=ON > /dev/null
fi
cmake --build "$build" --target fuzzers default_skin --parallel 6 > "$build/fuzz-build.log" 2>&1 \
  || { tail -40 "$build/fuzz-build.log"; exit 1; }

export LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
failed=()
for target in "${chosen[@]}"; do
  echo "== $target, $seconds s"
  artifacts="$build/artifacts/$target"
  mkdir -p "$artifacts"
  if [ "$target" = rc ]; then
    unshare -n python3 "$root/fuzz/rc_fuzz.py" "$seconds" --out "$artifacts" || failed+=("$target")
    continue
  fi
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  seeds="$build/seeds/$target"
  rm -rf "$seeds" && mkdir -p "$seeds"
  set -f
  pairs=($(seeds_of "$target"))
  set +f
  for ((i = 0; i < ${#pairs[@]}; i += 2)); do
    [ -d "${pairs[i]}" ] || continue
    find "${pairs[i]}" -name "${pairs[i + 1]}" -type f -print0 | while IFS= read -r -d '' file; do
      cp "$file" "$seeds/$(echo "$file" | md5sum | cut -c1-12)-$(basename "$file")"
    done
  done
  # One process: a fault stops the run and leaves its input in the artifacts.
  if ! unshare -n sh -c 'ip link set lo up && exec "$@"' fuzz "$build/fuzz/$target" \
      -max_total_time="$seconds" -timeout=20 -rss_limit_mb=3072 -max_len=65536 -print_final_stats=1 \
      -artifact_prefix="$artifacts/" "$corpus" "$seeds" > "$artifacts/last-run.log" 2>&1; then
    failed+=("$target")
    grep -E "^==[0-9]+==ERROR|SUMMARY|Test unit written|runtime error" "$artifacts/last-run.log" | head -8 || true
  fi
  grep -E "^stat::number_of_executed_units|^#[0-9]+.*DONE" "$artifacts/last-run.log" | tail -2 || true
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "faults found by: ${failed[*]} (inputs in $build/artifacts/)"
  exit 1
fi
echo "no faults found"
