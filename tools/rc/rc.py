#!/usr/bin/env python3
# Resource compiler: turns resource scripts into one C++ source holding the
# module's resource table (see platform/include/resource_module.h).
import argparse
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import rcbinary  # noqa: E402
from rcparse import Expressions, Parser, Stream  # noqa: E402
from rcpreprocess import Preprocessor, RcError  # noqa: E402


def compileScripts(paths, includeDirs, defines):
    """Returns ([(type, name, bytes)], dependencies); a type or name is an
    int (ordinal) or an upper-case string."""
    pre = Preprocessor(includeDirs, defines)
    pre.evaluator = lambda tokens, where, undefinedIsZero: Expressions(
        Stream(tokens, pre.macros, where), undefinedIsZero).parseWhole()
    parsed = []
    for path in paths:
        tokens = pre.run(path)
        scriptDir = os.path.dirname(os.path.abspath(path))

        def findFile(name, where, scriptDir=scriptDir):
            found = pre.findFile(name, scriptDir, where)
            pre.dependencies.append(found)
            return found
        parsed += Parser(tokens, pre.macros, findFile).run()
    return encode(parsed), pre.dependencies


def encode(parsed):
    out = []
    strings = []
    nextImage = {rcbinary.RT_ICON: 1, rcbinary.RT_CURSOR: 1}
    for r in parsed:
        kind = r["type"]
        if kind == "STRINGTABLE":
            strings.append(r)
        elif kind in ("DIALOG", "DIALOGEX"):
            out.append((rcbinary.RT_DIALOG, r["name"], rcbinary.dialog(r)))
        elif kind == "MENU":
            out.append((rcbinary.RT_MENU, r["name"], rcbinary.menu(r["items"])))
        elif kind == "MENUEX":
            out.append((rcbinary.RT_MENU, r["name"], rcbinary.menuEx(r["items"])))
        elif kind == "ACCELERATORS":
            if not r["entries"]:
                raise RcError(r["where"], "empty accelerator table")
            out.append((rcbinary.RT_ACCELERATOR, r["name"], rcbinary.accelerators(r["entries"])))
        elif r["kind"] in ("ICON", "CURSOR"):
            if "path" not in r:
                raise RcError(r["where"], f"{r['kind']} needs a file")
            out += iconGroup(r, nextImage)
        elif r["kind"] == "BITMAP":
            if "path" not in r:
                raise RcError(r["where"], "BITMAP needs a file")
            out.append((rcbinary.RT_BITMAP, r["name"], rcbinary.bitmap(r["path"], r["where"])))
        else:
            typeId = rcbinary.FILE_TYPE_IDS.get(r["kind"], r["kind"])
            data = r["data"] if "data" in r else rcbinary.readFile(r["path"], r["where"])
            out.append((typeId, r["name"], data))
    for block, data in rcbinary.stringBlocks(strings):
        out.append((rcbinary.RT_STRING, block, data))
    return out


def iconGroup(r, nextImage):
    cursor = r["kind"] == "CURSOR"
    imageType = rcbinary.RT_CURSOR if cursor else rcbinary.RT_ICON
    images = rcbinary.iconImages(r["path"], cursor, r["where"])
    out = []
    directory = bytearray(struct.pack("<HHH", 0, 2 if cursor else 1, len(images)))
    for w, h, colours, planes, bits, hotspot, image in images:
        imageId = nextImage[imageType]
        nextImage[imageType] += 1
        if cursor:
            data = struct.pack("<HH", *hotspot) + image
            directory += struct.pack("<HHHHIH", w or 256, (h or 256) * 2, planes, bits, len(data), imageId)
        else:
            data = image
            directory += struct.pack("<BBBBHHIH", w, h, colours, 0, planes, bits, len(data), imageId)
        out.append((imageType, imageId, data))
    out.append((rcbinary.RT_GROUP_CURSOR if cursor else rcbinary.RT_GROUP_ICON, r["name"], bytes(directory)))
    return out


def cString(text):
    return '"' + "".join(c if c.isalnum() or c in " _-." else "\\%03o" % ord(c) for c in text) + '"'


def bytesLiteral(data):
    lines = []
    for i in range(0, len(data), 40):
        lines.append('    "' + "".join("\\%03o" % b for b in data[i:i + 40]) + '"')
    return "\n".join(lines) if lines else '    ""'


def generate(resources, sources):
    names = ", ".join(os.path.basename(s) for s in sources)
    lines = [f"// Resources compiled from {names} by tools/rc/rc.py; generated, do not edit.",
             '#include "resource_module.h"', "", "namespace {", ""]
    for i, (_, _, data) in enumerate(resources):
        lines.append(f"alignas(4) const unsigned char kData{i}[] =")
        lines.append(bytesLiteral(data) + ";")
    lines += ["", "const TessivarResourceEntry kEntries[] = {"]
    for i, (typeKey, nameKey, data) in enumerate(resources):
        typeId, typeName = (typeKey, "nullptr") if isinstance(typeKey, int) else (0, cString(typeKey))
        nameId, nameName = (nameKey, "nullptr") if isinstance(nameKey, int) else (0, cString(nameKey))
        lines.append(f"    {{{typeId}, {typeName}, {nameId}, {nameName}, kData{i}, {len(data)}}},")
    if not resources:
        lines.append("    {0, nullptr, 0, nullptr, nullptr, 0},")
    lines += ["};", "", "}  // namespace", "",
              'extern "C" TESSIVAR_RESOURCE_EXPORT const TessivarResourceModule TessivarResources = {',
              f"    TESSIVAR_RESOURCE_VERSION, {len(resources)}, kEntries}};", ""]
    return "\n".join(lines)


def main(argv):
    p = argparse.ArgumentParser(description="Compiles resource scripts into a C++ resource table.")
    p.add_argument("scripts", nargs="+")
    p.add_argument("-o", "--output", required=True)
    p.add_argument("-I", "--include", action="append", default=[])
    p.add_argument("-D", "--define", action="append", default=[])
    p.add_argument("--depfile")
    args = p.parse_args(argv)
    defines = dict((d.split("=", 1) + ["1"])[:2] for d in args.define)
    try:
        resources, dependencies = compileScripts(args.scripts, [os.path.abspath(d) for d in args.include], defines)
    except RcError as err:
        print(err, file=sys.stderr)
        return 1
    text = generate(resources, args.scripts)
    with open(args.output, "w", encoding="utf-8") as f:
        f.write(text)
    if args.depfile:
        with open(args.depfile, "w", encoding="utf-8") as f:
            deps = " ".join(d.replace(" ", "\\ ") for d in dependencies)
            f.write(f"{args.output}: {deps}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
