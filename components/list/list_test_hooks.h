// Test exports of list.dll: what a list holds, read back as text, so that
// its clients' tests can check the rows they made.
#pragma once

#include <stdint.h>

#include "windef.h"

// listTestRows(listWindow, buffer, size): the rows of the list whose window
// is listWindow, a row a line in display order (collapsed rows included),
// two blanks of indent per level:
//   <text>[ <Ls>...][ <Rs>...][ #rrggbb][ +menu]
// <Ls>/<Rs> give each left and right icon slot's state (-1 hidden), #rrggbb
// the row's own text colour when it has one, +menu an item menu. Returns
// the length of the whole text; the buffer gets as much as fits, NUL-ended.
typedef int32_t (*ListTestRowsFn)(HWND listWindow, char* buffer, int32_t size);

// listTestRowRect(listWindow, text, rect): the client rectangle of the first
// shown row (by display order, below the scrolled-off part) whose text is
// text; false when no shown row has it. The rectangle may start above the
// window when the row is partly scrolled off.
typedef int32_t (*ListTestRowRectFn)(HWND listWindow, const char* text, RECT* rect);

// listTestRowCount(listWindow): how many rows the list holds at every level,
// collapsed ones included (0 for a window that is no list); cheap enough to
// ask often while a client fills the list.
typedef int32_t (*ListTestRowCountFn)(HWND listWindow);
