#!/usr/bin/env python3
"""Fails when an #include crosses a layer.

Layers, lowest first; a folder may include only from lower layers:
  0  platform/ (platform/internal/ only from inside platform/), lib/
  1  skin/
  2  host/contract/
  3  host/, components/<name>/, buddy/, mediums/<name>/, peerdeck/, outside/
  4  fuzz/
Folders of layer 3 do not include each other, except the medium routines
that every medium shares (mediums/common/) and the buddy list's skin
revision that the DCC manager compiles in. Tests and benchmarks may also
include the host (the program fixture runs the real program), the test
support of other folders' tests (fixtures that run their deliverables, fake
peers) and any deliverable's test hooks (*_test_hooks.h).

Includes are resolved as the compiler resolves them, from the include
paths of compile_commands.json, so two headers of one name in different
folders are never confused.

usage: check_layers.py SOURCE_DIR BUILD_DIR
"""

import json
import os
import re
import shlex
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')

LEVELS = {"platform": 0, "lib": 0, "skin": 1, "host/contract": 2, "fuzz": 4}
TOP = 3

# (from unit, to unit): includes across layer-3 folders that the design has.
SHARED = {("peerdeck", "buddy")}


def unit_of(relative):
    """The folder a source file belongs to, as the layer rules name it."""
    parts = relative.split("/")
    if parts[0] == "host" and len(parts) > 2 and parts[1] == "contract":
        return "host/contract"
    if parts[0] in ("components", "mediums") and len(parts) > 2:
        return "/".join(parts[:2])
    return parts[0]


def level_of(unit):
    return LEVELS.get(unit, TOP)


def is_test(relative):
    return any(part in ("tests", "benchmarks") for part in relative.split("/")[:-1])


def allowed(relative_from, relative_to):
    unit_from, unit_to = unit_of(relative_from), unit_of(relative_to)
    if relative_to.startswith("platform/internal/"):
        return unit_from == "platform"
    if unit_from == unit_to:
        return True
    if level_of(unit_to) < level_of(unit_from):
        return True
    if level_of(unit_from) != TOP or level_of(unit_to) != TOP:
        return False
    if unit_from.startswith("mediums/") and unit_to == "mediums/common":
        return True
    if (unit_from, unit_to) in SHARED:
        return True
    if not is_test(relative_from):
        return False
    return unit_to in ("host", "outside") or is_test(relative_to) or relative_to.endswith("_test_hooks.h")


def include_dirs(entry):
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    dirs = []
    for index, arg in enumerate(args):
        for flag in ("-I", "-isystem", "-iquote"):
            if arg == flag and index + 1 < len(args):
                dirs.append(args[index + 1])
            elif arg.startswith(flag) and len(arg) > len(flag):
                dirs.append(arg[len(flag):])
    return [os.path.normpath(os.path.join(entry["directory"], d)) for d in dirs]


class Checker:
    def __init__(self, source_dir, build_dir):
        self.source = os.path.realpath(source_dir)
        self.build = os.path.realpath(build_dir)
        self.faults = set()
        self.walked = set()

    def in_tree(self, path):
        """A file of the project's own sources, not of a build tree."""
        if not path.startswith(self.source + os.sep) or path.startswith(self.build + os.sep):
            return False
        return not os.path.relpath(path, self.source).split(os.sep)[0].startswith("build")

    def resolve(self, includer, kind, name, dirs):
        candidates = ([os.path.dirname(includer)] if kind == '"' else []) + dirs
        for directory in candidates:
            path = os.path.realpath(os.path.join(directory, name))
            if os.path.isfile(path):
                return path
        return None  # a system header

    def walk(self, path, dirs):
        key = (path, tuple(dirs))
        if key in self.walked:
            return
        self.walked.add(key)
        relative = os.path.relpath(path, self.source)
        try:
            with open(path, errors="replace") as source:
                lines = source.read().splitlines()
        except OSError:
            return
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = self.resolve(path, match.group(1), match.group(2), dirs)
            if not target or not self.in_tree(target):
                continue
            target_relative = os.path.relpath(target, self.source)
            if not allowed(relative, target_relative):
                self.faults.add(f"{relative}:{number}: includes {target_relative} "
                                f"({unit_of(relative)} may not use {unit_of(target_relative)})")
            self.walk(target, dirs)

    def run(self):
        with open(os.path.join(self.build, "compile_commands.json")) as commands:
            entries = json.load(commands)
        for entry in entries:
            path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
            if self.in_tree(path):
                self.walk(path, include_dirs(entry))
        return sorted(self.faults)


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    faults = Checker(argv[1], argv[2]).run()
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) cross a layer; see tools/check_layers.py for the rules.")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
