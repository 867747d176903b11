"""Pixel canvas for the skin artwork: shapes, gradients, pixel glyphs, BMP and WAV output."""

import math
import struct
import wave

Colour = tuple  # (red, green, blue)


def mix(a, b, t):
    """The colour t of the way from a to b."""
    t = max(0.0, min(1.0, t))
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


class Canvas:
    def __init__(self, width, height, fill=(0, 0, 0)):
        self.width = width
        self.height = height
        self.pixels = bytearray(bytes(fill) * (width * height))

    def get(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            i = (y * self.width + x) * 3
            self.pixels[i:i + 3] = bytes(colour)

    def blend(self, x, y, colour, alpha):
        if 0 <= x < self.width and 0 <= y < self.height and alpha > 0:
            self.put(x, y, mix(self.get(x, y), colour, alpha))

    def fill(self, x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                self.put(x, y, colour)

    def shade(self, x0, y0, x1, y1, colour_at):
        """Fills a rectangle with colour_at(x, y), coordinates relative to its corner."""
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                self.put(x, y, colour_at(x - x0, y - y0))

    def vgradient(self, x0, y0, x1, y1, top, bottom):
        span = max(1, y1 - y0 - 1)
        self.shade(x0, y0, x1, y1, lambda x, y: mix(top, bottom, y / span))

    def round_panel(self, x0, y0, x1, y1, radius, colour_at, border=None, light=None):
        """A rounded rectangle, anti-aliased at the corners, with an optional
        one-pixel border and a highlight line inside its top edge."""
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                cover = corner_cover(x - x0, y - y0, x1 - x0, y1 - y0, radius)
                if cover <= 0:
                    continue
                colour = colour_at(x - x0, y - y0)
                if border is not None:
                    inner = corner_cover(x - x0 - 1, y - y0 - 1, x1 - x0 - 2, y1 - y0 - 2, max(0, radius - 1))
                    if inner < 1:
                        colour = mix(border, colour, inner)
                    elif light is not None and y == y0 + 1:
                        colour = mix(colour, light, 0.6)
                self.blend(x, y, colour, cover)

    def rect_outline(self, x0, y0, x1, y1, colour):
        self.fill(x0, y0, x1, y0 + 1, colour)
        self.fill(x0, y1 - 1, x1, y1, colour)
        self.fill(x0, y0, x0 + 1, y1, colour)
        self.fill(x1 - 1, y0, x1, y1, colour)

    def line(self, xa, ya, xb, yb, colour):
        steps = max(abs(xb - xa), abs(yb - ya), 1)
        for i in range(steps + 1):
            self.put(round(xa + (xb - xa) * i / steps), round(ya + (yb - ya) * i / steps), colour)

    def disc(self, cx, cy, radius, colour):
        for y in range(int(cy - radius - 1), int(cy + radius + 2)):
            for x in range(int(cx - radius - 1), int(cx + radius + 2)):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                self.blend(x, y, colour, radius + 0.5 - d)

    def ring(self, cx, cy, radius, thickness, colour):
        for y in range(int(cy - radius - 1), int(cy + radius + 2)):
            for x in range(int(cx - radius - 1), int(cx + radius + 2)):
                d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
                self.blend(x, y, colour, min(radius + 0.5 - d, d - (radius - thickness) + 0.5))

    def stroke(self, points, width, colour):
        """A thick anti-aliased polyline."""
        half = width / 2
        for (xa, ya), (xb, yb) in zip(points, points[1:]):
            for y in range(int(min(ya, yb) - width - 1), int(max(ya, yb) + width + 2)):
                for x in range(int(min(xa, xb) - width - 1), int(max(xa, xb) + width + 2)):
                    px, py = x + 0.5, y + 0.5
                    dx, dy = xb - xa, yb - ya
                    t = 0.0 if dx == dy == 0 else max(0.0, min(1.0, ((px - xa) * dx + (py - ya) * dy) / (dx * dx + dy * dy)))
                    d = math.hypot(px - xa - t * dx, py - ya - t * dy)
                    cover = half + 0.5 - d
                    if cover > 0:
                        self.blend(x, y, colour, cover)

    def pattern(self, x, y, rows, colours):
        """Pixel art: one string per row, each character a key of colours ('.' is clear)."""
        for dy, row in enumerate(rows):
            for dx, key in enumerate(row):
                if key in colours:
                    self.put(x + dx, y + dy, colours[key])

    def text(self, x, y, words, colour, scale=1):
        for ch in words:
            glyph = GLYPHS.get(ch)
            if glyph:
                for gy, row in enumerate(glyph):
                    for gx, key in enumerate(row):
                        if key == '#':
                            self.fill(x + gx * scale, y + gy * scale, x + (gx + 1) * scale, y + (gy + 1) * scale, colour)
            x += (GLYPH_WIDTH + 1) * scale

    def blit(self, source, sx, sy, width, height, dx, dy):
        for y in range(height):
            for x in range(width):
                self.put(dx + x, dy + y, source.get(sx + x, sy + y))

    def save_bmp(self, path):
        """A 24-bit bottom-up BI_RGB bitmap."""
        stride = (self.width * 3 + 3) & ~3
        data = bytearray()
        for y in range(self.height - 1, -1, -1):
            row = self.pixels[y * self.width * 3:(y + 1) * self.width * 3]
            for x in range(self.width):
                data += bytes((row[x * 3 + 2], row[x * 3 + 1], row[x * 3]))
            data += bytes(stride - self.width * 3)
        header = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
        info = struct.pack('<IiiHHIIiiII', 40, self.width, self.height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
        with open(path, 'wb') as out:
            out.write(header + info + data)


def corner_cover(x, y, width, height, radius):
    """How much of pixel (x, y) lies inside a width x height rounded rectangle."""
    if x < 0 or y < 0 or x >= width or y >= height:
        return 0.0
    if radius <= 0:
        return 1.0
    cx = min(max(x + 0.5, radius), width - radius)
    cy = min(max(y + 0.5, radius), height - radius)
    d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
    return max(0.0, min(1.0, radius + 0.5 - d))


def text_width(words, scale=1):
    return len(words) * (GLYPH_WIDTH + 1) * scale - scale


def save_tones(path, notes, rate=22050):
    """A 16-bit mono PCM WAV of (frequency, seconds) notes with soft edges."""
    frames = bytearray()
    for frequency, seconds in notes:
        count = int(rate * seconds)
        for i in range(count):
            envelope = min(1.0, i / (rate * 0.01), (count - i) / (rate * 0.04))
            tone = math.sin(2 * math.pi * frequency * i / rate) + 0.25 * math.sin(4 * math.pi * frequency * i / rate)
            frames += struct.pack('<h', int(9000 * envelope * tone))
    with wave.open(path, 'wb') as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(rate)
        out.writeframes(bytes(frames))


GLYPH_WIDTH = 5
_FONT = """
a ..... ..... .###. ....# .#### #...# .#### .....
b #.... #.... ####. #...# #...# #...# ####. .....
c ..... ..... .#### #.... #.... #.... .#### .....
d ....# ....# .#### #...# #...# #...# .#### .....
e ..... ..... .###. #...# ##### #.... .###. .....
f ..##. .#... ####. .#... .#... .#... .#... .....
g ..... ..... .#### #...# #...# .#### ....# .###.
h #.... #.... ####. #...# #...# #...# #...# .....
i ..#.. ..... .##.. ..#.. ..#.. ..#.. .###. .....
k #.... #.... #..#. #.#.. ##... #.#.. #..#. .....
l .##.. ..#.. ..#.. ..#.. ..#.. ..#.. .###. .....
m ..... ..... ##.#. #.#.# #.#.# #.#.# #.#.# .....
n ..... ..... ####. #...# #...# #...# #...# .....
o ..... ..... .###. #...# #...# #...# .###. .....
p ..... ..... ####. #...# #...# ####. #.... #....
r ..... ..... #.##. ##..# #.... #.... #.... .....
s ..... ..... .#### #.... .###. ....# ####. .....
t .#... .#... ####. .#... .#... .#..# ..##. .....
u ..... ..... #...# #...# #...# #..## .##.# .....
v ..... ..... #...# #...# #...# .#.#. ..#.. .....
y ..... ..... #...# #...# #...# .#### ....# .###.
"""
GLYPHS = {line[0]: line[2:].split() for line in _FONT.strip().splitlines()}
GLYPHS[' '] = ['.....'] * 8
