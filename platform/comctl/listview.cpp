// The list view's columns, items and messages: insertion, texts, state
// changes with LVN_ITEMCHANGING/ITEMCHANGED, searching and deletion.
#include "comctl/listview.h"

#include <algorithm>
#include <strings.h>

#include <cstring>

namespace platform::comctl {

// Keeps a report list's columns and rows in two vectors and answers the messages that arrive in
// handle(), which unpacks their parameters and passes them to the other methods. Changes to rows
// are told to the parent through notifyList. Since the parent's handler runs before that call
// returns and may itself insert or delete rows, an index has to be checked again afterwards and a
// reference to a row must not be kept across it. Every row has at least the text of subitem 0,
// which sorting and searching rely on.
ListView::ListView(HWND hwnd, const CREATESTRUCT& create) : Control(hwnd, create) {}

int ListView::insertColumn(int index, const LVCOLUMN& column) {
    index = std::clamp(index, 0, static_cast<int>(m_columns.size()));
    ListColumn made;
    if (column.mask & LVCF_FMT) made.format = column.fmt & LVCFMT_JUSTIFYMASK;
    if (column.mask & LVCF_WIDTH) made.width = std::max(column.cx, 0);
    if (column.mask & LVCF_TEXT) made.text = textFrom(column.pszText);
    // Without LVCF_SUBITEM the column shows the subitem equal to its clamped position: index 99 in
    // a list of three columns becomes 3, and so does its subitem. Columns pushed to the right keep
    // the subitem they had.
    made.subItem = (column.mask & LVCF_SUBITEM) ? column.iSubItem : index;
    m_columns.insert(m_columns.begin() + index, made);
    invalidate();
    return index;
}

BOOL ListView::getColumn(int index, LVCOLUMN& column) const {
    if (index < 0 || index >= static_cast<int>(m_columns.size())) return FALSE;
    const ListColumn& c = m_columns[static_cast<size_t>(index)];
    if (column.mask & LVCF_FMT) column.fmt = c.format;
    if (column.mask & LVCF_WIDTH) column.cx = c.width;
    if (column.mask & LVCF_TEXT) copyText(c.text, column.pszText, column.cchTextMax);
    if (column.mask & LVCF_SUBITEM) column.iSubItem = c.subItem;
    // Columns are shown in the order they are stored, so the order is the index itself.
    if (column.mask & LVCF_ORDER) column.iOrder = index;
    return TRUE;
}

BOOL ListView::setColumn(int index, const LVCOLUMN& column) {
    if (index < 0 || index >= static_cast<int>(m_columns.size())) return FALSE;
    ListColumn& c = m_columns[static_cast<size_t>(index)];
    if (column.mask & LVCF_FMT) c.format = column.fmt & LVCFMT_JUSTIFYMASK;
    if (column.mask & LVCF_WIDTH) c.width = std::max(column.cx, 0);
    if (column.mask & LVCF_TEXT) c.text = textFrom(column.pszText);
    if (column.mask & LVCF_SUBITEM) c.subItem = column.iSubItem;
    invalidate();
    return TRUE;
}

// Finds the first row that sorts after the text, ignoring case, so equal texts stay in order of
// insertion. With "Alpha" and "beta" in an ascending list, "ALPHA" goes to 1; when no row sorts
// after it the result is the row count. This holds only while the existing rows are in order.
int ListView::sortedPosition(const std::string& text) const {
    const bool descending = (style() & LVS_SORTDESCENDING) != 0;
    auto it = std::find_if(m_rows.begin(), m_rows.end(), [&](const ListRow& row) {
        const int order = strcasecmp(row.texts[0].c_str(), text.c_str());
        return descending ? order < 0 : order > 0;
    });
    return static_cast<int>(it - m_rows.begin());
}

int ListView::insertItem(const LVITEM& item) {
    if (item.iSubItem != 0 || item.iItem < 0) return -1;
    ListRow row;
    row.texts.resize(1);
    if (item.mask & LVIF_TEXT) row.texts[0] = textFrom(item.pszText);
    if (item.mask & LVIF_PARAM) row.lParam = item.lParam;
    if (item.mask & LVIF_STATE) row.state = item.state & item.stateMask;
    // An index past the end appends, and a sorted list disregards the requested index altogether,
    // so callers must use the returned one.
    int index = std::min(item.iItem, static_cast<int>(m_rows.size()));
    if (style() & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) index = sortedPosition(row.texts[0]);
    m_rows.insert(m_rows.begin() + index, std::move(row));
    // Keeps the mark on the same row: a mark of 2 becomes 3 after an insertion at 1. The empty
    // mark, -1, is below any index and stays.
    if (m_selectionMark >= index) ++m_selectionMark;
    invalidate();
    // Sent once the row is in place, so that notifyList can find its lParam.
    notifyList(LVN_INSERTITEM, index, 0, 0, 0, 0, POINT{});
    return index;
}

BOOL ListView::getItem(LVITEM& item) const {
    if (item.iItem < 0 || item.iItem >= static_cast<int>(m_rows.size()) || item.iSubItem < 0) return FALSE;
    const ListRow& row = m_rows[static_cast<size_t>(item.iItem)];
    if (item.mask & LVIF_TEXT) {
        const size_t sub = static_cast<size_t>(item.iSubItem);
        // Rows store texts only as far as they have been set; a subitem beyond that reads as empty
        // rather than failing.
        copyText(sub < row.texts.size() ? row.texts[sub] : std::string(), item.pszText, item.cchTextMax);
    }
    // The lParam and state belong to the whole row, so a request for another subitem leaves those
    // fields of the caller's structure untouched.
    if (item.iSubItem == 0) {
        if (item.mask & LVIF_PARAM) item.lParam = row.lParam;
        if (item.mask & LVIF_STATE) item.state = row.state & item.stateMask;
    }
    return TRUE;
}

BOOL ListView::setItem(const LVITEM& item) {
    if (item.iItem < 0 || item.iItem >= static_cast<int>(m_rows.size()) || item.iSubItem < 0) return FALSE;
    ListRow& row = m_rows[static_cast<size_t>(item.iItem)];
    if (item.mask & LVIF_TEXT) {
        const size_t sub = static_cast<size_t>(item.iSubItem);
        // Setting subitem 3 on a row with one text grows it to four, with empty texts at 1 and 2.
        if (row.texts.size() <= sub) row.texts.resize(sub + 1);
        row.texts[sub] = textFrom(item.pszText);
        invalidate();
    }
    if (item.iSubItem != 0) return TRUE;
    if (item.mask & LVIF_PARAM) row.lParam = item.lParam;
    // State comes last because changeState calls the parent, whose handler may move the rows and
    // leave the reference above dangling. A refusal gives FALSE, though text and lParam set by the
    // same call remain.
    if ((item.mask & LVIF_STATE) && !changeState(item.iItem, item.state, item.stateMask)) return FALSE;
    return TRUE;
}

LRESULT ListView::notifyList(UINT code, int item, int subItem, UINT newState, UINT oldState, UINT changed,
                             POINT point) {
    NMITEMACTIVATE info{};
    info.iItem = item;
    info.iSubItem = subItem;
    info.uNewState = newState;
    info.uOldState = oldState;
    info.uChanged = changed;
    info.ptAction = point;
    // Item -1, used for the whole list or for empty space, leaves lParam at 0.
    if (item >= 0 && item < static_cast<int>(m_rows.size())) info.lParam = m_rows[static_cast<size_t>(item)].lParam;
    // The header is the first member of NMITEMACTIVATE, so the parent can cast the pointer it
    // receives back to the full structure.
    return sendNotify(m_hwnd, code, info.hdr);
}

// Changes only the bits in mask. Rows that must give up selection or focus are cleared first, so
// the parent hears of those changes before this one.
bool ListView::changeState(int index, UINT state, UINT mask) {
    if (index < 0 || index >= static_cast<int>(m_rows.size())) return false;
    // One selected item in a single-selection list, and one focused item in any.
    UINT exclusive = mask & state & LVIS_FOCUSED;
    if (style() & LVS_SINGLESEL) exclusive |= mask & state & LVIS_SELECTED;
    if (exclusive)
        for (int other = 0; other < static_cast<int>(m_rows.size()); ++other)
            if (other != index && (m_rows[static_cast<size_t>(other)].state & exclusive))
                changeState(other, 0, exclusive);
    // The notifications for the other rows may have led the parent to delete some, so the index is
    // checked again here and once more after LVN_ITEMCHANGING.
    if (index >= static_cast<int>(m_rows.size())) return false;
    const UINT old = m_rows[static_cast<size_t>(index)].state;
    // Bits outside mask survive: with old 1 (focused), state 2 (selected) and mask 3 the result is
    // 2, while mask 2 gives 3.
    const UINT next = (old & ~mask) | (state & mask);
    // A change that alters nothing succeeds without telling the parent.
    if (next == old) return true;
    // Any nonzero answer from the parent refuses the change, and the row keeps its old state.
    if (notifyList(LVN_ITEMCHANGING, index, 0, next, old, LVIF_STATE, POINT{})) return false;
    if (index >= static_cast<int>(m_rows.size())) return false;
    m_rows[static_cast<size_t>(index)].state = next;
    invalidate();
    notifyList(LVN_ITEMCHANGED, index, 0, next, old, LVIF_STATE, POINT{});
    return true;
}

BOOL ListView::deleteItem(int index) {
    if (index < 0 || index >= static_cast<int>(m_rows.size())) return FALSE;
    // Sent before the erase, while the row's lParam can still be read, so a parent can release
    // what it attached.
    notifyList(LVN_DELETEITEM, index, 0, 0, 0, 0, POINT{});
    if (index >= static_cast<int>(m_rows.size())) return FALSE;
    m_rows.erase(m_rows.begin() + index);
    // A mark on the deleted row is dropped; one below it follows its row up, so 5 becomes 4 when
    // row 3 goes.
    if (m_selectionMark == index) m_selectionMark = -1;
    else if (m_selectionMark > index) --m_selectionMark;
    // The current top goes through scrollTo again because the row count has shrunk.
    scrollTo(m_top);
    invalidate();
    return TRUE;
}

BOOL ListView::deleteAll() {
    // A parent answering TRUE to LVN_DELETEALLITEMS takes no item notices.
    const bool quiet = notifyList(LVN_DELETEALLITEMS, -1, 0, 0, 0, 0, POINT{}) != 0;
    if (!quiet)
        for (int index = 0; index < static_cast<int>(m_rows.size()); ++index)
            notifyList(LVN_DELETEITEM, index, 0, 0, 0, 0, POINT{});
    m_rows.clear();
    m_selectionMark = -1;
    m_top = 0;
    invalidate();
    return TRUE;
}

// The search leaves out start itself, so -1 begins at row 0. A row must have all the requested
// state bits, and with none requested the next row matches. With rows 2 and 5 selected,
// LVNI_SELECTED yields 2 from -1, 5 from 2, then -1.
int ListView::nextItem(int start, UINT flags) const {
    const UINT wanted = ((flags & LVNI_SELECTED) ? LVIS_SELECTED : 0) | ((flags & LVNI_FOCUSED) ? LVIS_FOCUSED : 0) |
                        ((flags & LVNI_CUT) ? LVIS_CUT : 0) | ((flags & LVNI_DROPHILITED) ? LVIS_DROPHILITED : 0);
    const int count = static_cast<int>(m_rows.size());
    const bool upward = (flags & LVNI_ABOVE) != 0;
    for (int i = upward ? start - 1 : start + 1; i >= 0 && i < count; i += upward ? -1 : 1)
        if ((m_rows[static_cast<size_t>(i)].state & wanted) == wanted) return i;
    return -1;
}

int ListView::findItem(int start, const LVFINDINFO& find) const {
    const int count = static_cast<int>(m_rows.size());
    const std::string wanted = textFrom(find.psz);
    // The flags are tried in this order, so LVFI_PARAM overrides any text search. Text is compared
    // with the first column only, ignoring case, and an empty partial text matches every row.
    auto matches = [&](const ListRow& row) {
        if (find.flags & LVFI_PARAM) return row.lParam == find.lParam;
        if (find.flags & LVFI_PARTIAL) return strncasecmp(row.texts[0].c_str(), wanted.c_str(), wanted.size()) == 0;
        if (find.flags & LVFI_STRING) return strcasecmp(row.texts[0].c_str(), wanted.c_str()) == 0;
        return false;
    };
    for (int i = std::max(start + 1, 0); i < count; ++i)
        if (matches(m_rows[static_cast<size_t>(i)])) return i;
    // Wrapping examines start last: with five rows and start 3 the order is 4, 0, 1, 2, 3.
    if (find.flags & LVFI_WRAP)
        for (int i = 0; i <= std::min(start, count - 1); ++i)
            if (matches(m_rows[static_cast<size_t>(i)])) return i;
    return -1;
}

LRESULT ListView::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    // The parameters are decoded for several messages at once; each result has meaning only in the
    // cases that use it. The signed cast keeps an index of -1 as -1.
    const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    auto* item = reinterpret_cast<LVITEM*>(lParam);
    auto* column = reinterpret_cast<LVCOLUMN*>(lParam);
    const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message) {
    case LVM_INSERTCOLUMN: return column ? insertColumn(index, *column) : -1;
    case LVM_GETCOLUMN: return column ? getColumn(index, *column) : FALSE;
    case LVM_SETCOLUMN: return column ? setColumn(index, *column) : FALSE;
    // Only the column goes. The rows keep their texts, and the remaining columns still find theirs
    // by subItem.
    case LVM_DELETECOLUMN:
        if (index < 0 || index >= static_cast<int>(m_columns.size())) return FALSE;
        m_columns.erase(m_columns.begin() + index);
        invalidate();
        return TRUE;
    case LVM_GETCOLUMNWIDTH:
        return index >= 0 && index < static_cast<int>(m_columns.size()) ? m_columns[static_cast<size_t>(index)].width : 0;
    case LVM_SETCOLUMNWIDTH: {
        if (index < 0 || index >= static_cast<int>(m_columns.size())) return FALSE;
        ListColumn& c = m_columns[static_cast<size_t>(index)];
        // The width is a signed 16-bit value, so a low word of 65535 is read as -1.
        int width = static_cast<short>(LOWORD(lParam));
        if (width < 0) {  // LVSCW_AUTOSIZE (-1), LVSCW_AUTOSIZE_USEHEADER (-2): fit the texts
            width = width == -2 ? textExtent(fontOf(*this), c.text).cx : 0;
            for (const ListRow& row : m_rows)
                if (static_cast<size_t>(c.subItem) < row.texts.size())
                    width = std::max<int>(width, textExtent(fontOf(*this), row.texts[static_cast<size_t>(c.subItem)]).cx);
            // Room around the widest text: texts 40 and 73 pixels wide give a column of 85.
            width += 12;
        }
        c.width = width;
        invalidate();
        return TRUE;
    }
    case LVM_INSERTITEM: return item ? insertItem(*item) : -1;
    case LVM_GETITEM: return item ? getItem(*item) : FALSE;
    case LVM_SETITEM: return item ? setItem(*item) : FALSE;
    case LVM_GETITEMTEXT: {
        if (!item) return 0;
        // The copy shares the caller's text buffer, so getItem writes straight into it while the
        // caller's own iItem and mask stay unchanged.
        LVITEM copy = *item;
        copy.iItem = index;
        copy.mask = LVIF_TEXT;
        if (!getItem(copy)) return 0;
        return item->pszText && item->cchTextMax > 0 ? static_cast<LRESULT>(std::strlen(item->pszText)) : 0;
    }
    case LVM_SETITEMTEXT: {
        if (!item) return FALSE;
        LVITEM copy = *item;
        copy.iItem = index;
        copy.mask = LVIF_TEXT;
        return setItem(copy);
    }
    case LVM_SETITEMSTATE: {
        if (!item) return FALSE;
        // Index -1 addresses every row. The loop below reads the row count afresh on each pass,
        // since a notification may remove rows.
        if (index != -1) return changeState(index, item->state, item->stateMask);
        for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) changeState(i, item->state, item->stateMask);
        return TRUE;
    }
    case LVM_GETITEMSTATE:
        return index >= 0 && index < static_cast<int>(m_rows.size())
                   ? m_rows[static_cast<size_t>(index)].state & static_cast<UINT>(lParam)
                   : 0;
    case LVM_DELETEITEM: return deleteItem(index);
    case LVM_DELETEALLITEMS: return deleteAll();
    case LVM_GETITEMCOUNT: return static_cast<LRESULT>(m_rows.size());
    case LVM_GETNEXTITEM: return nextItem(index, LOWORD(lParam));
    case LVM_FINDITEM:
        return lParam ? findItem(index, *reinterpret_cast<const LVFINDINFO*>(lParam)) : -1;
    case LVM_GETSELECTEDCOUNT:
        return std::count_if(m_rows.begin(), m_rows.end(), [](const ListRow& r) { return r.state & LVIS_SELECTED; });
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD old = m_extendedStyle;
        // A zero wParam means that all bits are replaced. Otherwise only the masked ones change:
        // old 0x21 with mask 0x20 and value 0 leaves 0x01.
        const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFF;
        m_extendedStyle = (m_extendedStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
        invalidate();
        return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return m_extendedStyle;
    case LVM_GETSELECTIONMARK: return m_selectionMark;
    case LVM_SETSELECTIONMARK: {
        const int old = m_selectionMark;
        m_selectionMark = static_cast<int>(lParam);
        return old;
    }
    case LVM_GETITEMRECT: {
        auto* rect = reinterpret_cast<RECT*>(lParam);
        // On entry rect->left holds the LVIR_* part wanted; it is passed by value before the
        // rectangle is overwritten.
        return rect ? itemRect(index, rect->left, *rect) : FALSE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
        auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (!info) return -1;
        ListHit hit = hitTest(info->pt);
        if (message == LVM_HITTEST && hit.subItem != 0 && !(m_extendedStyle & LVS_EX_FULLROWSELECT)) {
            hit.item = -1;  // only the first column holds the item
            hit.flags = LVHT_NOWHERE;
        }
        info->flags = hit.flags;
        info->iItem = hit.item;
        info->iSubItem = hit.subItem;
        return hit.item;
    }
    case LVM_ENSUREVISIBLE: return ensureVisible(index);
    case LVM_GETTOPINDEX: return m_top;
    case LVM_GETCOUNTPERPAGE: return pageRows();
    case LVM_SETBKCOLOR:
    case LVM_SETTEXTCOLOR:
    case LVM_SETTEXTBKCOLOR: {
        COLORREF& target = message == LVM_SETBKCOLOR ? m_background
                           : message == LVM_SETTEXTCOLOR ? m_textColor : m_textBackground;
        target = static_cast<COLORREF>(lParam);
        invalidate();
        return TRUE;
    }
    case LVM_GETBKCOLOR: return static_cast<LRESULT>(m_background);
    case LVM_GETTEXTCOLOR: return static_cast<LRESULT>(m_textColor);
    case LVM_GETTEXTBKCOLOR: return static_cast<LRESULT>(m_textBackground);
    // Tells a dialog to leave the arrow keys and characters to the list instead of using them for
    // navigation.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: onButtonDown(point, message, false); return 0;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK: onButtonDown(point, message, true); return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        const bool right = message == WM_RBUTTONUP;
        bool& pressed = right ? m_rightPressed : m_leftPressed;
        // A release without a recorded press is ignored. The flag is cleared before the parent is
        // notified, so a handler that runs its own message loop does not find a stale press.
        if (!pressed) return 0;
        pressed = false;
        const ListHit hit = hitTest(point);
        // A release over the header is not reported as a click on an item.
        if (hit.column >= 0) return 0;
        const bool onItem = hit.item >= 0 && (hit.subItem == 0 || (m_extendedStyle & LVS_EX_FULLROWSELECT));
        // A click outside an item is still sent, with item -1. For the right button, a zero answer
        // lets WM_CONTEXTMENU follow in screen coordinates, while a nonzero one suppresses it.
        if (!notifyList(right ? NM_RCLICK : NM_CLICK, onItem ? hit.item : -1, hit.subItem, 0, 0, 0, point) && right) {
            POINT screen = point;
            ClientToScreen(m_hwnd, &screen);
            SendMessage(m_hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hwnd), MAKELPARAM(screen.x, screen.y));
        }
        return 0;
    }
    case WM_KEYDOWN: onKey(static_cast<int>(wParam)); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        invalidate();
        sendNotify(m_hwnd, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
        return 0;
    // One wheel notch is three rows: a delta of 120 lowers the top index by 3 and -240 raises it
    // by 6, before scrollTo handles the result.
    case WM_MOUSEWHEEL: scrollTo(m_top - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3); return 0;
    case WM_SIZE:
        scrollTo(m_top);
        return Control::handle(message, wParam, lParam);
    // Reports the background as erased, leaving it to WM_PAINT and avoiding flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: paint(); return 0;
    // Goes through deleteAll so that the parent gets its deletion notices, and the chance to free
    // item data, when the window is destroyed with rows in it.
    case WM_DESTROY: deleteAll(); return 0;
    default: return Control::handle(message, wParam, lParam);
    }
}

namespace {
// The initialiser registers the window class during static initialisation, without an explicit
// call.
const ATOM kListViewClass = control::registerControlClass<ListView>(WC_LISTVIEW);
}

}  // namespace platform::comctl
