#!/usr/bin/env python3
"""Writes the default skin: its XML files, desc.txt, bitmaps and sounds.

Usage: make_default_skin.py OUTPUT_DIRECTORY

Every piece is drawn here from shapes, gradients and pixel glyphs, and the
XML that places the pieces is written from the same numbers, so changing a
size in one place keeps the bitmaps and the skin files in step.
"""

import os
import sys

from canvas import Canvas, mix, save_tones, text_width

# A calm dark-blue and steel theme with light text areas.
NAVY_TOP = (56, 80, 114)
NAVY_BOTTOM = (30, 45, 68)
EDGE = (12, 20, 33)
LIGHT = (132, 162, 204)
STEEL = (92, 118, 154)
STEEL_DARK = (60, 82, 112)
TEXT = (224, 233, 245)
PAPER = (238, 242, 248)
INK = (22, 34, 54)
HOVER = (204, 219, 238)
SELECT = (62, 96, 142)
ACCENT = (126, 186, 240)
BODY = (60, 78, 104)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)


class Far:
    """An edge counted from the window's right or bottom edge."""

    def __init__(self, number):
        self.number = number


def edge(tag, value, flag):
    if isinstance(value, Far):
        return f'<{tag} num="{value.number}" {flag}="1"/>'
    return f'<{tag} num="{value}"/>'


def rect(left, top, right, bottom):
    return ('<rect>' + edge('left', left, 'width') + edge('right', right, 'width') +
            edge('top', top, 'height') + edge('bottom', bottom, 'height') + '</rect>')


def source(bitmap, box):
    left, top, right, bottom = box
    return f'<source name="{bitmap}" left="{left}" top="{top}" right="{right}" bottom="{bottom}"/>'


def background(name, bitmap, box, destination):
    return f'<background name="{name}">{source(bitmap, box)}{rect(*destination)}</background>'


def whole():
    return rect(0, 0, Far(0), Far(0))


def roundrect(corner, destination=None, combine='or'):
    return (f'<region type="roundrect" combinetype="{combine}">{destination or whole()}'
            f'<extra name="widthellipse" value="{corner}"/><extra name="heightellipse" value="{corner}"/></region>')


def colour(tag, rgb, name=None):
    named = f' name="{name}"' if name else ''
    return f'<{tag}{named} red="{rgb[0]}" green="{rgb[1]}" blue="{rgb[2]}"/>'


def skin_file(root, body):
    return (f'<?xml version="1.0" encoding="UTF-8"?>\n<{root}>\n'
            '<skindesc name="Default" author="Tessivar" email="" webpage=""/>\n' + body + f'\n</{root}>\n')


def icontrol(name, control, destination, visible=1):
    return f'<icontrol name="{name}" source="{control}" visible="{visible}">{rect(*destination)}</icontrol>'


def frame_pieces(bitmap, width, height, top, bottom, side, corner_width, lower_corner_width, upper_right_width=None,
                 lower_left_rise=0):
    """The eight frame backgrounds cut from a frame drawn at width x height:
    corners once, tiles of 16 pixels between them. The upper right corner
    may be narrower than the upper left one, which holds the title, and the
    lower left corner may rise above the lower band (a pedestal drawn into
    the frame)."""
    middle_top, middle_bottom = top, height - bottom
    right = upper_right_width or corner_width
    pieces = [
        ('upperleft', (0, 0, corner_width, top), (0, 0, corner_width, top)),
        ('upper', (corner_width, 0, corner_width + 16, top), (corner_width, 0, Far(right), top)),
        ('upperright', (width - right, 0, width, top), (Far(right), 0, Far(0), top)),
        ('left', (0, middle_top, side, middle_top + 16), (0, top, side, Far(bottom))),
        ('right', (width - side, middle_top, width, middle_top + 16), (Far(side), top, Far(0), Far(bottom))),
        ('lowerleft', (0, middle_bottom - lower_left_rise, lower_corner_width, height),
         (0, Far(bottom + lower_left_rise), lower_corner_width, Far(0))),
        ('lower', (lower_corner_width, middle_bottom, lower_corner_width + 16, height),
         (lower_corner_width, Far(bottom), Far(lower_corner_width), Far(0))),
        ('lowerright', (width - lower_corner_width, middle_bottom, width, height),
         (Far(lower_corner_width), Far(bottom), Far(0), Far(0))),
    ]
    return '\n'.join(background(name, bitmap, box, dest) for name, box, dest in pieces)


def band(y, top, height):
    """The frame colour at row y of a band that starts at 'top'."""
    return mix(NAVY_TOP, NAVY_BOTTOM, (y - top) / max(1, height - 1))


def draw_frame(width, height, top, bottom, side, radius, title=None):
    """A window frame: gradient bands round an inset hole where the content goes."""
    image = Canvas(width, height, EDGE)

    def shade(x, y):
        if y < top:
            return band(y, 0, top)
        if y >= height - bottom:
            return band(y, height - bottom, bottom)
        return NAVY_BOTTOM

    image.round_panel(0, 0, width, height, radius, shade, border=EDGE, light=LIGHT)
    image.rect_outline(side - 1, top - 1, width - side + 1, height - bottom + 1, EDGE)
    image.fill(side, top, width - side, height - bottom, BODY)
    if title:
        image.text(10, (top - 8) // 2 + 1, title, TEXT)
    return image


# ---------------------------------------------------------------- widgets

def arrow(image, x, y, pointing_up, colour):
    for row in range(4):
        span = row if pointing_up else 3 - row
        image.fill(x + 6 - span, y + 5 + row, x + 8 + span, y + 6 + row, colour)


def small_button(image, x, y, width, height, state, radius=4):
    """A rounded steel button; state 0 flat, 1 hover, 2 pushed."""
    top, bottom = [(STEEL, STEEL_DARK), (mix(STEEL, LIGHT, 0.5), STEEL), (STEEL_DARK, STEEL)][state]
    image.fill(x, y, x + width, y + height, NAVY_BOTTOM)
    image.round_panel(x, y, x + width, y + height, radius,
                      lambda px, py: mix(top, bottom, py / max(1, height - 1)), border=EDGE,
                      light=None if state == 2 else LIGHT)


WIDGETS = {}  # piece name -> (left, top, right, bottom) in widgets.bmp


def draw_widgets():
    image = Canvas(84, 164, NAVY_BOTTOM)
    for state in range(3):
        for row, up in ((0, True), (14, False)):
            x = state * 14
            small_button(image, x, row, 14, 14, state)
            arrow(image, x + (1 if state == 2 else 0), row + (1 if state == 2 else 0) - 1, up, TEXT)
    for state, name in enumerate(('flat', 'over', 'push')):
        WIDGETS[f'up_{name}'] = (state * 14, 0, state * 14 + 14, 14)
        WIDGETS[f'down_{name}'] = (state * 14, 14, state * 14 + 14, 28)

    # Scroll bar: a dark trough and a three-piece thumb.
    image.shade(0, 28, 14, 44, lambda x, y: mix((22, 32, 50), (34, 48, 70), abs(x - 6.5) / 7))
    WIDGETS['trough'] = (0, 28, 14, 44)
    for column, pushed in ((14, False), (28, True)):
        thumb = Canvas(14, 16, (22, 32, 50))
        face = (mix(STEEL, LIGHT, 0.4), STEEL) if pushed else (STEEL, STEEL_DARK)
        thumb.round_panel(1, 0, 13, 16, 5, lambda x, y: mix(face[0], face[1], x / 11), border=EDGE)
        for ridge in (6, 8):
            thumb.fill(4, ridge, 10, ridge + 1, LIGHT)
        image.blit(thumb, 0, 0, 14, 6, column, 28)
        image.blit(thumb, 0, 6, 14, 4, column, 34)
        image.blit(thumb, 0, 10, 14, 6, column, 38)
        kind = 'push' if pushed else 'flat'
        WIDGETS[f'top_thumb_{kind}'] = (column, 28, column + 14, 34)
        WIDGETS[f'mid_thumb_{kind}'] = (column, 34, column + 14, 38)
        WIDGETS[f'bot_thumb_{kind}'] = (column, 38, column + 14, 44)

    # The minimise / maximise / close strip, 53 x 16: parts at 0, 18 and 36.
    for row, pushed in ((48, False), (64, True)):
        for index in range(3):
            x = index * 18
            small_button(image, x, row, 17, 16, 2 if pushed else 0)
            ink = LIGHT if pushed else TEXT
            if index == 0:
                image.fill(x + 5, row + 10, x + 12, row + 12, ink)
            elif index == 1:
                image.rect_outline(x + 5, row + 4, x + 12, row + 12, ink)
                image.fill(x + 5, row + 5, x + 12, row + 6, ink)
            else:
                image.stroke([(x + 5.5, row + 4.5), (x + 11.5, row + 11.5)], 1.6, ink)
                image.stroke([(x + 11.5, row + 4.5), (x + 5.5, row + 11.5)], 1.6, ink)
    WIDGETS['minmax_flat'] = (0, 48, 53, 64)
    WIDGETS['minmax_push'] = (0, 64, 53, 80)

    # Buddy list buttons, 28 x 18: add, remove, info, close.
    marks = {
        'add': lambda c, x, y, ink: (c.fill(x + 9, y + 8, x + 19, y + 10, ink), c.fill(x + 13, y + 4, x + 15, y + 14, ink)),
        'remove': lambda c, x, y, ink: c.fill(x + 9, y + 8, x + 19, y + 10, ink),
        'info': lambda c, x, y, ink: (c.fill(x + 13, y + 3, x + 15, y + 5, ink), c.fill(x + 13, y + 7, x + 15, y + 15, ink),
                                      c.fill(x + 12, y + 7, x + 13, y + 8, ink), c.fill(x + 12, y + 14, x + 16, y + 15, ink)),
        'close': lambda c, x, y, ink: (c.stroke([(x + 10.5, y + 5.5), (x + 17.5, y + 12.5)], 1.8, ink),
                                       c.stroke([(x + 17.5, y + 5.5), (x + 10.5, y + 12.5)], 1.8, ink)),
    }
    for index, name in enumerate(('add', 'remove', 'info', 'close')):
        y = 80 + index * 18
        for state, kind in enumerate(('flat', 'over', 'push')):
            x = state * 28
            small_button(image, x, y, 28, 18, state, radius=6)
            shift = 1 if state == 2 else 0
            marks[name](image, x + shift, y + shift, WHITE if state == 1 else TEXT)
            WIDGETS[f'{name}_{kind}'] = (x, y, x + 28, y + 18)

    # The DCC window's close button, 12 x 10.
    for state, kind in enumerate(('flat', 'over', 'push')):
        x, y = state * 12, 152
        small_button(image, x, y, 12, 10, state, radius=3)
        ink = WHITE if state == 1 else TEXT
        image.stroke([(x + 3.5, y + 2.5), (x + 8.5, y + 7.5)], 1.4, ink)
        image.stroke([(x + 8.5, y + 2.5), (x + 3.5, y + 7.5)], 1.4, ink)
        WIDGETS[f'deckclose_{kind}'] = (x, y, x + 12, y + 10)
    return image


def button_control(name, prefix, kinds=('flat', 'over', 'push'), corner=6, extra=''):
    pieces = ''.join(background(kind, 'widgets', WIDGETS[f'{prefix}_{kind}'], (0, 0, Far(0), Far(0))) for kind in kinds)
    return (f'<control name="{name}" type="button">{pieces}<mainregion>{roundrect(corner)}</mainregion>'
            f'{extra}</control>')


def scrollbar_control(name):
    pieces = [background('background', 'widgets', WIDGETS['trough'], (0, 0, Far(0), 16))]
    for part, height in (('top', 6), ('mid', 4), ('bot', 6)):
        for kind in ('flat', 'push'):
            pieces.append(background(f'{part}_thumb_{kind}', 'widgets', WIDGETS[f'{part}_thumb_{kind}'],
                                     (0, 0, Far(0), height)))
    return f'<control name="{name}" type="scrollbar">{"".join(pieces)}</control>'


# ---------------------------------------------------------------- main window

MAIN_W, MAIN_TOP, MAIN_BOTTOM, MAIN_SIDE = 300, 50, 54, 20
MAIN_H = MAIN_TOP + 32 + MAIN_BOTTOM  # room for the side tiles above the pedestal
TAB, DRAWER_W, DRAWER_H, SEPARATOR_Y = 14, 200, 408, 200
TOOLBAR_TIPS = ['Buddy List', 'Connect', 'Private Message', 'Join a Channel', 'Send a File', 'DCC Chat',
                'Encrypted DCC Chat', 'List Channels', 'Finger', 'Help']
TOOLBAR_CELL, TOOLBAR_TOP = 28, 10  # toolbar rows within the frame's lower band
# Narrowest body: the menu bar (x 12 to 429) must stay clear of the strip 67 from the right.
MAIN_MIN_W, MAIN_MIN_H = 500, 320


# The logo stands 62 pixels above the body's bottom, 8 higher than the lower
# band: the lower left corner rises round it as a pedestal.
PEDESTAL_RISE, PEDESTAL_RIGHT = 11, 132


def draw_main_frame():
    image = draw_frame(MAIN_W, MAIN_H, MAIN_TOP, MAIN_BOTTOM, MAIN_SIDE, 12)
    hole_bottom = MAIN_H - MAIN_BOTTOM
    top = hole_bottom - PEDESTAL_RISE
    image.fill(MAIN_SIDE - 1, top, PEDESTAL_RIGHT, hole_bottom + 1, NAVY_TOP)
    image.fill(MAIN_SIDE - 1, top, PEDESTAL_RIGHT + 1, top + 1, EDGE)
    image.fill(MAIN_SIDE - 1, top + 1, PEDESTAL_RIGHT, top + 2, mix(NAVY_TOP, LIGHT, 0.6))
    image.fill(PEDESTAL_RIGHT, top, PEDESTAL_RIGHT + 1, hole_bottom + 1, EDGE)
    for i in range(3):  # a resize grip in the lower right corner
        for j in range(i + 1):
            image.fill(MAIN_W - 8 - 4 * i + 4 * j, MAIN_H - 8 - 4 * j, MAIN_W - 6 - 4 * i + 4 * j, MAIN_H - 6 - 4 * j, LIGHT)
    return image


def draw_drawer():
    image = Canvas(DRAWER_W, DRAWER_H, BLACK)
    image.round_panel(0, 0, DRAWER_W, DRAWER_H, 10,
                      lambda x, y: mix(NAVY_TOP, NAVY_BOTTOM, y / DRAWER_H), border=EDGE, light=LIGHT)
    for top, bottom in ((12, SEPARATOR_Y), (SEPARATOR_Y + 12, DRAWER_H - 12)):
        image.rect_outline(TAB + 5, top - 1, DRAWER_W - 9, bottom + 1, EDGE)
        image.fill(TAB + 6, top, DRAWER_W - 10, bottom, BLACK)
    image.fill(TAB, 1, TAB + 1, DRAWER_H - 1, EDGE)
    image.fill(TAB + 6, SEPARATOR_Y + 5, DRAWER_W - 10, SEPARATOR_Y + 6, LIGHT)
    image.fill(TAB + 6, SEPARATOR_Y + 6, DRAWER_W - 10, SEPARATOR_Y + 7, EDGE)
    for y in range(DRAWER_H // 2 - 20, DRAWER_H // 2 + 21, 5):  # grip on the tab
        image.disc(TAB / 2, y + 0.5, 1.3, LIGHT)
    return image


def drawer_backgrounds():
    right, left = DRAWER_W - 10, TAB + 6
    low = DRAWER_H - 12
    s = SEPARATOR_Y
    pieces = [
        ('tab', (0, 0, TAB, DRAWER_H), (0, 0, TAB, Far(0))),
        ('upperright_corner', (right, 0, DRAWER_W, 12), (Far(10), 0, Far(0), 12)),
        ('upperright', (right, 12, DRAWER_W, 28), (Far(10), 12, Far(0), Far(12))),
        ('right', (right, s, DRAWER_W, s + 12), (Far(10), s, Far(0), s + 12)),
        ('lowerright', (right, low - 16, DRAWER_W, low), (Far(10), 12, Far(0), Far(12))),
        ('lowerright_corner', (right, low, DRAWER_W, DRAWER_H), (Far(10), Far(12), Far(0), Far(0))),
        ('upperleft_corner', (TAB, 0, left, 12), (TAB, 0, left, 12)),
        ('upperleft', (TAB, 12, left, 28), (TAB, 12, left, Far(12))),
        ('left', (TAB, s, left, s + 12), (TAB, s, left, s + 12)),
        ('lowerleft', (TAB, low - 16, left, low), (TAB, 12, left, Far(12))),
        ('lowerleft_corner', (TAB, low, left, DRAWER_H), (TAB, Far(12), left, Far(0))),
        ('upper', (left, 0, left + 16, 12), (left, 0, Far(10), 12)),
        ('lower', (left, low, left + 16, DRAWER_H), (left, Far(12), Far(10), Far(0))),
        ('middle', (left, s, left + 16, s + 12), (left, s, Far(10), s + 12)),
    ]
    return '\n'.join(background(name, 'drawer', box, dest) for name, box, dest in pieces)


def tessivar_xml():
    body = f'''<bitmap name="frame" file="frame.bmp"/>
<bitmap name="drawer" file="drawer.bmp"/>
<bitmap name="widgets" file="widgets.bmp"/>
<component name="Main Interface" minx="{MAIN_MIN_W}" miny="{MAIN_MIN_H}">
{colour('backcolor', BODY)}
<mainregion>{roundrect(24)}</mainregion>
{frame_pieces('frame', MAIN_W, MAIN_H, MAIN_TOP, MAIN_BOTTOM, MAIN_SIDE, 120, 140, lower_left_rise=PEDESTAL_RISE)}
{icontrol('minmax', 'minmax', (Far(67), 12, Far(14), 28))}
{icontrol('menu', 'menu', (12, 12, 429, 40))}
{icontrol('toolbar', 'toolbar', (130, Far(MAIN_BOTTOM - TOOLBAR_TOP), 130 + TOOLBAR_CELL * len(TOOLBAR_TIPS),
                                      Far(MAIN_BOTTOM - TOOLBAR_TOP - TOOLBAR_CELL)))}
</component>
<component name="Drawer">
<mainregion>{roundrect(20)}</mainregion>
{drawer_backgrounds()}
{icontrol('channels', 'channels', (TAB + 6, SEPARATOR_Y + 12, Far(24), Far(12)))}
{icontrol('favorites', 'favorites', (TAB + 6, 12, Far(24), SEPARATOR_Y))}
{icontrol('scrollup', 'scrollup', (0, 0, 14, 14))}
{icontrol('scrolldown', 'scrolldown', (0, 0, 14, 14))}
{icontrol('scrollbar', 'scrollbar', (0, 0, 14, Far(0)))}
</component>
<prefs>
<control name="minmax" type="strip">
{background('flat', 'widgets', WIDGETS['minmax_flat'], (0, 0, Far(0), Far(0)))}
{background('push', 'widgets', WIDGETS['minmax_push'], (0, 0, Far(0), Far(0)))}
<button num="0" offset="0" size="17"/><button num="1" offset="18" size="17"/><button num="2" offset="36" size="17"/>
</control>
<control name="menu" type="component"/>
<control name="toolbar" type="component"/>
<control name="channels" type="list"/>
<control name="favorites" type="list"/>
{button_control('scrollup', 'up', corner=4)}
{button_control('scrolldown', 'down', corner=4)}
{scrollbar_control('scrollbar')}
</prefs>'''
    return skin_file('tessivar', body)


# ---------------------------------------------------------------- menu

MENU_W, MENU_H = 417, 28
MENU_TITLES = [('file', 6, 46), ('tools', 46, 92), ('dcc', 92, 132), ('help', 132, 176)]


def draw_menu_bar():
    image = Canvas(MENU_W, MENU_H * 2)
    for row, lit in ((0, False), (MENU_H, True)):
        image.shade(0, row, MENU_W, row + MENU_H, lambda x, y: band(y + 12, 0, MAIN_TOP))
        for title, left, right in MENU_TITLES:
            if lit:
                image.round_panel(left + 2, row + 4, right - 2, row + MENU_H - 4, 6,
                                  lambda x, y: mix(mix(STEEL, LIGHT, 0.3), STEEL, y / 19), border=EDGE)
            x = left + (right - left - text_width(title)) // 2
            image.text(x, row + (MENU_H - 8) // 2 + 1, title, WHITE if lit else TEXT)
    return image


# The drop-down frame is 2 pixels all round: the menu makes a drop-down 4
# pixels taller than its items and sets its texts in from the left piece by
# the margin of its widest item, so thicker pieces would be cut or cover text.
MENU_FRAME = 2


def draw_menu_frame():
    image = Canvas(40, 40, PAPER)
    image.rect_outline(0, 0, 40, 40, EDGE)
    image.rect_outline(1, 1, 39, 39, STEEL)
    return image


def menu_xml():
    b = MENU_FRAME
    frame = [
        ('upperleft', (0, 0, b, b), (0, 0, b, b)),
        ('upper', (b, 0, b + 16, b), (b, 0, Far(b), b)),
        ('upperright', (40 - b, 0, 40, b), (Far(b), 0, Far(0), b)),
        ('left', (0, b, b, b + 16), (0, b, b, Far(b))),
        ('right', (40 - b, b, 40, b + 16), (Far(b), b, Far(0), Far(b))),
        ('lowerleft', (0, 40 - b, b, 40), (0, Far(b), b, Far(0))),
        ('lower', (b, 40 - b, b + 16, 40), (b, Far(b), Far(b), Far(0))),
        ('lowerright', (40 - b, 40 - b, 40, 40), (Far(b), Far(b), Far(0), Far(0))),
    ]
    titles = '\n'.join(icontrol(t, 'menu-frame', (l, 0, r, MENU_H)) for t, l, r in MENU_TITLES)
    body = f'''<bitmap name="menubar" file="menubar.bmp"/>
<bitmap name="menuframe" file="menuframe.bmp"/>
<component name="menu" width="{MENU_W}" height="{MENU_H}">
{background('normal', 'menubar', (0, 0, MENU_W, MENU_H), (0, 0, MENU_W, MENU_H))}
{background('highlight', 'menubar', (0, MENU_H, MENU_W, 2 * MENU_H), (0, 0, MENU_W, MENU_H))}
{titles}
</component>
<prefs>
<control name="menu-frame" type="frame">
{chr(10).join(background(n, 'menuframe', b, d) for n, b, d in frame)}
</control>
<control name="default-colors" type="colors">
{colour('color', PAPER, 'back')}{colour('color', INK, 'fore')}{colour('color', SELECT, 'hover-back')}{colour('color', WHITE, 'hover-fore')}
</control>
</prefs>'''
    return skin_file('menu', body)


# ---------------------------------------------------------------- toolbar

QUESTION_MARK = ['.....######.....', '....########....', '...###....###...', '...##......##...', '...........##...',
                 '..........###...', '.........###....', '........###.....', '.......###......', '.......##.......',
                 '.......##.......', '................', '.......##.......', '.......##.......']


def toolbar_icon(image, index, x, y, ink, accent, erase):
    """Icon 'index' of the toolbar, 16 x 16 at (x, y); erase(x0, y0, x1, y1)
    restores the background where a shape needs a cut-out."""
    if index == 0:  # buddy list: two people
        for cx, shade in ((x + 5.5, accent), (x + 10.5, ink)):
            image.disc(cx, y + 5, 2.6, shade)
            image.round_panel(int(cx - 4), y + 9, int(cx + 5), y + 16, 3, lambda a, b, s=shade: s)
    elif index == 1:  # connect: a power sign
        image.ring(x + 8, y + 8.5, 6.5, 1.8, ink)
        erase(x + 6, y, x + 10, y + 7)
        image.stroke([(x + 8, y + 1.5), (x + 8, y + 8)], 2, accent)
    elif index in (2, 5):  # a message; DCC chat adds a second bubble
        if index == 5:
            image.round_panel(x + 6, y + 1, x + 16, y + 9, 3, lambda a, b: accent)
        image.round_panel(x, y + 4, x + 12, y + 13, 4, lambda a, b: ink)
        image.stroke([(x + 3, y + 12), (x + 2, y + 15.5)], 2, ink)
    elif index == 3:  # join a channel: '#'
        for offset in (5, 10):
            image.stroke([(x + offset + 1, y + 2), (x + offset - 1, y + 14)], 1.6, ink)
            image.stroke([(x + 2, y + offset - 0.5), (x + 14, y + offset - 0.5)], 1.6, accent)
    elif index == 4:  # send a file: a page with an arrow
        image.fill(x + 2, y + 1, x + 11, y + 15, ink)
        erase(x + 8, y + 1, x + 11, y + 4)
        image.stroke([(x + 7, y + 9), (x + 15, y + 9)], 2, accent)
        image.stroke([(x + 12, y + 6), (x + 15, y + 9), (x + 12, y + 12)], 1.6, accent)
    elif index == 6:  # encrypted chat: a padlock
        image.ring(x + 8, y + 6, 4.2, 1.6, ink)
        image.fill(x + 2, y + 7, x + 14, y + 15, accent)
        erase(x + 7, y + 9, x + 9, y + 13)
    elif index == 7:  # list channels: bulleted lines
        for row in (3, 8, 13):
            image.disc(x + 2.5, y + row, 1.5, accent)
            image.fill(x + 6, y + row - 1, x + 15, y + row + 1, ink)
    elif index == 8:  # finger: a magnifier
        image.ring(x + 6.5, y + 6.5, 5, 1.8, ink)
        image.stroke([(x + 10.5, y + 10.5), (x + 14.5, y + 14.5)], 2.6, accent)
    else:  # help: a question mark
        image.pattern(x, y + 1, QUESTION_MARK, {'#': ink})


def draw_toolbar():
    width = TOOLBAR_CELL * len(TOOLBAR_TIPS)
    image = Canvas(width, TOOLBAR_CELL * 3)
    for strip in range(3):  # flat, mouseover, push
        top = strip * TOOLBAR_CELL
        image.shade(0, top, width, top + TOOLBAR_CELL,
                    lambda x, y: band(y + TOOLBAR_TOP, 0, MAIN_BOTTOM))
        for index in range(len(TOOLBAR_TIPS)):
            x = index * TOOLBAR_CELL
            if strip:
                face = (mix(STEEL, LIGHT, 0.4), STEEL) if strip == 1 else (STEEL_DARK, STEEL)
                image.round_panel(x + 1, top + 1, x + TOOLBAR_CELL - 1, top + TOOLBAR_CELL - 1, 6,
                                  lambda a, b, f=face: mix(f[0], f[1], b / 25), border=EDGE)
            plain = Canvas(image.width, image.height)
            plain.blit(image, 0, 0, image.width, image.height, 0, 0)

            def erase(x0, y0, x1, y1, plain=plain):
                plain_part = Canvas(x1 - x0, y1 - y0)
                plain_part.blit(plain, x0, y0, x1 - x0, y1 - y0, 0, 0)
                image.blit(plain_part, 0, 0, x1 - x0, y1 - y0, x0, y0)

            shift = 1 if strip == 2 else 0
            toolbar_icon(image, index, x + 6 + shift, top + 6 + shift, WHITE if strip == 1 else TEXT, ACCENT, erase)
    return image


def toolbar_xml():
    width = TOOLBAR_CELL * len(TOOLBAR_TIPS)
    buttons = '\n'.join(
        f'<button name="button{i}" tip="{tip}" left="{i * TOOLBAR_CELL}" right="{(i + 1) * TOOLBAR_CELL}" '
        f'top="0" bottom="{TOOLBAR_CELL}"/>' for i, tip in enumerate(TOOLBAR_TIPS))
    strips = '\n'.join(
        f'<background source="toolbar" name="{name}"><rect left="0" right="{width}" top="{i * TOOLBAR_CELL}" '
        f'bottom="{(i + 1) * TOOLBAR_CELL}"/></background>' for i, name in enumerate(('flat', 'mouseover', 'push')))
    return (f'<?xml version="1.0" encoding="UTF-8"?>\n<toolbar>\n'
            f'<bitmap name="toolbar" file="toolbar.bmp"><rect left="0" right="{width}" top="0" '
            f'bottom="{3 * TOOLBAR_CELL}"/></bitmap>\n<component name="toolbar">\n'
            '<skindesc name="Default" author="Tessivar" email="" webpage=""/>\n'
            f'{strips}\n<control name="buttons">\n{buttons}\n</control>\n</component>\n</toolbar>\n')


# ---------------------------------------------------------------- logo

LOGO_W, LOGO_H, LOGO_FRAMES = 119, 57, 12


def draw_logo():
    image = Canvas(LOGO_W * LOGO_FRAMES, LOGO_H, NAVY_BOTTOM)
    word = 'tessivar'
    word_width = text_width(word, 2)
    for frame in range(LOGO_FRAMES):
        badge = Canvas(LOGO_W, LOGO_H, NAVY_BOTTOM)
        badge.round_panel(0, 0, LOGO_W, LOGO_H, 10, lambda x, y: mix(NAVY_TOP, NAVY_BOTTOM, y / LOGO_H),
                          border=EDGE, light=LIGHT)
        letters = Canvas(LOGO_W, LOGO_H, BLACK)
        x0, y0 = (LOGO_W - word_width) // 2, (LOGO_H - 16) // 2
        letters.text(x0, y0, word, WHITE, 2)
        # The glow crosses the word, touching it in every frame, so that no
        # two frames are alike.
        sweep = x0 + word_width * frame / (LOGO_FRAMES - 1)
        for y in range(LOGO_H):
            for x in range(LOGO_W):
                if letters.get(x, y) == WHITE:
                    glow = max(0.0, 1 - abs(x - sweep) / 18)
                    badge.put(x, y, mix(TEXT, ACCENT, glow))
        badge.fill(x0, y0 + 19, x0 + word_width, y0 + 20, STEEL)
        image.blit(badge, 0, 0, LOGO_W, LOGO_H, frame * LOGO_W, 0)
    return image


def logo_xml():
    frames = '\n'.join(
        f'<frame num="{i}">{background(f"frame{i}", "logo", (i * LOGO_W, 0, (i + 1) * LOGO_W, LOGO_H), (0, 0, Far(0), Far(0)))}</frame>'
        for i in range(LOGO_FRAMES))
    body = f'''<bitmap name="logo" file="logo.bmp"/>
<component name="logo">
{icontrol('logo', 'logo-animation', (0, 0, Far(0), Far(0)))}
</component>
<prefs>
<control name="logo-animation" type="animation">
<settings loop="1" numframes="{LOGO_FRAMES}" speed="90"/>
{frames}
</control>
</prefs>'''
    return skin_file('logo', body)


# ---------------------------------------------------------------- icons

ICON = 12
BUDDY_STATES = ['offline', 'online', 'maybe', 'many-online', 'recent-online', 'recent-offline', 'away']
ICON_TYPES = [('normal', PAPER), ('hover', HOVER), ('select', SELECT)]
MEDIUM_COLOURS = [(222, 170, 60), (92, 170, 96), (86, 140, 214), (180, 96, 190)]
DECK_ICONS = ['expanded', 'collapsed', 'waiting', 'complete', 'active', 'close']
HEADER_ICON = 10  # the DCC list's header icons end before its text
GREEN, RED, AMBER = (70, 176, 88), (206, 74, 62), (230, 170, 50)


def state_icon(image, state, x, y):
    cx, cy = x + 6, y + 6
    if state == 'offline':
        image.ring(cx, cy, 4.5, 1.5, (140, 150, 164))
    elif state == 'online':
        image.disc(cx, cy, 4.5, GREEN)
    elif state == 'maybe':
        image.ring(cx, cy, 4.5, 1.5, AMBER)
        image.disc(cx, cy, 1.8, AMBER)
    elif state == 'many-online':
        image.disc(cx - 2, cy - 1, 3.5, GREEN)
        image.disc(cx + 2.5, cy + 1.5, 3.5, mix(GREEN, WHITE, 0.35))
    elif state == 'recent-online':
        image.disc(cx, cy, 5, mix(GREEN, WHITE, 0.6))
        image.disc(cx, cy, 3.5, GREEN)
    elif state == 'recent-offline':
        image.disc(cx, cy, 4.5, RED)
        image.fill(cx - 2, cy - 1, cx + 3, cy + 1, WHITE)
    else:  # away
        image.disc(cx, cy, 4.5, AMBER)
        image.fill(cx - 0, cy - 3, cx + 1, cy + 1, WHITE)
        image.fill(cx, cy, cx + 3, cy + 1, WHITE)


def deck_icon(image, name, x, y):
    cx, cy = x + 6, y + 6
    if name in ('expanded', 'collapsed'):
        # Left in the cell: the header text starts 10 pixels in.
        image.rect_outline(x, y + 2, x + 9, y + 11, STEEL_DARK)
        image.fill(x + 2, y + 6, x + 7, y + 7, INK)
        if name == 'collapsed':
            image.fill(x + 4, y + 4, x + 5, y + 9, INK)
    elif name == 'waiting':
        image.ring(cx, cy, 5, 1.4, AMBER)
        image.fill(cx, cy - 3, cx + 1, cy + 1, INK)
        image.fill(cx, cy, cx + 3, cy + 1, INK)
    elif name == 'complete':
        image.stroke([(x + 2.5, y + 6.5), (x + 5, y + 9), (x + 10, y + 3)], 2, GREEN)
    elif name == 'active':
        image.stroke([(x + 2, y + 6), (x + 9, y + 6)], 2, SELECT)
        image.stroke([(x + 6, y + 3), (x + 9.5, y + 6), (x + 6, y + 9)], 1.8, SELECT)
    else:  # close
        image.stroke([(x + 3, y + 3), (x + 9, y + 9)], 1.8, RED)
        image.stroke([(x + 9, y + 3), (x + 3, y + 9)], 1.8, RED)


ICONS = {}  # (name, type) -> box in icons.bmp


def draw_icons():
    image = Canvas(ICON * 7, ICON * 3 + ICON * 2 + 7, PAPER)
    for column, state in enumerate(BUDDY_STATES):
        for row, (kind, back) in enumerate(ICON_TYPES):
            x, y = column * ICON, row * ICON
            image.fill(x, y, x + ICON, y + ICON, back)
            state_icon(image, state, x, y)
            ICONS[(state, kind)] = (x, y, x + ICON, y + ICON)
    image = extend_with_mediums(image)
    y = 4 * ICON
    for column, name in enumerate(DECK_ICONS):
        deck_icon(image, name, column * ICON, y)
        width = HEADER_ICON if name in ('expanded', 'collapsed') else ICON
        ICONS[(name, 'normal')] = (column * ICON, y, column * ICON + width, y + ICON)
    progress_y = 5 * ICON
    image.shade(0, progress_y, 59, progress_y + 7,
                lambda x, yy: mix(mix(ACCENT, WHITE, 0.3), SELECT, yy / 6) if 0 < yy < 6 and 0 < x < 58 else STEEL_DARK)
    ICONS[('progress', 'normal')] = (0, progress_y, 59, progress_y + 7)
    return image


def extend_with_mediums(image):
    """Medium icons sit in row 3: four mediums, three types each, 12 pixels apart."""
    wide = Canvas(ICON * 12, image.height, PAPER)
    wide.blit(image, 0, 0, image.width, image.height, 0, 0)
    for medium in range(4):
        for row, (kind, back) in enumerate(ICON_TYPES):
            x, y = (medium * 3 + row) * ICON, 3 * ICON
            wide.fill(x, y, x + ICON, y + ICON, back)
            wide.round_panel(x + 2, y + 2, x + 10, y + 10, 2, lambda a, b, m=medium: MEDIUM_COLOURS[m])
            for dot in range(medium + 1):
                wide.put(x + 4 + dot, y + 6, WHITE)
            ICONS[(str(medium + 1), kind)] = (x, y, x + ICON, y + ICON)
    return wide


def icon_elements(names):
    return '\n'.join(f'<icon name="{n}" type="{t}">{source("icons", ICONS[(n, t)])}</icon>'
                     for n in names for t, _ in ICON_TYPES if (n, t) in ICONS)


# ---------------------------------------------------------------- buddy list and DCC manager

BUDDY_W, BUDDY_TOP, BUDDY_BOTTOM, BUDDY_SIDE = 130, 20, 30, 6
BUDDY_TITLE = 'buddy list'
BUDDY_TITLE_W = 10 + text_width(BUDDY_TITLE) + 3  # the upper left corner holds the whole title
DECK_W, DECK_TOP, DECK_BOTTOM, DECK_SIDE = 200, 20, 8, 8

LIST_COLOURS = [('hover-fore', INK), ('hover-back', HOVER), ('select-fore', WHITE), ('select-back', SELECT),
                ('normal-fore', INK), ('normal-back', PAPER)]


def draw_buddy_frame():
    height = BUDDY_TOP + 16 + BUDDY_BOTTOM
    image = draw_frame(BUDDY_W, height, BUDDY_TOP, BUDDY_BOTTOM, BUDDY_SIDE, 8, BUDDY_TITLE)
    x, y = BUDDY_W - 13, 5  # the close box the window answers to
    image.stroke([(x + 2.5, y + 1.5), (x + 7.5, y + 6.5)], 1.5, TEXT)
    image.stroke([(x + 7.5, y + 1.5), (x + 2.5, y + 6.5)], 1.5, TEXT)
    return image


def resize_areas(width_border):
    b = width_border
    areas = [
        ('upperleft', (0, 0, b + 4, b + 4)), ('upperright', (Far(b + 4), 0, Far(0), b + 4)),
        ('lowerleft', (0, Far(b + 4), b + 4, Far(0))), ('lowerright', (Far(b + 6), Far(b + 6), Far(0), Far(0))),
        ('upper', (0, 0, Far(0), b)), ('lower', (0, Far(b), Far(0), Far(0))),
        ('left', (0, 0, b, Far(0))), ('right', (Far(b), 0, Far(0), Far(0))),
    ]
    rtypes = ''.join(f'<rtype type="{t}"><region type="rectangle" combinetype="or">{rect(*r)}</region></rtype>'
                     for t, r in areas)
    return f'<resize type="border">{rtypes}</resize>'


def buddy_xml():
    height = BUDDY_TOP + 16 + BUDDY_BOTTOM
    colours = ''.join(colour('color', rgb, name) for name, rgb in LIST_COLOURS + [('idle-fore', (126, 138, 156))])
    body = f'''<bitmap name="buddyframe" file="buddyframe.bmp"/>
<bitmap name="widgets" file="widgets.bmp"/>
<bitmap name="icons" file="icons.bmp"/>
<component name="Buddy" minx="130" miny="100">
<mainregion>{roundrect(16)}</mainregion>
{resize_areas(4)}
{frame_pieces('buddyframe', BUDDY_W, height, BUDDY_TOP, BUDDY_BOTTOM, BUDDY_SIDE, BUDDY_TITLE_W, 30,
               BUDDY_W - BUDDY_TITLE_W)}
{icontrol('list', 'buddy-list', (BUDDY_SIDE, BUDDY_TOP, Far(20), Far(BUDDY_BOTTOM)))}
{icontrol('add', 'buddy-add', (6, Far(25), 34, Far(7)))}
{icontrol('remove', 'buddy-remove', (36, Far(25), 64, Far(7)))}
{icontrol('info', 'buddy-info', (66, Far(25), 94, Far(7)))}
{icontrol('close', 'buddy-close', (Far(34), Far(25), Far(6), Far(7)))}
{icontrol('scrollup', 'buddy-scrollup', (Far(20), BUDDY_TOP, Far(6), BUDDY_TOP + 14))}
{icontrol('scrolldown', 'buddy-scrolldown', (Far(20), Far(BUDDY_BOTTOM + 14), Far(6), Far(BUDDY_BOTTOM)))}
{icontrol('scrollbar', 'buddy-scrollbar', (Far(20), BUDDY_TOP + 14, Far(6), Far(BUDDY_BOTTOM + 14)))}
</component>
<prefs>
<control name="buddy-list" type="list">{colours}</control>
<control name="icons" type="icons">
{icon_elements(BUDDY_STATES + ['1', '2', '3', '4'])}
</control>
<control name="sounds" type="sounds">
<sound type="online" file="online.wav"/><sound type="offline" file="offline.wav"/><sound type="maybe" file="maybe.wav"/>
</control>
{button_control('buddy-add', 'add')}
{button_control('buddy-remove', 'remove')}
{button_control('buddy-info', 'info')}
{button_control('buddy-close', 'close')}
{button_control('buddy-scrollup', 'up', corner=4)}
{button_control('buddy-scrolldown', 'down', corner=4)}
{scrollbar_control('buddy-scrollbar')}
</prefs>'''
    return skin_file('buddy', body)


def draw_deck_frame():
    height = DECK_TOP + 16 + DECK_BOTTOM
    return draw_frame(DECK_W, height, DECK_TOP, DECK_BOTTOM, DECK_SIDE, 8, 'dcc manager')


def peerdeck_xml():
    height = DECK_TOP + 16 + DECK_BOTTOM
    colours = ''.join(colour('color', rgb, name) for name, rgb in LIST_COLOURS)
    body = f'''<bitmap name="deckframe" file="deckframe.bmp"/>
<bitmap name="widgets" file="widgets.bmp"/>
<bitmap name="icons" file="icons.bmp"/>
<component name="Peerdeck" minx="130" miny="100">
<mainregion>{roundrect(16)}</mainregion>
{frame_pieces('deckframe', DECK_W, height, DECK_TOP, DECK_BOTTOM, DECK_SIDE, 90, 20)}
{icontrol('close', 'deck-close', (Far(18), 5, Far(6), 15))}
{icontrol('list', 'deck-list', (DECK_SIDE, DECK_TOP, Far(DECK_SIDE + 14), Far(DECK_BOTTOM)))}
{icontrol('scrollup', 'deck-scrollup', (Far(DECK_SIDE + 14), DECK_TOP, Far(DECK_SIDE), DECK_TOP + 14))}
{icontrol('scrolldown', 'deck-scrolldown', (Far(DECK_SIDE + 14), Far(DECK_BOTTOM + 14), Far(DECK_SIDE), Far(DECK_BOTTOM)))}
{icontrol('scrollbar', 'deck-scrollbar', (Far(DECK_SIDE + 14), DECK_TOP + 14, Far(DECK_SIDE), Far(DECK_BOTTOM + 14)))}
</component>
<prefs>
<control name="deck-list" type="list">{colours}</control>
<control name="peerdeck-icons" type="icons">
{chr(10).join(f'<icon name="{n}" type="normal">{source("icons", ICONS[(n, "normal")])}</icon>' for n in DECK_ICONS + ['progress'])}
</control>
{button_control('deck-close', 'deckclose', corner=4)}
{button_control('deck-scrollup', 'up', corner=4)}
{button_control('deck-scrolldown', 'down', corner=4)}
{scrollbar_control('deck-scrollbar')}
</prefs>'''
    return skin_file('peerdeck', body)


# ---------------------------------------------------------------- previews and sounds

def draw_preview(drawer_open):
    image = Canvas(48, 48, (24, 30, 40))
    body_right = 34 if drawer_open else 42
    if drawer_open:
        image.round_panel(30, 6, 46, 38, 3, lambda x, y: NAVY_TOP, border=EDGE)
        image.fill(34, 14, 44, 36, BLACK)
    image.round_panel(2, 4, body_right, 44, 5, lambda x, y: mix(NAVY_TOP, NAVY_BOTTOM, y / 40), border=EDGE, light=LIGHT)
    image.fill(6, 12, body_right - 4, 38, BODY)
    image.fill(8, 14, body_right - 8, 26, PAPER)
    image.fill(8, 28, body_right - 14, 36, PAPER)
    image.round_panel(4, 38, 14, 43, 2, lambda x, y: ACCENT)
    return image


def write_text(path, text):
    with open(path, 'w', encoding='utf-8', newline='\n') as out:
        out.write(text)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    images = {
        'widgets.bmp': draw_widgets(),  # fills WIDGETS, used by the XML below
        'frame.bmp': draw_main_frame(),
        'drawer.bmp': draw_drawer(),
        'menubar.bmp': draw_menu_bar(),
        'menuframe.bmp': draw_menu_frame(),
        'toolbar.bmp': draw_toolbar(),
        'logo.bmp': draw_logo(),
        'icons.bmp': draw_icons(),  # fills ICONS
        'buddyframe.bmp': draw_buddy_frame(),
        'deckframe.bmp': draw_deck_frame(),
        'preview0.bmp': draw_preview(False),
        'preview1.bmp': draw_preview(True),
    }
    for name, image in images.items():
        image.save_bmp(os.path.join(out, name))
    write_text(os.path.join(out, 'tessivar.xml'), tessivar_xml())
    write_text(os.path.join(out, 'menu.xml'), menu_xml())
    write_text(os.path.join(out, 'toolbar.xml'), toolbar_xml())
    write_text(os.path.join(out, 'logo.xml'), logo_xml())
    write_text(os.path.join(out, 'buddy.xml'), buddy_xml())
    write_text(os.path.join(out, 'peerdeck.xml'), peerdeck_xml())
    write_text(os.path.join(out, 'desc.txt'),
               'Default\nThe Tessivar default skin: calm blue and steel, with light text areas.\n2\n'
               'preview0.bmp\n900\npreview1.bmp\n900\n')
    save_tones(os.path.join(out, 'online.wav'), [(660, 0.09), (880, 0.14)])
    save_tones(os.path.join(out, 'offline.wav'), [(660, 0.09), (440, 0.16)])
    save_tones(os.path.join(out, 'maybe.wav'), [(587, 0.08), (0, 0.04), (587, 0.08)])


if __name__ == '__main__':
    main()
