// The "ComboBox" class: simple, drop-down and drop-down list combo boxes
// over one item list; the first two type into an edit child (id 1001) whose
// changes come back as CBN_EDITUPDATE and CBN_EDITCHANGE.
#include "internal/control.h"
#include "resource/controls.h"
#include "resource/item_list.h"

namespace platform::control {
namespace {

// Runs a combo box as up to three windows: the field, an edit child for the types that accept
// typing, and a list. ComboBox holds the items, the current index and the handles of the other
// two; DroppedList keeps no items and reads them from its combo box to paint and to find the row
// clicked. A user's choice by key or click goes through pick(), which selects, reports and closes
// the list, while program messages call select() without a report. What the edit child reports
// arrives as WM_COMMAND and is passed on as CBN codes.
constexpr int kEditId = 1001;

constexpr ItemMessages kComboMessages{CB_GETLBTEXT,   CB_GETLBTEXTLEN, CB_GETITEMDATA,
                                      CB_SETITEMDATA, CB_FINDSTRING,   CB_FINDSTRINGEXACT};

// m_edit is null in a drop-down list, and most cases test that instead of the type. m_list exists
// from WM_CREATE on in a simple combo box, and elsewhere just while the list is dropped.
class ComboBox : public Control {
public:
    ComboBox(HWND hwnd, const CREATESTRUCT& create)
        : Control(hwnd, create), m_items((create.style & CBS_SORT) != 0), m_listHeight(create.cy) {}

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (auto answer = answerItemMessage(m_items, kComboMessages, message, wParam, lParam)) return *answer;
        int index = static_cast<int>(static_cast<INT_PTR>(wParam));
        auto text = reinterpret_cast<const char*>(lParam);
        switch (message) {
        case WM_CREATE: create(*reinterpret_cast<const CREATESTRUCT*>(lParam)); return 0;
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_COMMAND:
            // A command from a menu has lParam 0, which would equal a null m_edit, hence the
            // second test.
            if (reinterpret_cast<HWND>(lParam) == m_edit && m_edit) editNotification(HIWORD(wParam));
            return 0;
        case CB_ADDSTRING: return added(m_items.add(text ? text : ""));
        case CB_INSERTSTRING: return added(m_items.insert(index, text ? text : ""));
        case CB_DELETESTRING:
            if (!m_items.remove(index)) return CB_ERR;
            // With item 3 current, deleting item 1 makes it item 2, and deleting item 3 leaves no
            // selection.
            if (m_current == index) m_current = -1;
            else if (m_current > index) --m_current;
            repaint();
            return m_items.count();
        case CB_RESETCONTENT:
            m_items.clear();
            m_current = -1;
            setEditText("");
            repaint();
            return CB_OKAY;
        case CB_GETCOUNT: return m_items.count();
        case CB_GETCURSEL: return m_current;
        case CB_SETCURSEL:
            select(index, false);
            // An index of -1 clears the selection and still answers CB_ERR.
            return m_items.valid(index) ? index : CB_ERR;
        case CB_SELECTSTRING: {
            int found = m_items.find(index, text ? text : "", false);
            if (found >= 0) select(found, false);
            return found;
        }
        case CB_LIMITTEXT:
            if (!m_edit) return FALSE;
            SendMessage(m_edit, EM_LIMITTEXT, wParam, 0);
            return TRUE;
        case CB_GETEDITSEL: return m_edit ? SendMessage(m_edit, EM_GETSEL, wParam, lParam) : CB_ERR;
        case CB_SETEDITSEL:
            if (!m_edit) return CB_ERR;
            // Signed, so that 0xFFFF becomes -1, which the edit takes as the end of its text.
            SendMessage(m_edit, EM_SETSEL, static_cast<WPARAM>(static_cast<SHORT>(LOWORD(lParam))),
                        static_cast<SHORT>(HIWORD(lParam)));
            return TRUE;
        case CB_SHOWDROPDOWN: setDropped(wParam != 0); return TRUE;
        case CB_GETDROPPEDSTATE: return m_dropped;
        case CB_GETITEMHEIGHT: return lineHeight(*this);
        case CB_SETITEMHEIGHT: return 0;
        case CB_GETDROPPEDCONTROLRECT: {
            auto* rect = reinterpret_cast<RECT*>(lParam);
            GetWindowRect(m_hwnd, rect);
            rect->bottom = rect->top + m_listHeight;
            return TRUE;
        }
        case WM_SETTEXT:
            if (m_edit) {
                setEditText(text ? text : "");
                return TRUE;
            } else {
                int found = m_items.find(-1, text ? text : "", true);
                if (found < 0) return CB_ERR;
                select(found, false);
                return TRUE;
            }
        case WM_GETTEXT:
            if (m_edit) return SendMessage(m_edit, WM_GETTEXT, wParam, lParam);
            // copyTruncated needs a size of at least 1, so a size of 0 leaves here.
            if (!m_items.valid(m_current) || wParam == 0) return 0;
            return copyTruncated(m_items[m_current].text, reinterpret_cast<char*>(lParam), wParam);
        case WM_GETTEXTLENGTH:
            if (m_edit) return SendMessage(m_edit, WM_GETTEXTLENGTH, 0, 0);
            return m_items.valid(m_current) ? static_cast<LRESULT>(m_items[m_current].text.size()) : 0;
        case WM_SETFONT: {
            LRESULT result = Control::handle(message, wParam, lParam);
            if (m_edit) SendMessage(m_edit, WM_SETFONT, wParam, lParam);
            // A dropped list gets its font when it is created, but the one in a simple combo box
            // lives on and needs it now.
            if (m_list && type() == CBS_SIMPLE) SendMessage(m_list, WM_SETFONT, wParam, lParam);
            return result;
        }
        case WM_LBUTTONDOWN:
            if (!hasFocus()) SetFocus(m_hwnd);
            if (type() != CBS_SIMPLE) setDropped(!m_dropped);
            return 0;
        case WM_KEYDOWN: {
            int to = m_current;
            switch (wParam) {
            case VK_UP: to = m_current - 1; break;
            case VK_DOWN: to = m_current + 1; break;
            case VK_HOME: to = 0; break;
            case VK_END: to = m_items.count() - 1; break;
            case VK_F4: setDropped(!m_dropped); return 0;
            case VK_RETURN:
            case VK_ESCAPE:
                if (m_dropped) setDropped(false);
                return 0;
            default: return 0;
            }
            // Refuses steps off either end: Up from 0 gives -1 and Down from the last item gives
            // count(). In an empty list Home and End give 0 and -1, neither of them valid.
            if (m_items.valid(to) && to != m_current) pick(to);
            return 0;
        }
        case WM_SETFOCUS:
            if (m_edit) {
                // Sends no notification itself: the edit's EN_SETFOCUS comes back through
                // editNotification as CBN_SETFOCUS, so the parent hears it once.
                SetFocus(m_edit);
            } else {
                notifyParent(CBN_SETFOCUS);
                repaint();
            }
            return 0;
        case WM_KILLFOCUS:
            if (!m_edit) {
                if (m_dropped) setDropped(false);
                notifyParent(CBN_KILLFOCUS);
                repaint();
            }
            return 0;
        case WM_ENABLE:
            if (m_edit) EnableWindow(m_edit, static_cast<BOOL>(wParam));
            repaint();
            return 0;
        case WM_PAINT: {
            ComboPaint paint{&m_items, m_current, type(), m_dropped, GetFocus() == m_hwnd, m_edit != nullptr};
            paintCombo(*this, paint);
            return 0;
        }
        case WM_ERASEBKGND: return 1;
        case WM_DESTROY:
            // A dropped list is an owned popup and not a child, so it would not go with this
            // window.
            if (m_list) DestroyWindow(m_list);
            m_list = nullptr;
            break;
        default: break;
        }
        return Control::handle(message, wParam, lParam);
    }

    // A person's choice of an item, as a click in the dropped list makes it.
    void pick(int index) {
        // The parent hears CBN_SELCHANGE if the item is a new one, then CBN_SELENDOK and
        // CBN_CLOSEUP if the list was dropped.
        select(index, true);
        if (m_dropped) {
            notifyParent(CBN_SELENDOK);
            setDropped(false);
        }
    }

    bool hasFocus() const {
        HWND focus = GetFocus();
        return focus && (focus == m_hwnd || focus == m_edit);
    }

    const ItemList& items() const { return m_items; }
    int current() const { return m_current; }

private:
    DWORD type() const { return style() & 3; }

    void create(const CREATESTRUCT& create) {
        // The scroll bar styles are for the list: the field itself has none.
        SetWindowLongPtr(m_hwnd, GWL_STYLE, static_cast<LONG_PTR>(style() & ~(WS_VSCROLL | WS_HSCROLL)));
        int fieldHeight = lineHeight(*this) + 6;
        if (type() != CBS_SIMPLE) {
            // The height given at creation includes the list. With a line height of 16 the field
            // takes 22, so 122 leaves 100 for the list, and too small a height still gives it 22.
            m_listHeight = std::max(create.cy - fieldHeight, fieldHeight);
            SetWindowPos(m_hwnd, nullptr, 0, 0, create.cx, fieldHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        if (type() == CBS_DROPDOWNLIST) return;
        int buttonWidth = type() == CBS_DROPDOWN ? GetSystemMetrics(SM_CXVSCROLL) : 0;
        DWORD editStyle = WS_CHILD | WS_VISIBLE | ES_LEFT |
                          ((style() & CBS_AUTOHSCROLL) ? ES_AUTOHSCROLL : 0) |
                          ((style() & CBS_UPPERCASE) ? ES_UPPERCASE : 0) | ((style() & CBS_LOWERCASE) ? ES_LOWERCASE : 0);
        m_edit = CreateWindowEx(0, "Edit", "", editStyle, 2, 2, std::max(create.cx - buttonWidth - 4, 1),
                                fieldHeight - 4, m_hwnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kEditId)),
                                create.hInstance, nullptr);
        // A simple combo box shows its list below the field all the time.
        if (type() == CBS_SIMPLE)
            m_list = CreateWindowEx(0, "ComboLBox", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, fieldHeight, create.cx,
                                    std::max(create.cy - fieldHeight, 0), m_hwnd, nullptr, create.hInstance, m_hwnd);
    }

    // The field, and the shown list whose rows follow the items.
    void repaint() {
        invalidate();
        // The list window draws from this object's items, so a change here has to invalidate it
        // too.
        if (m_list) InvalidateRect(m_list, nullptr, FALSE);
    }

    void editNotification(UINT code) {
        // Text put in by setEditText is not the user's typing, so what the edit reports about it
        // stops here.
        if (m_settingEdit) return;
        switch (code) {
        case EN_CHANGE: notifyParent(CBN_EDITCHANGE); break;
        case EN_UPDATE: notifyParent(CBN_EDITUPDATE); break;
        case EN_SETFOCUS: notifyParent(CBN_SETFOCUS); break;
        case EN_KILLFOCUS:
            // The list closes first, so CBN_CLOSEUP comes before CBN_KILLFOCUS.
            if (m_dropped) setDropped(false);
            notifyParent(CBN_KILLFOCUS);
            break;
        default: break;
        }
    }

    LRESULT added(int index) {
        if (index < 0) return CB_ERR;
        // An item inserted at or before the current one pushes it down: with 2 current and a new
        // item at 2, the current one becomes 3. No selection, -1, stays as it is.
        if (m_current >= index) ++m_current;
        repaint();
        return index;
    }

    void setEditText(const std::string& text) {
        if (!m_edit) return;
        // SendMessage returns after the edit has handled the text, so the notifications it sends
        // meanwhile arrive with the flag set.
        m_settingEdit = true;
        SendMessage(m_edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        SendMessage(m_edit, EM_SETSEL, 0, -1);
        m_settingEdit = false;
    }

    // An invalid index means no selection and empties the edit. The state is updated before the
    // notification, so a parent that then asks for CB_GETCURSEL gets the new index.
    void select(int index, bool byUser) {
        int wanted = m_items.valid(index) ? index : -1;
        bool changed = wanted != m_current;
        m_current = wanted;
        setEditText(wanted >= 0 ? m_items[wanted].text : "");
        repaint();
        if (byUser && changed) notifyParent(CBN_SELCHANGE);
    }

    // The dropped list is a popup below the field, owned by the top-level
    // window, that shows the items and takes the click that picks one.
    void setDropped(bool dropped) {
        if (dropped == m_dropped || type() == CBS_SIMPLE) return;
        // Sent before the list window is made, so the parent can still fill in the items.
        if (dropped) notifyParent(CBN_DROPDOWN);
        m_dropped = dropped;
        if (dropped) {
            RECT field;
            GetWindowRect(m_hwnd, &field);
            // A popup is placed in screen coordinates, which GetWindowRect gives. The last
            // argument, this window's handle, reaches DroppedList as lpCreateParams.
            m_list = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, "ComboLBox", "", WS_POPUP | WS_BORDER, field.left,
                                    field.bottom, field.right - field.left, m_listHeight,
                                    GetAncestor(m_hwnd, GA_ROOT), nullptr, nullptr, m_hwnd);
            if (m_list) {
                SendMessage(m_list, WM_SETFONT, reinterpret_cast<WPARAM>(font()), FALSE);
                // Shown without taking the activation (and so the focus) from the field.
                SetWindowPos(m_list, HWND_TOPMOST, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
            }
        } else if (m_list) {
            // The member is cleared before the window is destroyed, so code that runs meanwhile
            // finds no list.
            HWND list = m_list;
            m_list = nullptr;
            DestroyWindow(list);
        }
        repaint();
        if (!dropped) notifyParent(CBN_CLOSEUP);
    }

    static LRESULT copyTruncated(const std::string& text, char* buffer, WPARAM size) {
        // With a size of 5, "Orange" is copied as "Oran" plus the terminator, and 4 is returned.
        size_t count = std::min(text.size(), static_cast<size_t>(size) - 1);
        text.copy(buffer, count);
        buffer[count] = '\0';
        return static_cast<LRESULT>(count);
    }

    ItemList m_items;
    int m_current = -1;
    int m_listHeight;
    HWND m_edit = nullptr;
    HWND m_list = nullptr;
    bool m_dropped = false;
    bool m_settingEdit = false;
};

const ATOM kComboBoxClass = registerControlClass<ComboBox>("ComboBox");

// The list of a combo box: dropped below a drop-down one, always shown in a
// simple one.
class DroppedList : public Control {
public:
    DroppedList(HWND hwnd, const CREATESTRUCT& create)
        : Control(hwnd, create), m_combo(static_cast<HWND>(create.lpCreateParams)) {}

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Looked up again for each message and tested before use, as the combo box may be gone.
        ComboBox* box = controlOf<ComboBox>(m_combo);
        switch (message) {
        // Keeps the focus in the field: losing it would close the list before the button-up could
        // pick an item.
        case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
        case WM_LBUTTONUP: {
            // With item 3 at the top and rows 16 high, a release at y 35 means item 3 + 2 = 5. A
            // row below the last item is refused by valid().
            int at = box ? top(*box) + static_cast<SHORT>(HIWORD(lParam)) / lineHeight(*this) : -1;
            // Picking closes the list and destroys this window: nothing may follow it.
            if (box && box->items().valid(at)) box->pick(at);
            return 0;
        }
        case WM_PAINT:
            // Without a combo box the area is just marked as valid, or WM_PAINT would keep coming.
            if (box) paintList(*this, ListPaint{&box->items(), top(*box), lineHeight(*this), box->current(), -1, false});
            else ValidateRect(m_hwnd, nullptr);
            return 0;
        case WM_ERASEBKGND: return 1;
        default: break;
        }
        return Control::handle(message, wParam, lParam);
    }

private:
    // The first item shown: the top, or so far down that the current item shows.
    int top(const ComboBox& box) const {
        RECT client;
        GetClientRect(m_hwnd, &client);
        int rows = std::max(1, static_cast<int>(client.bottom) / lineHeight(*this));
        // With 5 rows and item 7 current, 7 - 5 + 1 = 3, so items 3 to 7 show. With item 2 current
        // the sum is negative and the list starts at 0.
        return std::max(0, box.current() - rows + 1);
    }

    HWND m_combo;
};

const ATOM kDroppedListClass = registerControlClass<DroppedList>("ComboLBox", CS_SAVEBITS);

}  // namespace

// Takes the steps a user would, so the parent hears of the focus and CBN_DROPDOWN before the
// choice. In a simple combo box the request to drop has no effect and pick() just selects. A
// window that is no combo box is left alone.
void pickComboItem(HWND combo, int index) {
    auto* box = controlOf<ComboBox>(combo);
    if (!box) return;
    if (!box->hasFocus()) SetFocus(combo);
    if (!SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0)) SendMessage(combo, CB_SHOWDROPDOWN, TRUE, 0);
    box->pick(index);
}

}  // namespace platform::control
