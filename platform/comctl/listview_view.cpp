// The list view on screen: header and rows, scrolling, hit testing, mouse
// and keyboard selection, and painting.
#include <algorithm>

#include "comctl/listview.h"
#include "resource/controls.h"

namespace platform::comctl {
namespace {
// Works out where header and rows lie from font height, column widths and scroll position, and
// puts hit testing, input and painting on that same arithmetic so that a press lands on what was
// drawn. Rows have one fixed height and start under the header with m_top, the index of the first
// row shown. Presses go through hitTest and keys through the focused item to selectOnly, which
// changes item states and scrolls. paint later reads those states back.
constexpr int kCellPadding = 4;
}

// The floor of 14 also keeps the divisor in pageRows and hitTest above zero.
int ListView::rowHeight() const { return std::max(control::lineHeight(*this) + 4, 14); }

// Zero stands for a hidden header: headerRect then refuses every column and rows start at y = 0.
int ListView::headerHeight() const {
    return (style() & LVS_NOCOLUMNHEADER) ? 0 : control::lineHeight(*this) + 6;
}

// Counts whole rows only. With a client height of 150, a header of 19 and rows of 17, 131 / 17
// gives 7 and the 12 pixels left over are ignored. The result can be 0, so callers that step or
// scroll by it raise it to 1.
int ListView::pageRows() const {
    RECT client{};
    GetClientRect(m_hwnd, &client);
    return std::max((client.bottom - headerHeight()) / rowHeight(), 0);
}

void ListView::scrollTo(int top) {
    // The last allowed top still fills the page: 20 rows at 7 a page give 13, showing rows 13 to
    // 19. A list shorter than a page always gets 0.
    const int highest = std::max(static_cast<int>(m_rows.size()) - std::max(pageRows(), 1), 0);
    top = std::clamp(top, 0, highest);
    if (top != m_top) {
        m_top = top;
        invalidate();
    }
}

// Scrolls no further than needed. With 7 rows a page and m_top at 0, index 9 gives a top of 3, so
// it becomes the bottom row. False means that the index does not exist.
bool ListView::ensureVisible(int index) {
    if (index < 0 || index >= static_cast<int>(m_rows.size())) return false;
    const int page = std::max(pageRows(), 1);
    if (index < m_top) scrollTo(index);
    else if (index >= m_top + page) scrollTo(index - page + 1);
    return true;
}

// Success means the row exists, not that it is on screen. A row scrolled off has a top above the
// header or below the client area, so call ensureVisible first when the place matters.
bool ListView::itemRect(int index, int part, RECT& rect) const {
    if (index < 0 || index >= static_cast<int>(m_rows.size())) return false;
    const int top = headerHeight() + (index - m_top) * rowHeight();
    int right = 0;
    for (const ListColumn& c : m_columns) right += c.width;
    rect = RECT{0, top, right, top + rowHeight()};
    if ((part == LVIR_LABEL || part == LVIR_ICON) && !m_columns.empty()) rect.right = m_columns.front().width;
    // The selection covers the first column unless full-row selection is on; paint uses this part
    // for the highlight band.
    if (part == LVIR_SELECTBOUNDS && !(m_extendedStyle & LVS_EX_FULLROWSELECT) && !m_columns.empty())
        rect.right = m_columns.front().width;
    return true;
}

bool ListView::headerRect(int column, RECT& rect) const {
    if (!headerHeight() || column < 0 || column >= static_cast<int>(m_columns.size())) return false;
    int left = 0;
    for (int i = 0; i < column; ++i) left += m_columns[static_cast<size_t>(i)].width;
    rect = RECT{left, 0, left + m_columns[static_cast<size_t>(column)].width, headerHeight()};
    return true;
}

// A point outside the client area returns side flags alone, possibly two together, such as above
// and to the left.
ListHit ListView::hitTest(POINT point) const {
    RECT client{};
    GetClientRect(m_hwnd, &client);
    ListHit hit;
    hit.flags = 0;
    if (point.x < 0) hit.flags |= LVHT_TOLEFT;
    if (point.x >= client.right) hit.flags |= LVHT_TORIGHT;
    if (point.y < 0) hit.flags |= LVHT_ABOVE;
    if (point.y >= client.bottom) hit.flags |= LVHT_BELOW;
    if (hit.flags) return hit;
    hit.flags = LVHT_NOWHERE;
    int left = 0;
    int column = -1;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        // The right edge belongs to the next column: with widths of 80, x = 80 is column 1. A
        // column of zero width can never be hit.
        if (point.x >= left && point.x < left + m_columns[i].width) column = static_cast<int>(i);
        left += m_columns[i].width;
    }
    // A header hit fills in column and leaves item alone, while a row hit does the reverse.
    // onButtonDown tells the two apart by this.
    if (point.y < headerHeight()) {
        hit.column = column;
        return hit;
    }
    // With m_top 3, a header of 19 and rows of 17, y = 40 gives 3 + 21 / 17 = 4.
    const int index = m_top + (point.y - headerHeight()) / rowHeight();
    if (index >= static_cast<int>(m_rows.size()) || column < 0) return hit;
    hit.item = index;
    hit.subItem = m_columns[static_cast<size_t>(column)].subItem;
    hit.flags = LVHT_ONITEMLABEL;
    return hit;
}

// Deselects the others before selecting the new row, so the parent hears of the old selection
// going first. An index of -1 just clears the selection and leaves the mark where it was.
void ListView::selectOnly(int index) {
    for (int other = 0; other < static_cast<int>(m_rows.size()); ++other)
        if (other != index && (m_rows[static_cast<size_t>(other)].state & LVIS_SELECTED))
            changeState(other, 0, LVIS_SELECTED);
    if (index >= 0) {
        changeState(index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_selectionMark = index;
        ensureVisible(index);
    }
}

void ListView::onButtonDown(POINT point, UINT code, bool doubleClick) {
    SetFocus(m_hwnd);
    const ListHit hit = hitTest(point);
    const bool right = code == WM_RBUTTONDOWN || code == WM_RBUTTONDBLCLK;
    (right ? m_rightPressed : m_leftPressed) = !doubleClick;
    // A press on a column header ends here and never touches the selection. Only a single left
    // press reports a column click.
    if (hit.column >= 0) {
        if (!right && !doubleClick && !(style() & LVS_NOSORTHEADER))
            notifyList(LVN_COLUMNCLICK, -1, hit.column, 0, 0, 0, POINT{});
        return;
    }
    // Without full-row selection, cells other than subitem 0 count as empty space.
    const bool onItem = hit.item >= 0 && (hit.subItem == 0 || (m_extendedStyle & LVS_EX_FULLROWSELECT));
    // The selection is left as the first press of the pair made it. The parent hears of a double
    // click on empty space too, with item -1, but activation needs the left button and an item.
    if (doubleClick) {
        notifyList(right ? NM_RDBLCLK : NM_DBLCLK, onItem ? hit.item : -1, hit.subItem, 0, 0, 0, point);
        if (onItem && !right) notifyList(LVN_ITEMACTIVATE, hit.item, hit.subItem, 0, 0, 0, point);
        return;
    }
    // A right press on a selected item keeps the selection for its context menu.
    if (right && onItem && (m_rows[static_cast<size_t>(hit.item)].state & LVIS_SELECTED)) return;
    selectOnly(onItem ? hit.item : -1);
}

// With no focused row, focused is -1 and the clamps still give a valid row: up and down both
// select row 0.
void ListView::onKey(int key) {
    if (m_rows.empty()) return;
    const int focused = nextItem(-1, LVNI_FOCUSED);
    const int last = static_cast<int>(m_rows.size()) - 1;
    int target = focused;
    switch (key) {
    case VK_UP: target = std::max(focused - 1, 0); break;
    case VK_DOWN: target = std::min(focused + 1, last); break;
    case VK_HOME: target = 0; break;
    case VK_END: target = last; break;
    // At least one row is stepped, so paging still moves in a control too short for a whole row.
    case VK_PRIOR: target = std::max(focused - std::max(pageRows(), 1), 0); break;
    case VK_NEXT: target = std::min(focused + std::max(pageRows(), 1), last); break;
    case VK_RETURN:
        if (focused >= 0) notifyList(LVN_ITEMACTIVATE, focused, 0, 0, 0, 0, POINT{});
        return;
    default: return;
    }
    if (target >= 0) selectOnly(target);
}

void ListView::paint() {
    PaintScope scope(*this, colorOr(m_background, COLOR_WINDOW));
    const RECT& client = scope.client();
    const bool focused = GetFocus() == m_hwnd;
    auto alignment = [](int format) -> UINT {
        return format == LVCFMT_RIGHT ? DT_RIGHT : format == LVCFMT_CENTER ? DT_CENTER : DT_LEFT;
    };
    for (int c = 0; c < static_cast<int>(m_columns.size()); ++c) {
        RECT cell{};
        // A hidden header fails for the first column already, so no header is drawn.
        if (!headerRect(c, cell)) break;
        scope.fill(cell, GetSysColor(COLOR_BTNFACE));
        scope.line(cell.right - 1, cell.top, cell.right - 1, cell.bottom, GetSysColor(COLOR_BTNSHADOW));
        scope.line(cell.left, cell.bottom - 1, cell.right, cell.bottom - 1, GetSysColor(COLOR_BTNSHADOW));
        RECT text{cell.left + kCellPadding, cell.top, cell.right - kCellPadding, cell.bottom};
        scope.text(text, m_columns[static_cast<size_t>(c)].text, GetSysColor(COLOR_BTNTEXT),
                   alignment(m_columns[static_cast<size_t>(c)].format) | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    }
    // Drawing stops at the first row wholly below the client area; a partly visible last row is
    // still painted.
    for (int index = m_top; index < static_cast<int>(m_rows.size()); ++index) {
        RECT row{};
        itemRect(index, LVIR_BOUNDS, row);
        if (row.top >= client.bottom) break;
        const ListRow& data = m_rows[static_cast<size_t>(index)];
        // Without the focus a selection shows only under LVS_SHOWSELALWAYS, and then in the button
        // face colour with normal text.
        const bool selected = (data.state & LVIS_SELECTED) && (focused || (style() & LVS_SHOWSELALWAYS));
        COLORREF textColor = colorOr(m_textColor, COLOR_WINDOWTEXT);
        if (selected) {
            RECT band{};
            itemRect(index, LVIR_SELECTBOUNDS, band);
            scope.fill(band, GetSysColor(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
        }
        int left = 0;
        for (size_t c = 0; c < m_columns.size(); ++c) {
            const ListColumn& column = m_columns[c];
            RECT text{left + kCellPadding, row.top, left + column.width - kCellPadding, row.bottom};
            // Highlight text must match the band behind it, so it applies to the first column or,
            // in full-row mode, to all of them.
            const bool highlighted = selected && focused && (c == 0 || (m_extendedStyle & LVS_EX_FULLROWSELECT));
            // A row may hold fewer texts than there are columns; such cells are drawn empty.
            const size_t sub = static_cast<size_t>(column.subItem);
            scope.text(text, sub < data.texts.size() ? data.texts[sub] : std::string(),
                       highlighted ? GetSysColor(COLOR_HIGHLIGHTTEXT) : textColor,
                       alignment(column.format) | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
            left += column.width;
            if (m_extendedStyle & LVS_EX_GRIDLINES)
                scope.line(left - 1, row.top, left - 1, row.bottom, GetSysColor(COLOR_BTNFACE));
        }
        // After the loop left is the total column width, so the line ends with the last column.
        if (m_extendedStyle & LVS_EX_GRIDLINES)
            scope.line(0, row.bottom - 1, left, row.bottom - 1, GetSysColor(COLOR_BTNFACE));
    }
}

}  // namespace platform::comctl
