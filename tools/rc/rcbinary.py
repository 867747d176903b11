# Encoders from parsed resources to the binary forms Win32 keeps in a module:
# dialog templates, menu templates, accelerator tables, string blocks, DIBs
# and icon and cursor groups.
import struct

from rcpreprocess import RcError

RT_CURSOR, RT_BITMAP, RT_ICON, RT_MENU, RT_DIALOG, RT_STRING = 1, 2, 3, 4, 5, 6
RT_FONT, RT_ACCELERATOR, RT_RCDATA, RT_MESSAGETABLE = 8, 9, 10, 11
RT_GROUP_CURSOR, RT_GROUP_ICON, RT_HTML = 12, 14, 23
FILE_TYPE_IDS = {"BITMAP": RT_BITMAP, "RCDATA": RT_RCDATA, "HTML": RT_HTML, "FONT": RT_FONT,
                 "MESSAGETABLE": RT_MESSAGETABLE}


def utf16(text):
    # A lone surrogate from a \x escape is kept as the code unit it names.
    return text.encode("utf-16-le", errors="surrogatepass")


def wide(text):
    return utf16(text) + b"\0\0"


def count16(value, what, where):
    """A count that the binary form keeps in 16 bits."""
    if value > 0xFFFF:
        raise RcError(where, f"{what} is too long ({value}; at most 65535)")
    return value


def nameOrOrdinal(value):
    if value is None:
        return b"\0\0"
    if isinstance(value, int):
        return struct.pack("<HH", 0xFFFF, value & 0xFFFF)
    return wide(value)


def align4(data):
    while len(data) % 4:
        data.append(0)


def short(v):
    return struct.pack("<h", ((v + 0x8000) & 0xFFFF) - 0x8000)


def dialog(d):
    out = bytearray()
    count = count16(len(d["controls"]), "the dialog's control list", d["where"])
    rect = b"".join(short(d[k]) for k in ("x", "y", "cx", "cy"))
    if d["extended"]:
        out += struct.pack("<HHIII", 1, 0xFFFF, d["helpId"] & 0xFFFFFFFF, d["exStyle"], d["style"])
        out += struct.pack("<H", count) + rect
    else:
        out += struct.pack("<IIH", d["style"], d["exStyle"], count) + rect
    out += nameOrOrdinal(d["menu"]) + nameOrOrdinal(d["className"]) + wide(d["caption"])
    if d["font"] is not None:
        f = d["font"]
        out += struct.pack("<H", f["size"] & 0xFFFF)
        if d["extended"]:
            out += struct.pack("<HBB", f["weight"] & 0xFFFF, f["italic"] & 0xFF, f["charset"] & 0xFF)
        out += wide(f["face"])
    for c in d["controls"]:
        align4(out)
        rect = b"".join(short(c[k]) for k in ("x", "y", "cx", "cy"))
        if d["extended"]:
            out += struct.pack("<III", c["helpId"] & 0xFFFFFFFF, c["exStyle"], c["style"]) + rect
            out += struct.pack("<I", c["id"] & 0xFFFFFFFF)
        else:
            out += struct.pack("<II", c["style"], c["exStyle"]) + rect + struct.pack("<H", c["id"] & 0xFFFF)
        out += nameOrOrdinal(c["className"]) + nameOrOrdinal(c["text"])
        out += struct.pack("<H", count16(len(c["data"]), "the control's data", c["where"])) + c["data"]
    return bytes(out)


MF_GRAYED, MF_POPUP, MF_END, MF_SEPARATOR = 0x1, 0x10, 0x80, 0x800


def menu(items):
    out = bytearray(struct.pack("<HH", 0, 0))

    def emit(level):
        for i, item in enumerate(level):
            flags = item["flags"] | (MF_END if i == len(level) - 1 else 0)
            if item.get("separator"):
                flags |= MF_SEPARATOR
            if item["popup"]:
                out.extend(struct.pack("<H", flags | MF_POPUP) + wide(item["text"]))
                if not item["children"]:
                    raise RcError(item["where"], f"popup \"{item['text']}\" has no items")
                emit(item["children"])
            else:
                out.extend(struct.pack("<HH", flags, item["id"] & 0xFFFF) + wide(item["text"]))
    emit(items)
    return bytes(out)


def menuEx(items):
    out = bytearray(struct.pack("<HHI", 1, 4, 0))

    def emit(level):
        for i, item in enumerate(level):
            resInfo = (0x80 if i == len(level) - 1 else 0) | (0x01 if item["popup"] else 0)
            out.extend(struct.pack("<IIIH", item["type"] & 0xFFFFFFFF, item["state"] & 0xFFFFFFFF,
                                   item["id"] & 0xFFFFFFFF, resInfo))
            out.extend(wide(item["text"]))
            align4(out)
            if item["popup"]:
                out.extend(struct.pack("<I", item["helpId"] & 0xFFFFFFFF))
                emit(item["children"])
    emit(items)
    return bytes(out)


def accelerators(entries):
    out = bytearray()
    for i, e in enumerate(entries):
        flags = e["flags"] | (0x80 if i == len(entries) - 1 else 0)
        out += struct.pack("<HHHH", flags, e["key"], e["command"], 0)
    return bytes(out)


def stringBlocks(strings):
    """Strings go in blocks of 16: block n+1 holds ids 16n..16n+15, each a
    length-prefixed UTF-16 text without terminator."""
    blocks = {}
    for s in strings:
        blocks.setdefault((s["id"] >> 4) + 1, {})[s["id"] & 15] = (s["text"], s["where"])
    out = []
    for block, texts in sorted(blocks.items()):
        data = bytearray()
        for slot in range(16):
            text, where = texts.get(slot, ("", ""))
            encoded = utf16(text)
            data += struct.pack("<H", count16(len(encoded) // 2, "the string", where)) + encoded
        out.append((block, bytes(data)))
    return out


def bitmap(path, where):
    data = readFile(path, where)
    if len(data) < 14 + 12 or data[:2] != b"BM":
        raise RcError(where, f"'{path}' is not a BMP file")
    return data[14:]


def readFile(path, where):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError as err:
        raise RcError(where, f"cannot read '{path}': {err.strerror}")


def iconImages(path, cursor, where):
    """Splits an .ico or .cur file into its images: (width, height, colours,
    planes, bits, hotspot, image bytes)."""
    data = readFile(path, where)
    if len(data) < 6:
        raise RcError(where, f"'{path}' is too short for an icon file")
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if reserved != 0 or kind != (2 if cursor else 1) or count == 0 or 6 + 16 * count > len(data):
        raise RcError(where, f"'{path}' is not a valid {'cursor' if cursor else 'icon'} file")
    images = []
    for i in range(count):
        w, h, colours, _, planes, bits, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        if offset + size > len(data) or size < 4:
            raise RcError(where, f"'{path}': image {i} lies outside the file")
        image = data[offset:offset + size]
        hotspot = (planes, bits) if cursor else None
        if cursor or bits == 0:
            # The directory's planes and bits are the hotspot (cursors) or
            # missing (some icons): read them from the image's DIB header.
            if len(image) >= 16 and struct.unpack_from("<I", image, 0)[0] >= 40:
                planes, bits = struct.unpack_from("<HH", image, 12)
            else:
                planes, bits = 1, 32
        images.append((w, h, colours, planes, bits, hotspot, image))
    return images
