#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks, then configures and builds
# Tessivar into build/. Sourced by run.sh and test.sh.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# The desktop: Xlib with shapes and shared memory, the sound server's client
# library; for its tests and screenshots a private X server (xvfb), XTest,
# xwd and a sound server to play into.
packages=(cmake g++ make pkg-config googletest libgtest-dev libbenchmark-dev libxerces-c-dev libssl-dev
          libfreetype-dev libfontconfig-dev libpng-dev python3 fonts-dejavu-core
          libx11-dev libxext-dev libxtst-dev libpulse-dev xvfb x11-apps pulseaudio)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""; [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi

build="$root/build"
mkdir -p "$build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$build/configure.log" 2>&1 \
  || { cat "$build/configure.log"; exit 1; }
cmake --build "$build" --parallel "$(nproc)"
