// The "ListBox" class: sorted or unsorted items with item data, single,
// multiple and extended selection, mouse and keyboard selection, and LBN_*
// notifications when LBS_NOTIFY asks for them.
#include "internal/control.h"
#include "resource/controls.h"
#include "resource/item_list.h"

namespace platform::control {
namespace {

// Window messages arrive in handle, where a shared helper answers item text, data and find
// requests and a switch takes the rest. Clicks, keys and program requests that choose an item meet
// in select, which updates the selection, scrolls, repaints and then notifies the parent. Single
// selection lives in m_current; multiple and extended selection live in the items' selected flags,
// with m_caret as the row the keyboard works from. An index of -1 means none, and inserting or
// deleting items has to correct the stored indices before refresh.
constexpr ItemMessages kListMessages{LB_GETTEXT,     LB_GETTEXTLEN, LB_GETITEMDATA,
                                     LB_SETITEMDATA, LB_FINDSTRING, LB_FINDSTRINGEXACT};

class ListBox : public Control {
public:
    ListBox(HWND hwnd, const CREATESTRUCT& create)
        : Control(hwnd, create), m_items((create.style & LBS_SORT) != 0) {}

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (auto answer = answerItemMessage(m_items, kListMessages, message, wParam, lParam)) return *answer;
        // Goes through INT_PTR so that a -1 from the caller stays -1. For LB_GETSELITEMS the value
        // is a capacity, not an index.
        int index = static_cast<int>(static_cast<INT_PTR>(wParam));
        auto text = reinterpret_cast<const char*>(lParam);
        switch (message) {
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case LB_ADDSTRING: return changed(m_items.add(text ? text : ""));
        case LB_INSERTSTRING: return changed(m_items.insert(index, text ? text : ""));
        case LB_DELETESTRING: {
            if (!m_items.remove(index)) return LB_ERR;
            // The deleted item takes the selection with it; a selection further down moves up one
            // to stay on the same item. With 4 selected, deleting 2 gives 3.
            if (m_current == index) m_current = -1;
            else if (m_current > index) --m_current;
            if (m_caret >= m_items.count()) m_caret = m_items.count() - 1;
            refresh();
            return m_items.count();
        }
        case LB_RESETCONTENT:
            m_items.clear();
            m_current = -1;
            m_caret = -1;
            m_top = 0;
            refresh();
            return 0;
        case LB_GETCOUNT: return m_items.count();
        case LB_GETCURSEL: return isMultiple() ? m_caret : m_current;
        case LB_SETCURSEL:
            if (isMultiple()) return LB_ERR;
            // An index outside the list, such as -1, clears the selection; the answer is then
            // LB_ERR although the clearing took place.
            select(index, false);
            return m_items.valid(index) ? index : LB_ERR;
        case LB_GETSEL:
            if (!m_items.valid(index)) return LB_ERR;
            return isMultiple() ? m_items[index].selected : index == m_current;
        case LB_SETSEL: {
            if (!isMultiple()) return LB_ERR;
            // Here lParam carries the index and wParam the new state; -1 addresses the whole list
            // and leaves the caret where it is.
            int which = static_cast<int>(lParam);
            if (which == -1) {
                for (int i = 0; i < m_items.count(); ++i) m_items[i].selected = wParam != 0;
            } else if (m_items.valid(which)) {
                m_items[which].selected = wParam != 0;
                m_caret = which;
            } else {
                return LB_ERR;
            }
            refresh();
            return 0;
        }
        case LB_GETSELCOUNT: {
            if (!isMultiple()) return LB_ERR;
            int selected = 0;
            for (int i = 0; i < m_items.count(); ++i) selected += m_items[i].selected;
            return selected;
        }
        case LB_GETSELITEMS: {
            if (!isMultiple()) return LB_ERR;
            auto* out = reinterpret_cast<int*>(lParam);
            int written = 0;
            // index is the capacity of the caller's array here, so the copy stops at that many
            // even if more items are selected.
            for (int i = 0; i < m_items.count() && written < index; ++i)
                if (m_items[i].selected) out[written++] = i;
            return written;
        }
        case LB_SELECTSTRING: {
            int found = m_items.find(index, text ? text : "", false);
            if (found >= 0 && !isMultiple()) select(found, false);
            return found;
        }
        case LB_GETTOPINDEX: return m_top;
        case LB_SETTOPINDEX:
            if (!m_items.valid(index) && index != 0) return LB_ERR;
            m_top = index;
            refresh();
            return 0;
        case LB_GETCARETINDEX: return m_caret;
        case LB_SETCARETINDEX:
            if (!m_items.valid(index)) return LB_ERR;
            m_caret = index;
            return 0;
        case LB_GETITEMHEIGHT: return itemHeight();
        case LB_SETITEMHEIGHT:
            m_itemHeight = LOWORD(lParam);
            return 0;
        case LB_GETITEMRECT: {
            if (!m_items.valid(index)) return LB_ERR;
            auto* rect = reinterpret_cast<RECT*>(lParam);
            GetClientRect(m_hwnd, rect);
            // Rows count from m_top: with 16-pixel rows and m_top 3, item 5 spans 32 to 48. An
            // item above m_top gets negative coordinates.
            rect->top = (index - m_top) * itemHeight();
            rect->bottom = rect->top + itemHeight();
            return 0;
        }
        case LB_ITEMFROMPOINT: {
            int at = itemAt(static_cast<SHORT>(HIWORD(lParam)));
            return at >= 0 ? at : MAKELONG(m_items.count(), 1);
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: {
            SetFocus(m_hwnd);
            int at = itemAt(static_cast<SHORT>(HIWORD(lParam)));
            if (at < 0) return 0;
            if (message == WM_LBUTTONDBLCLK) {
                notify(LBN_DBLCLK);
            } else {
                select(at, true, (wParam & MK_CONTROL) != 0);
            }
            return 0;
        }
        case WM_KEYDOWN: {
            int from = isMultiple() ? m_caret : m_current;
            int to = from;
            switch (wParam) {
            case VK_UP: to = from - 1; break;
            case VK_DOWN: to = from + 1; break;
            case VK_HOME: to = 0; break;
            case VK_END: to = m_items.count() - 1; break;
            case VK_PRIOR: to = from - visibleRows(); break;
            case VK_NEXT: to = from + visibleRows(); break;
            case VK_SPACE:
                if (isMultiple() && m_items.valid(m_caret)) select(m_caret, true, true);
                return 0;
            default: return 0;
            }
            // From -1, Down gives 0. On an empty list the inner bound is -1 and the outer one
            // lifts it to 0, which the validity test below then rejects.
            to = std::max(0, std::min(to, m_items.count() - 1));
            if (m_items.valid(to) && to != from) {
                // With LBS_MULTIPLESEL these keys move the caret and leave the flags to Space and
                // clicks, because select would toggle the row it lands on.
                if (isMultiple() && (style() & LBS_MULTIPLESEL)) {
                    m_caret = to;
                    scrollIntoView(to);
                    refresh();
                } else {
                    select(to, true);
                }
            }
            return 0;
        }
        case WM_MOUSEWHEEL: {
            // Three rows a notch, never past the last page.
            int rows = -GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3;
            scrollTo(m_top + rows);
            return 0;
        }
        case WM_VSCROLL: scrollTo(scrolledRow(wParam, m_top, visibleRows(), m_items.count())); return 0;
        case WM_SIZE: syncScrollBar(); break;
        case WM_SETFOCUS:
            notify(LBN_SETFOCUS);
            refresh();
            return 0;
        case WM_KILLFOCUS:
            notify(LBN_KILLFOCUS);
            refresh();
            return 0;
        case WM_PAINT: {
            ListPaint paint{&m_items, m_top, itemHeight(), isMultiple() ? -2 : m_current, m_caret,
                            GetFocus() == m_hwnd};
            paintList(*this, paint);
            return 0;
        }
        case WM_ERASEBKGND: return 1;
        default: break;
        }
        return Control::handle(message, wParam, lParam);
    }

private:
    bool isMultiple() const { return (style() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

    // Finishes an insertion at index, where a negative index means that it failed. A selection or
    // caret at or after the new item moves down one to stay on its item: with m_current 2,
    // inserting at 2 makes it 3, while -1 stays.
    LRESULT changed(int index) {
        if (index < 0) return LB_ERR;
        if (m_current >= index) ++m_current;
        if (m_caret >= index) ++m_caret;
        refresh();
        return index;
    }

    int itemHeight() const { return m_itemHeight > 0 ? m_itemHeight : lineHeight(*this); }

    // Counts whole rows but at least one, so paging still moves in a window shorter than a row;
    // 100 pixels of 16-pixel rows give 6.
    int visibleRows() const {
        RECT client;
        GetClientRect(m_hwnd, &client);
        return std::max(1, static_cast<int>(client.bottom - client.top) / itemHeight());
    }

    // Scrolls to show top first, never past the last page.
    void scrollTo(int top) {
        // With 10 items and 4 rows the largest top is 6; a list shorter than the window gives a
        // negative bound, which becomes 0.
        top = std::max(0, std::min(top, m_items.count() - visibleRows()));
        if (top == m_top) return;
        m_top = top;
        refresh();
    }

    // Repaints the items and keeps the window's own bar on their range and top row.
    void refresh() const {
        syncScrollBar();
        invalidate();
    }

    void syncScrollBar() const { syncVerticalBar(*this, m_items.count(), visibleRows(), m_top); }

    // Tests y itself because integer division rounds toward zero: -5 / 16 is 0 and would otherwise
    // hit the top row.
    int itemAt(int y) const {
        int at = m_top + y / itemHeight();
        return y >= 0 && m_items.valid(at) ? at : -1;
    }

    // Moves m_top just far enough: with 4 rows and m_top 0, item 9 makes it 6. It does not
    // repaint, so callers follow it with refresh.
    void scrollIntoView(int index) {
        if (index < m_top) m_top = index;
        else if (index >= m_top + visibleRows()) m_top = index - visibleRows() + 1;
    }

    // Selects index as a click or key would (byUser: notify), or as a
    // program does (no notification). toggle is Ctrl with extended selection.
    void select(int index, bool byUser, bool toggle = false) {
        bool changedSelection = false;
        if (isMultiple()) {
            if (!m_items.valid(index)) return;
            if ((style() & LBS_MULTIPLESEL) || toggle) {
                m_items[index].selected = !m_items[index].selected;
            } else {
                for (int i = 0; i < m_items.count(); ++i) m_items[i].selected = i == index;
            }
            changedSelection = true;
            m_caret = index;
        } else {
            int wanted = m_items.valid(index) ? index : -1;
            // Compared before m_current is overwritten; choosing the item that is already current
            // sends no LBN_SELCHANGE.
            changedSelection = wanted != m_current;
            m_current = wanted;
            m_caret = wanted;
        }
        if (m_items.valid(index)) scrollIntoView(index);
        refresh();
        // Notifies last, so a parent that queries the list from its handler finds the new
        // selection and top row.
        if (byUser && changedSelection) notify(LBN_SELCHANGE);
    }

    void notify(UINT code) const {
        if (style() & LBS_NOTIFY) notifyParent(code);
    }

    ItemList m_items;
    int m_current = -1;
    int m_caret = -1;
    int m_top = 0;
    int m_itemHeight = 0;
};

const ATOM kListBoxClass = registerControlClass<ListBox>("ListBox");

}  // namespace
}  // namespace platform::control
