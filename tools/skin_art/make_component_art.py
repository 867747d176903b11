#!/usr/bin/env python3
"""Writes the bitmaps that the host and the components carry as resources:
the splash and its progress bar (host/res) and the favorites' row images
(components/favorites/res), in the default skin's colours.

Usage: make_component_art.py SOURCE_ROOT

Unlike the default skin, these are compiled into the deliverables from the
source tree, so their output is kept in the repository; run this again after
changing it.
"""

import os
import sys

from canvas import Canvas, mix, text_width
from make_default_skin import ACCENT, EDGE, LIGHT, NAVY_BOTTOM, NAVY_TOP, SELECT, STEEL, STEEL_DARK, TEXT, WHITE

SPLASH_W, SPLASH_H = 187, 71
# Where the splash draws its progress bar: stage x 17 pixels of 7 stages.
PROGRESS_X, PROGRESS_Y, PROGRESS_W, PROGRESS_H = 59, 45, 7 * 17, 8
ROW_ICON = 14
AMBER, AMBER_DARK = (236, 178, 64), (178, 120, 32)


def draw_splash():
    image = Canvas(SPLASH_W, SPLASH_H, EDGE)
    image.round_panel(0, 0, SPLASH_W, SPLASH_H, 8, lambda x, y: mix(NAVY_TOP, NAVY_BOTTOM, y / SPLASH_H),
                      border=EDGE, light=LIGHT)
    word = 'tessivar'
    image.text((SPLASH_W - text_width(word, 2)) // 2, 9, word, TEXT, 2)
    line = 'loading components'
    image.text((SPLASH_W - text_width(line)) // 2, 30, line, mix(TEXT, STEEL, 0.45))
    # Two speech bubbles left of the trough, as the toolbar draws a DCC chat.
    image.round_panel(30, 42, 48, 54, 4, lambda x, y: ACCENT)
    image.round_panel(16, 46, 38, 59, 5, lambda x, y: mix(TEXT, STEEL, y / 13), border=EDGE)
    image.stroke([(21, 58), (19.5, 62.5)], 2, mix(TEXT, STEEL, 0.9))
    # The trough the progress bar grows in.
    image.rect_outline(PROGRESS_X - 1, PROGRESS_Y - 1, PROGRESS_X + PROGRESS_W + 1, PROGRESS_Y + PROGRESS_H + 1, EDGE)
    image.fill(PROGRESS_X, PROGRESS_Y, PROGRESS_X + PROGRESS_W, PROGRESS_Y + PROGRESS_H, (18, 27, 42))
    return image


def draw_progress():
    image = Canvas(PROGRESS_W, PROGRESS_H)
    image.shade(0, 0, PROGRESS_W, PROGRESS_H,
                lambda x, y: mix(mix(ACCENT, WHITE, 0.35), SELECT, y / (PROGRESS_H - 1)))
    for x in range(16, PROGRESS_W, 17):  # a notch between the stages
        image.fill(x, 1, x + 1, PROGRESS_H - 1, mix(SELECT, STEEL_DARK, 0.5))
    return image


def draw_folder():
    """A folder with its tab, on the drawer's black."""
    image = Canvas(ROW_ICON, ROW_ICON)
    image.round_panel(1, 2, 7, 6, 1, lambda x, y: AMBER_DARK)
    image.round_panel(1, 4, 13, 12, 2, lambda x, y: mix(AMBER, AMBER_DARK, y / 8), border=AMBER_DARK)
    image.fill(2, 5, 12, 6, mix(AMBER, WHITE, 0.4))
    return image


def draw_entry():
    """A favourite: a five-pointed star."""
    import math
    image = Canvas(ROW_ICON, ROW_ICON)
    cx, cy = 7, 7.4
    points = []
    for i in range(11):
        radius = 6.2 if i % 2 == 0 else 2.6
        angle = -math.pi / 2 + i * math.pi / 5
        points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    for y in range(ROW_ICON):
        for x in range(ROW_ICON):
            inside = 0
            for sx in (0.25, 0.75):
                for sy in (0.25, 0.75):
                    inside += point_in_polygon(x + sx, y + sy, points)
            if inside:
                image.blend(x, y, mix(ACCENT, WHITE, 0.2 + 0.4 * (1 - y / ROW_ICON)), inside / 4)
    return image


def point_in_polygon(x, y, points):
    inside = False
    for (xa, ya), (xb, yb) in zip(points, points[1:] + points[:1]):
        if (ya > y) != (yb > y) and x < xa + (y - ya) * (xb - xa) / (yb - ya):
            inside = not inside
    return inside


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    root = sys.argv[1]
    outputs = {
        os.path.join(root, 'host', 'res', 'splash.bmp'): draw_splash(),
        os.path.join(root, 'host', 'res', 'progress.bmp'): draw_progress(),
        os.path.join(root, 'components', 'favorites', 'res', 'folder.bmp'): draw_folder(),
        os.path.join(root, 'components', 'favorites', 'res', 'entry.bmp'): draw_entry(),
    }
    for path, image in outputs.items():
        os.makedirs(os.path.dirname(path), exist_ok=True)
        image.save_bmp(path)


if __name__ == '__main__':
    main()
