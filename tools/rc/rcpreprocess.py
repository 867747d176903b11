# Preprocessor and tokenizer of resource scripts: #include, #define, #if and
# friends, comments, and tokens with their file and line for error messages.
import os
import re


class RcError(Exception):
    def __init__(self, where, message):
        super().__init__(f"{where}: error: {message}" if where else f"error: {message}")


class Token:
    __slots__ = ("kind", "text", "value", "where")

    def __init__(self, kind, text, value, where):
        self.kind = kind      # 'ident', 'number', 'string', 'op'
        self.text = text
        self.value = value    # int for numbers, str for strings
        self.where = where

    def upper(self):
        return self.text.upper() if self.kind == "ident" else None

    def __repr__(self):
        return f"Token({self.kind}, {self.text!r})"


_TOKEN = re.compile(r"""
    (?P<space>\s+)
  | (?P<string>L?"(?:[^"\\\n]|\\.|"")*")
  | (?P<number>0[xX][0-9A-Fa-f]+[uUlL]*|[0-9]+[uUlL]*)
  | (?P<ident>[A-Za-z_][A-Za-z0-9_]*)
  | (?P<op><<|>>|&&|\|\||==|!=|<=|>=|[,|&^~()+\-*/%!{}<>])
""", re.VERBOSE)

_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "a": "\a", "b": "\b", "f": "\f",
            "v": "\v", "\\": "\\", "\"": "\"", "'": "'", "?": "?"}


def decodeString(text, where):
    body = text[2:-1] if text.startswith("L") else text[1:-1]
    out = []
    i = 0
    while i < len(body):
        c = body[i]
        if c == '"' and i + 1 < len(body) and body[i + 1] == '"':
            out.append('"')
            i += 2
        elif c == "\\" and i + 1 < len(body):
            n = body[i + 1]
            if n in _ESCAPES:
                out.append(_ESCAPES[n])
                i += 2
            elif n in "xX":
                m = re.match(r"[0-9A-Fa-f]{1,4}", body[i + 2:])
                if not m:
                    raise RcError(where, "bad \\x escape in string")
                out.append(chr(int(m.group(0), 16)))
                i += 2 + len(m.group(0))
            elif n in "01234567":
                m = re.match(r"[0-7]{1,3}", body[i + 1:])
                out.append(chr(int(m.group(0), 8)))
                i += 1 + len(m.group(0))
            else:
                out.append(n)
                i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def tokenize(text, where):
    tokens = []
    pos = 0
    while pos < len(text):
        m = _TOKEN.match(text, pos)
        if not m:
            raise RcError(where, f"unexpected character {text[pos]!r}")
        pos = m.end()
        kind = m.lastgroup
        s = m.group(kind)
        if kind == "space":
            continue
        if kind == "number":
            digits = s.rstrip("uUlL")
            tokens.append(Token(kind, s, int(digits, 16 if digits[:2] in ("0x", "0X") else 10), where))
        elif kind == "string":
            tokens.append(Token(kind, s, decodeString(s, where), where))
        else:
            tokens.append(Token(kind, s, None, where))
    return tokens


def stripComments(text, state):
    """Removes // and /* */ comments from one logical line; state carries an
    open block comment to the next line."""
    out = []
    i = 0
    inString = False
    while i < len(text):
        if state["block"]:
            end = text.find("*/", i)
            if end < 0:
                return "".join(out)
            state["block"] = False
            i = end + 2
            out.append(" ")
            continue
        c = text[i]
        if inString:
            out.append(c)
            if c == "\\" and i + 1 < len(text):
                out.append(text[i + 1])
                i += 1
            elif c == '"':
                inString = False
        elif c == '"':
            inString = True
            out.append(c)
        elif text.startswith("//", i):
            break
        elif text.startswith("/*", i):
            state["block"] = True
            i += 2
            continue
        else:
            out.append(c)
        i += 1
    return "".join(out)


class Macro:
    def __init__(self, name, params, body, where):
        self.name = name
        self.params = params  # None for object-like macros
        self.body = body
        self.where = where


class Preprocessor:
    """Turns a script and the files it includes into one token list. Files
    other than resource scripts (headers) contribute only their directives."""

    SCRIPT_SUFFIXES = (".rc", ".rc2", ".dlg")

    def __init__(self, includeDirs, defines):
        self.includeDirs = includeDirs
        self.macros = {}
        self.dependencies = []
        self.evaluator = None  # set by the parser: evaluates #if expressions
        self.pragmaOnce = set()
        for name, value in defines.items():
            self.macros[name] = Macro(name, None, tokenize(value, "<command line>"), "<command line>")

    def run(self, path):
        tokens = []
        self._file(os.path.abspath(path), tokens, 0)
        return tokens

    def findInclude(self, name, fromDir, angled, where):
        name = name.replace("\\", "/")
        candidates = ([] if angled else [fromDir]) + self.includeDirs
        for d in candidates:
            p = os.path.join(d, name)
            if os.path.isfile(p):
                return os.path.abspath(p)
        raise RcError(where, f"cannot find include file '{name}'")

    def findFile(self, name, fromDir, where):
        return self.findInclude(name, fromDir, False, where)

    def _file(self, path, tokens, depth, where=None):
        if depth > 32:
            raise RcError(where or path, "includes nest too deeply")
        if path in self.pragmaOnce:
            return
        if path not in self.dependencies:
            self.dependencies.append(path)
        isScript = path.lower().endswith(self.SCRIPT_SUFFIXES)
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                lines = f.read().split("\n")
        except OSError as err:
            raise RcError(path, f"cannot read the file: {err.strerror}")
        state = {"block": False}
        # Each conditional level: [taking now, some branch already taken, parent taking, where it began]
        conditions = []
        lineNo = 0
        while lineNo < len(lines):
            start = lineNo
            text = lines[lineNo].rstrip("\r")
            while text.endswith("\\") and lineNo + 1 < len(lines):
                lineNo += 1
                text = text[:-1] + lines[lineNo].rstrip("\r")
            lineNo += 1
            where = f"{path}:{start + 1}"
            text = stripComments(text, state)
            stripped = text.strip()
            active = all(c[0] for c in conditions)
            if stripped.startswith("#"):
                self._directive(stripped[1:].strip(), where, path, tokens, depth, conditions, active)
            elif active and isScript and stripped:
                tokens.extend(tokenize(text, where))
        if conditions:
            raise RcError(conditions[-1][3], "#if without #endif")

    def _directive(self, text, where, path, tokens, depth, conditions, active):
        m = re.match(r"([A-Za-z_]+)\s*(.*)", text)
        if not m:
            return
        word, rest = m.group(1), m.group(2).strip()
        if word in ("if", "ifdef", "ifndef"):
            if not active:
                conditions.append([False, True, False, where])
                return
            if word == "if":
                value = self._condition(rest, where)
            else:
                value = (rest.split()[0] in self.macros) if rest else False
                if word == "ifndef":
                    value = not value
            conditions.append([value, value, True, where])
            return
        if word in ("elif", "else", "endif"):
            if not conditions:
                raise RcError(where, f"#{word} without #if")
            level = conditions[-1]
            if word == "endif":
                conditions.pop()
            elif word == "else":
                level[0] = level[2] and not level[1]
                level[1] = True
            else:
                take = level[2] and not level[1] and self._condition(rest, where)
                level[0] = take
                level[1] = level[1] or take
            return
        if not active:
            return
        if word == "include":
            m2 = re.match(r'"([^"]+)"|<([^>]+)>', rest)
            if not m2:
                raise RcError(where, "bad #include")
            name = m2.group(1) or m2.group(2)
            angled = m2.group(2) is not None
            try:
                target = self.findInclude(name, os.path.dirname(path), angled, where)
            except RcError:
                if angled:
                    return  # a C library header: it defines nothing a script uses
                raise
            self._file(target, tokens, depth + 1, where)
        elif word == "define":
            m2 = re.match(r"([A-Za-z_][A-Za-z0-9_]*)(\(([^)]*)\))?\s*(.*)", rest)
            if not m2:
                raise RcError(where, "bad #define")
            params = None
            if m2.group(2):
                params = [p.strip() for p in m2.group(3).split(",") if p.strip()]
            try:
                body = tokenize(m2.group(4), where)
            except RcError:
                body = None  # not an expression rc can use; fine unless used
            self.macros[m2.group(1)] = Macro(m2.group(1), params, body, where)
        elif word == "undef":
            self.macros.pop(rest.split()[0] if rest else "", None)
        elif word == "pragma":
            if rest.strip() == "once":
                self.pragmaOnce.add(path)
        elif word == "error":
            raise RcError(where, f"#error {rest}")
        # #line, #pragma code_page and the rest change nothing here.

    def _condition(self, text, where):
        tokens = tokenize(text, where)
        resolved = []
        i = 0
        while i < len(tokens):
            t = tokens[i]
            if t.kind == "ident" and t.text == "defined":
                parenthesised = i + 1 < len(tokens) and tokens[i + 1].text == "("
                nameAt = i + 2 if parenthesised else i + 1
                if nameAt >= len(tokens) or tokens[nameAt].kind != "ident" or (
                        parenthesised and (nameAt + 1 >= len(tokens) or tokens[nameAt + 1].text != ")")):
                    raise RcError(where, "'defined' needs a macro name")
                name = tokens[nameAt].text
                i = nameAt + (2 if parenthesised else 1)
                resolved.append(Token("number", "1" if name in self.macros else "0",
                                      1 if name in self.macros else 0, where))
                continue
            resolved.append(t)
            i += 1
        return self.evaluator(resolved, where, undefinedIsZero=True) != 0
