# The resource compiler's handling of styles, conditionals and bad scripts.
import os
import struct
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from rc import compileScripts  # noqa: E402
from rcpreprocess import RcError  # noqa: E402

HEADER = """
#define WS_BORDER 0x00800000L
#define WS_TABSTOP 0x00010000L
#define WS_VISIBLE ((DWORD)0x10000000L)
#define ES_PASSWORD 0x0020
"""


def compileText(text, files=None):
    with tempfile.TemporaryDirectory() as d:
        for name, data in (files or {}).items():
            with open(os.path.join(d, name), "wb") as f:
                f.write(data)
        with open(os.path.join(d, "h.h"), "w") as f:
            f.write(HEADER)
        path = os.path.join(d, "t.rc")
        with open(path, "w") as f:
            f.write('#include "h.h"\n' + text)
        return compileScripts([path], [], {})[0]


def firstControlStyle(data):
    # DIALOG template: style, exstyle, count, rect, menu, class, caption (all empty).
    offset = 4 + 4 + 2 + 8 + 2 + 2 + 2
    offset = (offset + 3) & ~3
    return struct.unpack_from("<I", data, offset)[0]


class Styles(unittest.TestCase):
    def testNotClearsDefaultBitsAndOrAddsOthers(self):
        cases = [
            ("EDITTEXT 1, 0, 0, 9, 9", 0x50810000),
            ("EDITTEXT 1, 0, 0, 9, 9, ES_PASSWORD | NOT WS_BORDER", 0x50010020),
            ("EDITTEXT 1, 0, 0, 9, 9, NOT WS_VISIBLE | NOT WS_TABSTOP", 0x40800000),
            ("LTEXT \"a\", -1, 0, 0, 9, 9", 0x50020000),
            ("COMBOBOX 1, 0, 0, 9, 9", 0x50010001),
            ("COMBOBOX 1, 0, 0, 9, 9, 0x2 | 0x100", 0x50010102),
            ("CONTROL \"\", 1, \"SysTreeView32\", 0x2 | (0x1 + 0x4), 0, 0, 9, 9", 0x50000007),
            ("AUTORADIOBUTTON \"r\", 2, 0, 0, 9, 9, WS_GROUP", None),
        ]
        for statement, expected in cases:
            if expected is None:
                with self.assertRaises(RcError):
                    compileText(f"1 DIALOG 0, 0, 9, 9\nBEGIN\n {statement}\nEND\n")
                continue
            (rtype, name, data), = compileText(f"1 DIALOG 0, 0, 9, 9\nSTYLE 0\nBEGIN\n {statement}\nEND\n")
            self.assertEqual(firstControlStyle(data), expected, statement)

    def testDialogStyleGainsCaptionAndFontBits(self):
        (_, _, data), = compileText('1 DIALOG 0, 0, 9, 9\nSTYLE 0x80000000L\nCAPTION "c"\nFONT 8, "f"\nBEGIN\nEND\n')
        self.assertEqual(struct.unpack_from("<I", data, 0)[0], 0x80C00040)


class Conditionals(unittest.TestCase):
    def testIfElifElseTakesOneBranch(self):
        text = """
#define LEVEL 2
#if LEVEL == 1
1 RCDATA { 1 }
#elif defined(LEVEL) && LEVEL > 1
1 RCDATA { 2 }
#else
1 RCDATA { 3 }
#endif
#ifdef NOPE
2 RCDATA { 4 }
#endif
"""
        self.assertEqual(compileText(text), [(10, 1, b"\x02\x00")])


class Expressions(unittest.TestCase):
    def testDivisionTruncatesTowardZeroAtAnySize(self):
        cases = [("-7 / 2", -3), ("7 % -3", 1), ("-7 % 3", -1),
                 (" * ".join(["0xFFFFFFFF"] * 40) + " / " + " / ".join(["0xFFFFFFFF"] * 39), 0xFFFFFFFF)]
        for expression, expected in cases:
            (_, _, data), = compileText(f"1 RCDATA {{ 0L + {expression} }}\n")
            self.assertEqual(struct.unpack("<I", data)[0], expected & 0xFFFFFFFF, expression)


class Errors(unittest.TestCase):
    def testBadScriptsAreReportedWithTheirLine(self):
        notBmp = {"x.bmp": b"PK\x03\x04" + b"\0" * 40}
        shortIco = {"x.ico": struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 2, 2, 0, 0, 1, 32, 500, 22)}
        cases = [
            ("1 DIALOG 0, 0, 9, 9\nBEGIN\n", None, "t.rc:3: error: missing END"),
            ("1 DIALOG 0, 0, 9, 9\nBEGIN\n LTEXT", None, "t.rc:4: error: unexpected end of script"),
            ("1 DIALOG 0, 0, 9, 9\nBEGIN\n CONTROL \"a\", 1,", None, "t.rc:4: error: unexpected end of script"),
            ("1 MENU\nBEGIN\n MENUITEM \"x\", 1 << -1\nEND\n", None, "t.rc:4: error: shift count -1 is out"),
            ("#if 1 >> -1\n#endif\n", None, "t.rc:2: error: shift count -1 is out"),
            ("1 RCDATA { 1 << 4000000000 }\n", None, "t.rc:2: error: shift count 4000000000 is out"),
            ("1 RCDATA { " + "(" * 300 + "1" + ")" * 300 + " }\n", None, "t.rc:2: error: expression nests too deeply"),
            ("#if defined(\n#endif\n", None, "t.rc:2: error: 'defined' needs a macro name"),
            ("#if 1 2\n#endif\n", None, "t.rc:2: error: unexpected '2' after the expression"),
            ("STRINGTABLE { 1 \"" + "a" * 70000 + "\" }\n", None, "t.rc:2: error: the string is too long"),
            ("1 ACCELERATORS { \"^1\", 1 }\n", None, "t.rc:2: error: bad accelerator key"),
            ("1 MENU { POPUP \"a\" { } }\n", None, "t.rc:2: error: popup \"a\" has no items"),
            ("1 DIALOG 0, 0, 9, 9\nBEGIN\n SLIDER 1, 0, 0, 9, 9\nEND\n", None, "t.rc:4: error: unknown control"),
            ("1 DIALOG 0, 0, 9, 9\nBEGIN\n EDITTEXT IDC_NOPE, 0, 0, 9, 9\nEND\n", None, "found 'IDC_NOPE'"),
            ("1 RCDATA { 1 }\n1 RCDATA { 2 }\n", None, "t.rc:3: error: duplicate"),
            ("STRINGTABLE\nBEGIN\n 5 \"a\"\n 5 \"b\"\nEND\n", None, "duplicate string id 5"),
            ("1 BITMAP \"missing.bmp\"\n", None, "cannot find include file 'missing.bmp'"),
            ("1 BITMAP \"x.bmp\"\n", notBmp, "is not a BMP file"),
            ("1 ICON \"x.ico\"\n", shortIco, "lies outside the file"),
            ("1 RCDATA { 1 / 0 }\n", None, "division by zero"),
            ("#define LOOP LOOP\nLOOP RCDATA { 1 }\n", None, "expands without end"),
            ("#if 1\n1 RCDATA { 1 }\n", None, "t.rc:2: error: #if without #endif"),
            ("1 ACCELERATORS\nBEGIN\n \"ab\", 1\nEND\n", None, "bad accelerator key"),
        ]
        for text, files, message in cases:
            with self.assertRaises(RcError, msg=text) as caught:
                compileText(text, files)
            self.assertIn(message, str(caught.exception), text)


if __name__ == "__main__":
    unittest.main()
