// A popup menu level measured and painted as menus look: a raised frame,
// a column for check marks, the labels with their mnemonics underlined,
// accelerator texts in a column of their own, a mark for each submenu,
// etched separators, greyed items embossed, the default item bold and the
// lit item in the highlight colours.
#include "resource/popup_menu_view.h"

#include <algorithm>
#include <cctype>

#include "resource/controls.h"

namespace platform::menus {
namespace {

// Menus go through two stages. measureMenu turns the items into a MenuView with one rectangle per
// item, and itemAt and paintMenu then work from that stored layout without measuring again. These
// widths must serve both stages, since painting places texts and marks by the same columns that
// measuring reserved.
constexpr int kFrame = 3;            // the raised edge and a pixel of the menu colour
constexpr int kCheckColumn = 20;     // check marks, before the labels
constexpr int kAcceleratorGap = 20;  // between the longest label and the accelerators
constexpr int kArrowColumn = 16;     // the submenu mark, after everything
constexpr int kSeparatorHeight = 8;
constexpr int kMinimumWidth = 80;

HFONT menuFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

HFONT boldMenuFont() {
    // Kept for the process: GDI objects are never reset under it.
    static HFONT bold = CreateFont(-11, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                   CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH, "MS Shell Dlg");
    return bold;
}

// Measuring and painting both take the font from here. Bold text is wider, so a default item
// measured in the plain font could outgrow its column.
HFONT fontOf(const user::MenuItem& item) { return (item.state & MFS_DEFAULT) ? boldMenuFont() : menuFont(); }

// Without a tab, find gives npos and substr returns the whole text. "Open\tCtrl+O" gives "Open".
std::string labelOf(const user::MenuItem& item) { return item.text.substr(0, item.text.find('\t')); }

std::string acceleratorOf(const user::MenuItem& item) {
    const size_t tab = item.text.find('\t');
    // The test for npos is needed because npos + 1 wraps to 0, which would return the label again
    // as its own accelerator.
    return tab == std::string::npos ? std::string() : item.text.substr(tab + 1);
}

int textWidth(HDC dc, HFONT font, const std::string& text, UINT format) {
    if (text.empty()) return 0;
    HGDIOBJ old = SelectObject(dc, font);
    RECT r{0, 0, 0, 0};
    // DT_CALCRECT only sizes the rectangle and draws nothing. The caller's format decides whether
    // '&' is a prefix without width or an ordinary character, so it has to match the format used
    // for painting.
    DrawText(dc, text.c_str(), -1, &r, format | DT_SINGLELINE | DT_CALCRECT);
    SelectObject(dc, old);
    return r.right - r.left;
}

int itemHeight(HDC dc) {
    HGDIOBJ old = SelectObject(dc, menuFont());
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    SelectObject(dc, old);
    return std::max(17, static_cast<int>(metrics.tmHeight) + 6);
}

void drawText(HDC dc, const std::string& text, RECT area, UINT format, int colour, bool embossed) {
    if (embossed) {
        // The light copy lies one pixel right and down and is drawn first, so that the real text
        // covers it where they overlap.
        RECT shadow = area;
        OffsetRect(&shadow, 1, 1);
        SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawText(dc, text.c_str(), -1, &shadow, format);
    }
    SetTextColor(dc, GetSysColor(colour));
    DrawText(dc, text.c_str(), -1, &area, format);
}

void paintCheck(HDC dc, const user::MenuItem& item, const RECT& r, int colour) {
    const int middle = (r.top + r.bottom) / 2;
    if (item.type & MFT_RADIOCHECK) {
        HBRUSH brush = CreateSolidBrush(GetSysColor(colour));
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
        Ellipse(dc, r.left + 7, middle - 3, r.left + 14, middle + 4);
        // Both old objects go back into the DC before the brush is deleted, because a GDI object
        // must not be deleted while selected. The stock pen needs no deletion.
        SelectObject(dc, oldPen);
        SelectObject(dc, oldBrush);
        DeleteObject(brush);
        return;
    }
    control::drawCheckMark(dc, RECT{r.left + 3, middle - 6, r.left + 16, middle + 7}, colour);
}

void paintItem(HDC dc, const MenuView& view, size_t index, bool lit) {
    const user::MenuItem& item = view.items[index];
    const RECT& r = view.rects[index];
    if (isSeparator(item)) {
        // The groove is a dark line with a light one directly below. For a row from 3 to 11,
        // middle is 6, so the lines lie at 6 and 7.
        const int middle = (r.top + r.bottom) / 2 - 1;
        control::drawLine(dc, r.left + 1, middle, r.right - 1, middle, COLOR_BTNSHADOW);
        control::drawLine(dc, r.left + 1, middle + 1, r.right - 1, middle + 1, COLOR_BTNHIGHLIGHT);
        return;
    }
    const bool greyed = (item.state & MF_GRAYED) != 0;
    if (lit) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    // Grey wins over the highlight text colour, so a lit greyed item still reads as greyed. Its
    // embossing is dropped while it is lit.
    const int colour = greyed ? COLOR_GRAYTEXT : lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
    const bool embossed = greyed && !lit;
    HGDIOBJ oldFont = SelectObject(dc, fontOf(item));
    const UINT format = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
    drawText(dc, labelOf(item), RECT{r.left + kCheckColumn, r.top, view.acceleratorLeft, r.bottom}, format, colour,
             embossed);
    drawText(dc, acceleratorOf(item), RECT{view.acceleratorLeft, r.top, r.right - kArrowColumn, r.bottom},
             format | DT_NOPREFIX, colour, embossed);
    SelectObject(dc, oldFont);
    if (item.state & MF_CHECKED) paintCheck(dc, item, r, colour);
    if (item.subMenu)
        control::drawArrow(dc, RECT{r.right - kArrowColumn, r.top, r.right, r.bottom}, control::Direction::Right,
                           colour);
}

}  // namespace

bool isSeparator(const user::MenuItem& item) { return (item.type & MFT_SEPARATOR) != 0; }
bool isLightable(const user::MenuItem& item) { return !isSeparator(item); }
// A greyed or disabled item neither opens its submenu nor gives a command, though isLightable
// still accepts it.
bool opensSubmenu(const user::MenuItem& item) {
    return item.subMenu && !(item.state & (MF_GRAYED | MF_DISABLED));
}
bool givesCommand(const user::MenuItem& item) {
    return !isSeparator(item) && !item.subMenu && !(item.state & (MF_GRAYED | MF_DISABLED));
}

char mnemonicOf(const user::MenuItem& item) {
    const std::string label = labelOf(item);
    // Testing i + 1 keeps an empty label from wrapping the size and ignores an '&' at the very
    // end. In "Save && E&xit" the doubled '&' is skipped as a pair and the result is 'x'.
    for (size_t i = 0; i + 1 < label.size(); ++i) {
        if (label[i] != '&') continue;
        if (label[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(std::tolower(static_cast<unsigned char>(label[i + 1])));
    }
    return 0;
}

MenuView measureMenu(std::vector<user::MenuItem> items) {
    MenuView view;
    view.items = std::move(items);
    HDC dc = CreateCompatibleDC(nullptr);
    const int height = itemHeight(dc);
    int label = 0, accelerator = 0;
    for (const user::MenuItem& item : view.items) {
        if (isSeparator(item)) continue;
        label = std::max(label, textWidth(dc, fontOf(item), labelOf(item), 0));
        accelerator = std::max(accelerator, textWidth(dc, fontOf(item), acceleratorOf(item), DT_NOPREFIX));
    }
    DeleteDC(dc);
    // With a label width of 60 and an accelerator width of 40, the accelerators start at 3 + 20 +
    // 60 + 20 = 103 and the menu is 103 + 40 + 16 + 3 = 162 wide. The gap is left out when no item
    // has an accelerator.
    view.acceleratorLeft = kFrame + kCheckColumn + label + (accelerator ? kAcceleratorGap : 0);
    const int width = std::max(kMinimumWidth, view.acceleratorLeft + accelerator + kArrowColumn + kFrame);
    int top = kFrame;
    for (const user::MenuItem& item : view.items) {
        const int rowHeight = isSeparator(item) ? kSeparatorHeight : height;
        // Separators get a rectangle too, so items and rects share their indexes, which paintItem
        // and itemAt depend on.
        view.rects.push_back(RECT{kFrame, top, width - kFrame, top + rowHeight});
        top += rowHeight;
    }
    view.size = SIZE{width, top + kFrame};
    return view;
}

int itemAt(const MenuView& view, POINT point) {
    for (size_t i = 0; i < view.rects.size(); ++i)
        if (PtInRect(&view.rects[i], point)) return static_cast<int>(i);
    return -1;
}

void paintMenu(HDC dc, const MenuView& view, int lit) {
    const RECT whole{0, 0, view.size.cx, view.size.cy};
    FillRect(dc, &whole, GetSysColorBrush(COLOR_MENU));
    control::drawEdge(dc, whole, false);
    control::drawLine(dc, 1, whole.bottom - 2, whole.right - 2, whole.bottom - 2, COLOR_BTNSHADOW);
    control::drawLine(dc, whole.right - 2, 1, whole.right - 2, whole.bottom - 2, COLOR_BTNSHADOW);
    // Opaque text would fill its background over the highlight bar and over the embossed copy.
    SetBkMode(dc, TRANSPARENT);
    // A lit of -1 matches no index, so nothing is highlighted.
    for (size_t i = 0; i < view.items.size(); ++i) paintItem(dc, view, i, static_cast<int>(i) == lit);
}

}  // namespace platform::menus
