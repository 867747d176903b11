#!/usr/bin/env bash
# Sets up, builds and starts Tessivar from its program directory.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/tools/setup.sh"
program="$root/build/program"
cd "$program"
# Paths in the settings files are Win32 paths: '\' for '/'.
dir="$(pwd | tr '/' '\\')\\"
# As an installer would: while no skin is chosen (General/skin missing or
# "-1"), choose the default skin, keeping the rest of the user's settings.
mkdir -p users/default users/global
python3 - users/default/tessivar.ini "${dir}skins\\default\\" <<'PY'
import re, sys
path, skin = sys.argv[1], sys.argv[2]
try:
    lines = open(path, newline="", encoding="latin-1").read().splitlines()
except FileNotFoundError:
    lines = []
section, general, chosen = None, None, False
for i, line in enumerate(lines):
    header = re.match(r"\s*\[(.*)\]", line)
    if header:
        section = header.group(1).strip().lower()
        if section == "general" and general is None:
            general = i
    elif section == "general" and "=" in line:
        key, value = line.split("=", 1)
        if key.strip().lower() == "skin":
            chosen = chosen or value.strip() not in ("", "-1")
            lines[i] = None
if not chosen:
    lines = [line for line in lines if line is not None]
    if general is None:
        lines = ["[General]"] + lines
        general = 0
    lines.insert(general + 1, "skin=" + skin)
    with open(path, "w", newline="", encoding="latin-1") as out:
        out.write("\r\n".join(lines) + "\r\n")
PY
# The IRC engine is found only through Component.ini, never by the scan.
if [ ! -f users/global/Component.ini ]; then
  printf '[Components]\r\nNumber=1\r\nComponent00 Filename=%sconnect.dll\r\n' "$dir" > users/global/Component.ini
fi
exec ./tessivar "$@"
