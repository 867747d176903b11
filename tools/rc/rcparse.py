# Parser of resource-script statements: expressions (with casts and NOT),
# dialogs, menus, accelerators, string tables and file resources.
import rcbinary
from rcpreprocess import RcError, Token

WS_POPUP, WS_CHILD, WS_VISIBLE = 0x80000000, 0x40000000, 0x10000000
WS_CAPTION, WS_BORDER, WS_SYSMENU = 0x00C00000, 0x00800000, 0x00080000
WS_GROUP, WS_TABSTOP = 0x00020000, 0x00010000
DS_SETFONT = 0x40

# Control statements: (class ordinal, default style, has text, ICON-like size).
CONTROL_STATEMENTS = {
    "LTEXT": (0x82, 0x0 | WS_GROUP, True),
    "CTEXT": (0x82, 0x1 | WS_GROUP, True),
    "RTEXT": (0x82, 0x2 | WS_GROUP, True),
    "PUSHBUTTON": (0x80, 0x0 | WS_TABSTOP, True),
    "DEFPUSHBUTTON": (0x80, 0x1 | WS_TABSTOP, True),
    "CHECKBOX": (0x80, 0x2 | WS_TABSTOP, True),
    "AUTOCHECKBOX": (0x80, 0x3 | WS_TABSTOP, True),
    "RADIOBUTTON": (0x80, 0x4 | WS_TABSTOP, True),
    "STATE3": (0x80, 0x5 | WS_TABSTOP, True),
    "AUTO3STATE": (0x80, 0x6 | WS_TABSTOP, True),
    "GROUPBOX": (0x80, 0x7, True),
    "AUTORADIOBUTTON": (0x80, 0x9 | WS_TABSTOP, True),
    "EDITTEXT": (0x81, 0x0 | WS_BORDER | WS_TABSTOP, False),
    "LISTBOX": (0x83, 0x1 | WS_BORDER, False),
    "SCROLLBAR": (0x84, 0x0, False),
    "COMBOBOX": (0x85, 0x1 | WS_TABSTOP, False),
}
CLASS_ORDINALS = {"BUTTON": 0x80, "EDIT": 0x81, "STATIC": 0x82, "LISTBOX": 0x83,
                  "SCROLLBAR": 0x84, "COMBOBOX": 0x85}
MEMORY_OPTIONS = {"PRELOAD", "LOADONCALL", "MOVEABLE", "FIXED", "PURE", "IMPURE",
                  "DISCARDABLE", "SHARED", "NONSHARED"}
SKIPPED_TYPES = {"VERSIONINFO", "DESIGNINFO", "TEXTINCLUDE", "DLGINCLUDE", "AFX_DIALOG_LAYOUT", "TOOLBAR"}
MENU_OPTIONS = {"CHECKED": 0x8, "GRAYED": 0x1, "INACTIVE": 0x2, "MENUBARBREAK": 0x20,
                "MENUBREAK": 0x40, "HELP": 0x4000}
ACCEL_OPTIONS = {"VIRTKEY": 0x1, "NOINVERT": 0x2, "SHIFT": 0x4, "CONTROL": 0x8, "ALT": 0x10, "ASCII": 0}
FILE_TYPES = {"BITMAP", "ICON", "CURSOR", "RCDATA", "HTML", "FONT", "MESSAGETABLE"}


class Stream:
    """Tokens with object-like macros expanded as they are read."""

    def __init__(self, tokens, macros, endWhere=""):
        self.tokens = list(reversed(tokens))
        self.macros = macros
        # Where an error at the end of the tokens is reported: the last token
        # taken, or endWhere (the directive's line) before any was taken.
        self.lastTaken = tokens[-1].where if tokens else endWhere

    def _fill(self, count):
        # Expand macros at the front until count plain tokens are visible.
        i = len(self.tokens) - 1
        seen = 0
        guard = 0
        while seen < count and i >= 0:
            t = self.tokens[i]
            m = self.macros.get(t.text) if t.kind == "ident" else None
            if m is not None and m.params is None:
                guard += 1
                if guard > 10000:
                    raise RcError(t.where, f"macro '{t.text}' expands without end")
                if m.body is None:
                    raise RcError(t.where, f"macro '{t.text}' is not usable in a resource script")
                del self.tokens[i]
                expanded = [Token(b.kind, b.text, b.value, t.where) for b in m.body]
                self.tokens[i:i] = list(reversed(expanded))
                i = len(self.tokens) - 1 - seen
                continue
            if m is not None:
                raise RcError(t.where, f"function-like macro '{t.text}' is not supported here")
            seen += 1
            i -= 1

    def peek(self, n=0):
        self._fill(n + 1)
        index = len(self.tokens) - 1 - n
        return self.tokens[index] if index >= 0 else None

    def peekRaw(self):
        return self.tokens[-1] if self.tokens else None

    def nextRaw(self):
        return self._take() if self.tokens else None

    def next(self, what="a token"):
        t = self.peek()
        if t is None:
            raise RcError(self.lastWhere(), f"unexpected end of script, expected {what}")
        return self._take()

    def _take(self):
        t = self.tokens.pop()
        self.lastTaken = t.where
        return t

    def lastWhere(self):
        return self.lastTaken

    def isOp(self, op, n=0):
        t = self.peek(n)
        return t is not None and t.kind == "op" and t.text == op

    def isWord(self, *words):
        t = self.peek()
        return t is not None and t.kind == "ident" and t.text.upper() in words

    def acceptOp(self, op):
        if self.isOp(op):
            self._take()
            return True
        return False

    def acceptWord(self, word):
        if self.isWord(word):
            self._take()
            return True
        return False

    def expectOp(self, op):
        t = self.next(f"'{op}'")
        if t.kind != "op" or t.text != op:
            raise RcError(t.where, f"expected '{op}', found '{t.text}'")

    def comma(self):
        self.acceptOp(",")


class Expressions:
    """C integer expressions over the stream; undefined names are errors
    except in #if, where they are 0."""

    # Binary operators from the loosest to the tightest binding.
    BINARY = [["||"], ["&&"], ["|"], ["^"], ["&"], ["==", "!="], ["<", ">", "<=", ">="],
              ["<<", ">>"], ["+", "-"], ["*", "/", "%"]]
    LEVEL = {op: level for level, ops in enumerate(BINARY) for op in ops}
    MAX_NESTING = 200  # parentheses and unary operators, well within Python's recursion limit

    def __init__(self, stream, undefinedIsZero=False):
        self.s = stream
        self.undefinedIsZero = undefinedIsZero
        self.nesting = 0

    def parse(self, level=0):
        """An expression of operators binding at least as tightly as level."""
        value = self.unary()
        while True:
            t = self.s.peek()
            if t is None or t.kind != "op" or self.LEVEL.get(t.text, -1) < level:
                return value
            self.s.next()
            right = self.parse(self.LEVEL[t.text] + 1)
            value = self.apply(t, value, right)

    def parseWhole(self):
        """An expression that must use every token (an #if condition)."""
        value = self.parse()
        t = self.s.peek()
        if t is not None:
            raise RcError(t.where, f"unexpected '{t.text}' after the expression")
        return value

    @staticmethod
    def apply(t, a, b):
        op = t.text
        if op in ("/", "%") and b == 0:
            raise RcError(t.where, "division by zero")
        if op in ("<<", ">>") and not 0 <= b < 32:
            raise RcError(t.where, f"shift count {b} is out of range")
        if op in ("/", "%"):
            # C division truncates toward zero.
            quotient = abs(a) // abs(b) * (1 if (a < 0) == (b < 0) else -1)
            return quotient if op == "/" else a - b * quotient
        return {"||": lambda: int(bool(a) or bool(b)), "&&": lambda: int(bool(a) and bool(b)),
                "|": lambda: a | b, "^": lambda: a ^ b, "&": lambda: a & b,
                "==": lambda: int(a == b), "!=": lambda: int(a != b), "<": lambda: int(a < b),
                ">": lambda: int(a > b), "<=": lambda: int(a <= b), ">=": lambda: int(a >= b),
                "<<": lambda: (a << b) & 0xFFFFFFFF, ">>": lambda: (a & 0xFFFFFFFF) >> b,
                "+": lambda: a + b, "-": lambda: a - b, "*": lambda: a * b}[op]()

    def unary(self):
        t = self.s.next("an expression")
        self.nesting += 1
        try:
            if self.nesting > self.MAX_NESTING:
                raise RcError(t.where, "expression nests too deeply")
            return self._unary(t)
        finally:
            self.nesting -= 1

    def _unary(self, t):
        if t.kind == "op" and t.text == "-":
            return -self.unary()
        if t.kind == "op" and t.text == "+":
            return self.unary()
        if t.kind == "op" and t.text == "~":
            return ~self.unary() & 0xFFFFFFFF
        if t.kind == "op" and t.text == "!":
            return int(not self.unary())
        if t.kind == "number":
            return t.value
        if t.kind == "op" and t.text == "(":
            if self.isCast():
                while not self.s.isOp(")"):
                    self.s.next()
                self.s.next()
                return self.unary()
            value = self.parse()
            self.s.expectOp(")")
            return value
        if t.kind == "ident" and self.undefinedIsZero:
            return 0
        raise RcError(t.where, f"expected a number, found '{t.text}'")

    def isCast(self):
        # "(DWORD)x", "(unsigned int)x": a parenthesised list of plain names.
        n = 0
        while True:
            t = self.s.peek(n)
            if t is None or t.kind != "ident":
                break
            n += 1
        if n == 0 or not self.s.isOp(")", n):
            return False
        after = self.s.peek(n + 1)
        return after is not None and (after.kind in ("number", "ident") or after.text in ("(", "~", "-", "!"))

    def style(self, base):
        """A style field: terms joined by '|', where 'NOT x' clears bits."""
        value = base
        while True:
            if self.s.acceptWord("NOT"):
                value &= ~self.parse(4) & 0xFFFFFFFF
            else:
                value |= self.parse(3) & 0xFFFFFFFF
            if not self.s.acceptOp("|"):
                return value & 0xFFFFFFFF


class Parser:
    def __init__(self, tokens, macros, findFile):
        self.s = Stream(tokens, macros)
        self.macros = macros
        self.e = Expressions(self.s)
        self.findFile = findFile
        self.resources = []  # dicts: type, name, kind-specific fields, where

    def number(self):
        return self.e.parse()

    def nameOrOrdinal(self):
        """A resource name: an undefined identifier or a string is a name
        (upper-cased, as names compare without case), anything else a number."""
        t = self.s.peekRaw()
        if t is None:
            raise RcError(self.s.lastWhere(), "unexpected end of script, expected a name")
        if t.kind == "ident" and t.text not in self.macros:
            self.s.nextRaw()
            return t.text.upper()
        if t.kind == "string":
            self.s.nextRaw()
            return t.value.upper()
        return self.number() & 0xFFFF

    def string(self, what="a string"):
        t = self.s.next(what)
        if t.kind != "string":
            raise RcError(t.where, f"expected {what}, found '{t.text}'")
        text = t.value
        while self.s.peek() is not None and self.s.peek().kind == "string":
            text += self.s.next().value
        return text

    def begin(self):
        t = self.s.next("BEGIN")
        if not ((t.kind == "ident" and t.text.upper() == "BEGIN") or t.text == "{"):
            raise RcError(t.where, f"expected BEGIN, found '{t.text}'")

    def atEnd(self):
        t = self.s.peek()
        if t is None:
            raise RcError(self.s.lastWhere(), "missing END")
        if (t.kind == "ident" and t.text.upper() == "END") or t.text == "}":
            self.s.next()
            return True
        return False

    def add(self, resource, where):
        for r in self.resources:
            if r["type"] == resource["type"] and r["name"] == resource["name"] and r["type"] != "STRINGTABLE":
                raise RcError(where, f"duplicate {resource['type']} resource {resource['name']!r}")
        resource["where"] = where
        self.resources.append(resource)

    def run(self):
        while self.s.peek() is not None:
            t = self.s.peekRaw()
            word = t.text.upper() if t.kind == "ident" else None
            if word == "STRINGTABLE":
                self.s.nextRaw()
                self.stringTable(t.where)
            elif word == "LANGUAGE":
                self.s.nextRaw()
                self.number()
                self.s.comma()
                self.number()
            else:
                name = self.nameOrOrdinal()
                typeToken = self.s.peekRaw()
                if typeToken is None:
                    raise RcError(t.where, "resource type missing")
                self.resource(name, typeToken, t.where)
        return self.resources

    def resource(self, name, typeToken, where):
        word = typeToken.text.upper() if typeToken.kind == "ident" else None
        if word in ("DIALOG", "DIALOGEX"):
            self.s.nextRaw()
            self.dialog(name, word == "DIALOGEX", where)
        elif word in ("MENU", "MENUEX"):
            self.s.nextRaw()
            self.skipOptions()
            self.add({"type": word, "name": name, "items": self.menuItems(word == "MENUEX")}, where)
        elif word == "ACCELERATORS":
            self.s.nextRaw()
            self.skipOptions()
            self.add({"type": word, "name": name, "entries": self.accelerators()}, where)
        elif word in SKIPPED_TYPES:
            self.s.nextRaw()
            self.skipBlock()
        else:
            kind = word if word in FILE_TYPES else self.nameOrOrdinal()
            if word in FILE_TYPES:
                self.s.nextRaw()
            self.skipOptions()
            t = self.s.peek()
            if t is not None and t.kind == "string":
                path = self.findFile(self.string("a file name"), where)
                self.add({"type": "FILE", "kind": kind, "name": name, "path": path}, where)
            else:
                self.add({"type": "FILE", "kind": kind, "name": name, "data": self.rawData()}, where)

    def skipOptions(self):
        while self.isMemoryOption():
            self.s.next()
        while self.s.isWord("LANGUAGE", "CHARACTERISTICS", "VERSION"):
            language = self.s.next().text.upper() == "LANGUAGE"
            self.number()
            if language:
                self.s.comma()
                self.number()

    def isMemoryOption(self):
        t = self.s.peekRaw()
        return t is not None and t.kind == "ident" and t.text.upper() in MEMORY_OPTIONS

    def skipBlock(self):
        while not (self.s.isWord("BEGIN") or self.s.isOp("{")):
            self.s.next("BEGIN")
        depth = 0
        while True:
            t = self.s.next("END")
            if t.text.upper() == "BEGIN" or t.text == "{":
                depth += 1
            elif t.text.upper() == "END" or t.text == "}":
                depth -= 1
                if depth == 0:
                    return

    def rawData(self):
        """BEGIN numbers and strings END: numbers are WORDs (DWORDs with L),
        strings their bytes without a terminator."""
        self.begin()
        data = bytearray()
        while not self.atEnd():
            t = self.s.peek()
            if t.kind == "string":
                self.s.next()
                data += rcbinary.utf16(t.value) if t.text.startswith("L") else t.value.encode("cp1252", errors="replace")
            else:
                wide = t.kind == "number" and t.text.upper().endswith("L")
                value = self.number() & (0xFFFFFFFF if wide else 0xFFFF)
                data += value.to_bytes(4 if wide else 2, "little")
            self.s.comma()
        return bytes(data)

    # --- string tables -------------------------------------------------
    def stringTable(self, where):
        self.skipOptions()
        self.begin()
        while not self.atEnd():
            t = self.s.peek()
            sid = self.number() & 0xFFFF
            self.s.comma()
            text = self.string("the string's text")
            for r in self.resources:
                if r["type"] == "STRINGTABLE" and r["id"] == sid:
                    raise RcError(t.where, f"duplicate string id {sid}")
            self.resources.append({"type": "STRINGTABLE", "name": sid, "id": sid, "text": text, "where": t.where})

    # --- dialogs -------------------------------------------------------
    def dialog(self, name, extended, where):
        self.skipOptions()
        d = {"type": "DIALOGEX" if extended else "DIALOG", "name": name, "extended": extended,
             "helpId": 0, "style": WS_POPUP | WS_BORDER | WS_SYSMENU, "exStyle": 0,
             "caption": "", "font": None, "menu": None, "className": None, "controls": []}
        d["x"] = self.number(); self.s.comma()
        d["y"] = self.number(); self.s.comma()
        d["cx"] = self.number(); self.s.comma()
        d["cy"] = self.number()
        if extended and self.s.acceptOp(","):
            d["helpId"] = self.number()
        captioned = False
        while not (self.s.isWord("BEGIN") or self.s.isOp("{")):
            t = self.s.next("BEGIN")
            word = t.text.upper() if t.kind == "ident" else ""
            if word == "STYLE":
                d["style"] = self.e.style(0)
            elif word == "EXSTYLE":
                d["exStyle"] = self.e.style(0)
            elif word == "CAPTION":
                d["caption"] = self.string("the caption")
                captioned = True
            elif word == "FONT":
                size = self.number(); self.s.comma()
                face = self.string("the font's face name")
                font = {"size": size, "face": face, "weight": 0, "italic": 0, "charset": 1}
                if self.s.acceptOp(","):
                    font["weight"] = self.number()
                    if self.s.acceptOp(","):
                        font["italic"] = self.number()
                        if self.s.acceptOp(","):
                            font["charset"] = self.number()
                d["font"] = font
            elif word == "MENU":
                d["menu"] = self.nameOrOrdinal()
            elif word == "CLASS":
                d["className"] = self.nameOrOrdinal()
            elif word == "LANGUAGE":
                self.number(); self.s.comma(); self.number()
            elif word in ("CHARACTERISTICS", "VERSION"):
                self.number()
            else:
                raise RcError(t.where, f"unknown dialog statement '{t.text}'")
        if captioned:
            d["style"] |= WS_CAPTION
        if d["font"] is not None:
            d["style"] |= DS_SETFONT
        self.begin()
        while not self.atEnd():
            d["controls"].append(self.control(extended))
        self.add(d, where)

    def controlText(self):
        t = self.s.peek()
        if t is not None and t.kind == "string":
            return self.string()
        return self.number() & 0xFFFF

    def control(self, extended):
        t = self.s.next("a control statement")
        word = t.text.upper() if t.kind == "ident" else ""
        c = {"helpId": 0, "exStyle": 0, "data": b"", "where": t.where}
        if word == "CONTROL":
            c["text"] = self.controlText(); self.s.comma()
            c["id"] = self.number(); self.s.comma()
            ct = self.s.peekRaw()
            if ct is not None and ct.kind == "ident" and ct.text.upper() in CLASS_ORDINALS and ct.text not in self.macros:
                self.s.nextRaw()
                c["className"] = CLASS_ORDINALS[ct.text.upper()]
            else:
                name = self.string("a class name")
                c["className"] = CLASS_ORDINALS.get(name.upper(), name)
            self.s.comma()
            c["style"] = self.e.style(WS_CHILD | WS_VISIBLE); self.s.comma()
            self.position(c)
            self.trailing(c, extended, style=False)
        elif word == "ICON":
            c["className"] = 0x82
            c["text"] = self.iconName(); self.s.comma()
            c["id"] = self.number(); self.s.comma()
            c["x"] = self.number(); self.s.comma()
            c["y"] = self.number()
            c["cx"] = c["cy"] = 0
            c["style"] = WS_CHILD | WS_VISIBLE | 0x3
            if self.s.acceptOp(","):
                c["cx"] = self.number(); self.s.comma()
                c["cy"] = self.number()
                self.trailing(c, extended, style=True)
        elif word in CONTROL_STATEMENTS:
            className, style, hasText = CONTROL_STATEMENTS[word]
            c["className"] = className
            c["text"] = ""
            if hasText:
                c["text"] = self.controlText(); self.s.comma()
            c["id"] = self.number(); self.s.comma()
            self.position(c)
            c["style"] = WS_CHILD | WS_VISIBLE | style
            if word == "COMBOBOX" and self.s.isOp(","):
                # A given style names the combo box's type itself: CBS_SIMPLE
                # holds only when none is given.
                c["style"] &= ~0x3
            self.trailing(c, extended, style=True)
        else:
            raise RcError(t.where, f"unknown control statement '{t.text}'")
        if self.s.isWord("BEGIN") or self.s.isOp("{"):
            c["data"] = self.rawData()
        return c

    def iconName(self):
        t = self.s.peekRaw()
        if t is not None and t.kind == "ident" and t.text not in self.macros:
            self.s.nextRaw()
            return t.text.upper()
        return self.controlText()

    def position(self, c):
        c["x"] = self.number(); self.s.comma()
        c["y"] = self.number(); self.s.comma()
        c["cx"] = self.number(); self.s.comma()
        c["cy"] = self.number()

    def trailing(self, c, extended, style):
        if style and self.s.acceptOp(","):
            c["style"] = self.e.style(c["style"])
        if self.s.acceptOp(","):
            c["exStyle"] = self.e.style(0)
            if extended and self.s.acceptOp(","):
                c["helpId"] = self.number()

    # --- menus ---------------------------------------------------------
    def optionalNumber(self):
        """An optional MENUEX field: empty before a comma or the item's end."""
        t = self.s.peek()
        if t is None or t.text == "," or t.kind == "string" or self.s.isWord("MENUITEM", "POPUP", "END", "BEGIN") \
                or t.text in ("{", "}"):
            return 0
        return self.e.style(0)

    def menuItems(self, extended):
        self.begin()
        items = []
        while not self.atEnd():
            t = self.s.next("MENUITEM or POPUP")
            word = t.text.upper() if t.kind == "ident" else ""
            item = {"popup": word == "POPUP", "id": 0, "flags": 0, "type": 0, "state": 0, "helpId": 0,
                    "text": "", "children": [], "where": t.where}
            if word == "MENUITEM" and self.s.acceptWord("SEPARATOR"):
                item["separator"] = True
                item["type"] = 0x800
                items.append(item)
                continue
            if word not in ("MENUITEM", "POPUP"):
                raise RcError(t.where, f"expected MENUITEM or POPUP, found '{t.text}'")
            item["text"] = self.string("the item's text")
            if extended:
                fields = ["id", "type", "state", "helpId"] if item["popup"] else ["id", "type", "state"]
                for field in fields:
                    if not self.s.acceptOp(","):
                        break
                    item[field] = self.optionalNumber()
            else:
                if not item["popup"]:
                    self.s.comma()
                    item["id"] = self.number()
                while self.s.acceptOp(",") or self.s.isWord(*MENU_OPTIONS):
                    if self.s.isWord(*MENU_OPTIONS):
                        item["flags"] |= MENU_OPTIONS[self.s.next().text.upper()]
            if item["popup"]:
                item["children"] = self.menuItems(extended)
            items.append(item)
        return items

    # --- accelerators --------------------------------------------------
    def accelerators(self):
        self.begin()
        entries = []
        while not self.atEnd():
            t = self.s.peek()
            key = None
            text = None
            if t.kind == "string":
                text = self.string()
            else:
                key = self.number() & 0xFFFF
            self.s.comma()
            command = self.number() & 0xFFFF
            flags = 0
            ascii = False
            while self.s.acceptOp(",") or self.s.isWord(*ACCEL_OPTIONS):
                if self.s.isWord(*ACCEL_OPTIONS):
                    word = self.s.next().text.upper()
                    flags |= ACCEL_OPTIONS[word]
                    ascii = ascii or word == "ASCII"
            if text is not None:
                if len(text) == 2 and text[0] == "^":
                    if flags & 0x1:
                        raise RcError(t.where, "a '^' accelerator cannot be VIRTKEY")
                    if not "A" <= text[1].upper() <= "Z":
                        raise RcError(t.where, f"bad accelerator key \"{text}\": '^' takes a letter")
                    key = ord(text[1].upper()) - 0x40
                elif len(text) == 1 and ord(text) <= 0xFFFF:
                    upper = text.upper()  # a virtual key is the letter's capital, when it has one
                    key = ord(upper) if flags & 0x1 and len(upper) == 1 and ord(upper) <= 0xFFFF else ord(text)
                else:
                    raise RcError(t.where, f"bad accelerator key \"{text}\"")
            entries.append({"key": key, "command": command, "flags": flags})
        return entries
