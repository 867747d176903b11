#!/usr/bin/env python3
"""Mutation fuzzing of the resource compiler (tools/rc).

Starts from every resource script in the tree, mutates it (bytes, tokens
that scripts are made of, splices of two scripts, cuts) and compiles the
result in-process. A mutated script must either compile or be refused with
an RcError that names its file and line; any other exception, a run over
the time limit or a run over the memory limit is a fault. Each fault's
script is saved once per kind of fault.

usage: rc_fuzz.py SECONDS [--out DIR] [--seed N]
"""

import argparse
import os
import random
import resource
import shutil
import signal
import sys
import tempfile
import time
import traceback

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools", "rc"))

from rc import compileScripts  # noqa: E402
from rcpreprocess import RcError  # noqa: E402

TOKENS = [
    "BEGIN", "END", "{", "}", "DIALOG", "DIALOGEX", "MENU", "MENUEX", "POPUP", "MENUITEM", "SEPARATOR",
    "STRINGTABLE", "ACCELERATORS", "BITMAP", "ICON", "CURSOR", "RCDATA", "CONTROL", "LTEXT", "RTEXT",
    "CTEXT", "EDITTEXT", "PUSHBUTTON", "DEFPUSHBUTTON", "COMBOBOX", "LISTBOX", "GROUPBOX", "CHECKBOX",
    "AUTORADIOBUTTON", "STYLE", "EXSTYLE", "CAPTION", "FONT", "CLASS", "NOT", "VIRTKEY", "ASCII", "ALT",
    "CONTROL", "SHIFT", "#define", "#undef", "#if", "#ifdef", "#ifndef", "#elif", "#else", "#endif",
    "#include", "defined", ",", "(", ")", "|", "&", "~", "-", "+", "*", "/", "%", "<<", ">>", "!", "^",
    "0", "1", "-1", "65535", "65536", "0x7fffffff", "0xffffffff", "4000000000", "1 << 4000000000",
    "1 << -1", "1 >> -1", "1 / 0", "1 % 0", "\"", "\"\"", "\"a\\\"b\"", "L\"w\"", "\\", "'", "\n",
    "/*", "*/", "//", "WS_VISIBLE", "WS_CHILD", "DS_CONTROL",
]

TIME_LIMIT = 5  # seconds per script
MEMORY_LIMIT = 2 << 30  # bytes of address space


class OverTime(Exception):
    pass


def seeds():
    found = []
    for directory, subdirs, files in os.walk(ROOT):
        subdirs[:] = [d for d in subdirs if not d.startswith(("build", "."))]
        for name in files:
            if name.endswith(".rc"):
                path = os.path.join(directory, name)
                with open(path, "rb") as script:
                    found.append((path, script.read()))
    return found


def mutate(rng, text, others):
    data = bytearray(text)
    for _ in range(rng.randint(1, 6)):
        choice = rng.randrange(7)
        at = rng.randint(0, len(data))
        if choice == 0 and data:
            data[rng.randrange(len(data))] = rng.randrange(256)
        elif choice == 1:
            del data[at:at + rng.randint(1, 32)]
        elif choice == 2:
            data[at:at] = (" " + rng.choice(TOKENS) + " ").encode()
        elif choice == 3 and data:
            start = rng.randrange(len(data))
            data[at:at] = data[start:start + rng.randint(1, 64)]
        elif choice == 4:
            other = rng.choice(others)
            start = rng.randint(0, len(other))
            data[at:] = other[start:start + rng.randint(0, 400)]
        elif choice == 5:
            del data[at:]
        else:
            data[at:at] = str(rng.choice([-1, 0, 1, 2 ** 31, 2 ** 32, 2 ** 64, rng.randint(-99, 99)])).encode()
    return bytes(data)


def run_one(path, include_dirs):
    """None when the script compiled or was refused properly, else a fault text."""
    def over_time(signum, frame):
        raise OverTime()
    signal.signal(signal.SIGALRM, over_time)
    signal.alarm(TIME_LIMIT)
    try:
        compileScripts([path], include_dirs, {})
        return None
    except RcError as error:
        message = str(error)
        if message.startswith("error:"):
            return "RcError without a place: " + message.split(":", 2)[-1].strip()[:60]
        return None
    except OverTime:
        return "over the time limit"
    except MemoryError:
        return "over the memory limit"
    except RecursionError:
        return "RecursionError"
    except Exception as error:  # noqa: BLE001 - every other exception is the fault looked for
        frame = traceback.extract_tb(error.__traceback__)[-1]
        return f"{type(error).__name__} at {os.path.basename(frame.filename)}:{frame.lineno}"
    finally:
        signal.alarm(0)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.strip().splitlines()[0])
    parser.add_argument("seconds", type=float)
    parser.add_argument("--out", default=os.path.join(ROOT, "build-fuzz", "artifacts", "rc"))
    parser.add_argument("--seed", type=int, default=int(time.time()))
    args = parser.parse_args(argv)
    resource.setrlimit(resource.RLIMIT_AS, (MEMORY_LIMIT, MEMORY_LIMIT))
    rng = random.Random(args.seed)
    corpus = seeds()
    others = [text for _, text in corpus]
    os.makedirs(args.out, exist_ok=True)
    faults = {}
    runs = 0
    deadline = time.monotonic() + args.seconds
    with tempfile.TemporaryDirectory() as scratch:
        while time.monotonic() < deadline:
            seed_path, text = rng.choice(corpus)
            script = os.path.join(scratch, "fuzz.rc")
            mutated = mutate(rng, text, others)
            with open(script, "wb") as out:
                out.write(mutated)
            include_dirs = [os.path.dirname(seed_path), os.path.join(ROOT, "platform", "include")]
            fault = run_one(script, include_dirs)
            runs += 1
            if fault and fault not in faults:
                saved = os.path.join(args.out, f"fault-{len(faults)}.rc")
                shutil.copyfile(script, saved)
                faults[fault] = saved
                print(f"fault: {fault} (from {os.path.relpath(seed_path, ROOT)}; saved as {saved})", flush=True)
    print(f"rc: {runs} scripts in {args.seconds:.0f} s (seed {args.seed}), {len(faults)} kind(s) of fault")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
