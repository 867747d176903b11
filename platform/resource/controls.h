// What the standard controls share inside this area: painting (through GDI,
// in system colours and the control's font), metrics and group handling.
#pragma once

#include <string>
#include <vector>

#include "internal/control.h"
#include "resource/item_list.h"

namespace platform::control {

// The height of a text line in the control's font (the dialog font for
// controls of a dialog).
int lineHeight(const Control& control);

struct ListPaint {
    const ItemList* items;
    int top;
    int itemHeight;
    int current;  // -2: the items' own selection flags count
    int caret;
    bool focused;
};

// Where the display lines of an edit's text start: after each line feed and,
// with a wrap width above 0, where words no longer fit in it.
std::vector<size_t> wrapLines(const Control& edit, const std::string& text, bool multiline, int wrapWidth);
// The end of display line `line` (before its CR LF, if it has one).
size_t lineEndOf(const std::string& text, const std::vector<size_t>& starts, size_t line);

struct EditPaint {
    const std::string* text;
    const std::vector<size_t>* lines;
    char passwordChar;
    size_t selectionStart;
    size_t selectionEnd;
    int firstLine;
    bool multiline;
    bool focused;
};

struct ComboPaint {
    const ItemList* items;
    int current;
    DWORD type;
    bool dropped;
    bool focused;
    bool hasEdit;
};

// Where the parts of a scroll bar lie along its length, in pixels.
struct ScrollGeometry {
    int length;
    int arrow;
    int thumbStart;
    int thumbLength;
};
ScrollGeometry scrollGeometry(const RECT& bar, bool vertical, const SCROLLINFO& info);
ScrollGeometry scrollGeometry(const Control& control, const SCROLLINFO& info);
// Arrows and thumb of a bar occupying r, over a background already filled.
void drawScrollBar(HDC dc, const RECT& r, bool vertical, const SCROLLINFO& info);

// Keeps the window's own vertical bar (WS_VSCROLL) on count rows, page of
// them shown from top.
void syncVerticalBar(const Control& control, int count, int page, int top);
// The top row a WM_VSCROLL asks for, with page rows shown from top; top
// itself for codes that do not move.
int scrolledRow(WPARAM wParam, int top, int page, int count);

// Where a group box draws: its frame and (when it has text) its label. The
// rest of it is left out of its window region, so that the controls it
// groups show and take clicks; shapeGroupBox keeps the region on the layout.
struct GroupBoxLayout {
    RECT frame{};
    RECT label{};
};
GroupBoxLayout groupBoxLayout(const Control& box);
void shapeGroupBox(const Control& box);

enum class Direction { Up, Down, Left, Right };

// Lines, edges and glyphs that controls and menus draw alike, in system colours.
void drawLine(HDC dc, int x1, int y1, int x2, int y2, int color);
// A raised (or, pressed, sunken) edge inside r.
void drawEdge(HDC dc, const RECT& r, bool sunken);
// A filled triangle pointing `toward`, centred in area: scroll-bar arrows, a
// combo box's drop-down button, a submenu's mark.
void drawArrow(HDC dc, const RECT& area, Direction toward, int color);
// The check mark of a checked box or menu item, in a 13-pixel box.
void drawCheckMark(HDC dc, const RECT& box, int color);

void paintButton(const Control& button, int check, bool pushed, bool focused);
void paintStatic(const Control& label, HANDLE image, UINT imageType);
void paintList(const Control& list, const ListPaint& paint);
void paintEdit(const Control& edit, const EditPaint& paint);
void paintCombo(const Control& combo, const ComboPaint& paint);
void paintScrollBar(const Control& bar, const SCROLLINFO& info);

// The siblings of control's group (WS_GROUP to the next WS_GROUP), itself included.
std::vector<HWND> groupOf(HWND control);

// Unchecks the other automatic radio buttons of the radio button's group.
void uncheckGroupSiblings(HWND radio);

// A person's pick of an item of a combo box: focus, drop the list, choose
// (with the notifications each step gives).
void pickComboItem(HWND combo, int index);

}  // namespace platform::control
