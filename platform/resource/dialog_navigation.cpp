// Keyboard navigation in dialogs: tab order, groups and arrow keys, Enter
// for the default button and Esc for Cancel (IsDialogMessage).
#include <algorithm>
#include <cctype>

#include "resource/controls.h"
#include "resource/dialog_state.h"

namespace platform::dialog {
namespace {

// A control's own visible and enabled styles count, not its dialog's (which
// may be hidden still while it is set up).
bool isUsable(HWND hwnd) {
    LONG_PTR style = GetWindowLongPtr(hwnd, GWL_STYLE);
    return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

LONG_PTR styleOf(HWND hwnd) {
    return GetWindowLongPtr(hwnd, GWL_STYLE);
}

// Flattens the window tree into tab order. A WS_EX_CONTROLPARENT container is replaced by its
// children, so tabbing runs through nested pages; one without children is listed itself.
void collect(HWND parent, std::vector<HWND>& out) {
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if ((GetWindowLongPtr(child, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) && GetWindow(child, GW_CHILD)) {
            collect(child, out);
        } else {
            out.push_back(child);
        }
    }
}

// The controls of control's group: from the nearest WS_GROUP at or before
// it up to the next WS_GROUP.
std::pair<size_t, size_t> groupBounds(const std::vector<HWND>& controls, size_t at) {
    // The result is a half-open range of indexes. With WS_GROUP on 0 and 3 among six controls,
    // index 4 gives 3 to 6. The ends of the list bound a group that has no mark there.
    size_t first = at;
    while (first > 0 && !(styleOf(controls[first]) & WS_GROUP)) --first;
    size_t last = at + 1;
    while (last < controls.size() && !(styleOf(controls[last]) & WS_GROUP)) ++last;
    return {first, last};
}

void focusControl(HWND dialog, HWND control) {
    // Goes through the dialog rather than calling SetFocus, so its default handling also selects
    // an edit's text and remembers the control. TRUE says that wParam is a handle.
    SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
}

// Enter presses the focused push button if it is enabled, and otherwise the dialog's default
// button.
void pressDefault(HWND dialog, HWND focus, LRESULT focusCode) {
    if (focus && (focusCode & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) && IsWindowEnabled(focus)) {
        SendMessage(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(focus), BN_CLICKED), reinterpret_cast<LPARAM>(focus));
        return;
    }
    LRESULT defId = SendMessage(dialog, DM_GETDEFID, 0, 0);
    int id = HIWORD(defId) == DC_HASDEFID ? LOWORD(defId) : IDOK;
    HWND button = GetDlgItem(dialog, id);
    // A disabled default button swallows Enter. When no control has the id, the command is still
    // sent, with a null handle, so a dialog without an OK button can react to IDOK.
    if (button && !IsWindowEnabled(button)) return;
    SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

// Where control stands in the list: a control's own child (a combo box's
// edit) stands where the control does.
std::vector<HWND>::const_iterator position(const std::vector<HWND>& controls, HWND control) {
    // Climbs from the control through its parents until one is in the list; a null control gives
    // end().
    for (HWND at = control; at; at = GetParent(at)) {
        auto it = std::find(controls.begin(), controls.end(), at);
        if (it != controls.end()) return it;
    }
    return controls.end();
}

// The character after a single '&' in a control's text, lower-cased; 0 when none.
char mnemonicOf(HWND control) {
    char text[256];
    GetWindowText(control, text, sizeof text);
    for (const char* c = text; *c; ++c) {
        if (*c != '&') continue;
        // A doubled '&' stands for a literal one and is skipped as a pair: "Save && E&xit" gives
        // 'x'.
        if (c[1] == '&') {
            ++c;
            continue;
        }
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c[1])));
    }
    return 0;
}

// Alt+letter, or a letter the focus does not take: the control whose text
// marks that letter gets it. A label hands it on to the control after it;
// a button is clicked.
bool handleMnemonic(HWND dialog, char key) {
    key = static_cast<char>(std::tolower(static_cast<unsigned char>(key)));
    std::vector<HWND> controls = dialogControls(dialog);
    for (size_t i = 0; i < controls.size(); ++i) {
        HWND control = controls[i];
        LRESULT code = SendMessage(control, WM_GETDLGCODE, 0, 0);
        // With SS_NOPREFIX an '&' is plain text, so such a label marks no letter.
        bool noPrefix = (code & DLGC_STATIC) && (styleOf(control) & SS_NOPREFIX);
        if (!isUsable(control) || noPrefix || mnemonicOf(control) != key) continue;
        if ((code & DLGC_STATIC) && !(code & DLGC_BUTTON)) {
            // The label's target is the next usable control that is not static itself. If none
            // follows, the key still counts as handled.
            for (size_t j = i + 1; j < controls.size(); ++j) {
                if (isUsable(controls[j]) && !(SendMessage(controls[j], WM_GETDLGCODE, 0, 0) & DLGC_STATIC)) {
                    focusControl(dialog, controls[j]);
                    return true;
                }
            }
            return true;
        }
        if (code & DLGC_BUTTON) {
            // Check boxes and radio buttons take the focus before the click; push buttons are
            // clicked and the focus stays where it was.
            if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) focusControl(dialog, control);
            SendMessage(control, BM_CLICK, 0, 0);
        } else {
            focusControl(dialog, control);
        }
        return true;
    }
    return false;
}

}  // namespace

std::vector<HWND> dialogControls(HWND dialog) {
    std::vector<HWND> out;
    collect(dialog, out);
    return out;
}

}  // namespace platform::dialog

namespace platform::control {

// Looks at direct siblings only, without entering containers as dialogControls does. A control not
// found among them forms a group of its own.
std::vector<HWND> groupOf(HWND control) {
    HWND parent = GetParent(control);
    std::vector<HWND> controls;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) controls.push_back(child);
    auto it = std::find(controls.begin(), controls.end(), control);
    if (it == controls.end()) return {control};
    auto [first, last] = dialog::groupBounds(controls, static_cast<size_t>(it - controls.begin()));
    return std::vector<HWND>(controls.begin() + static_cast<long>(first), controls.begin() + static_cast<long>(last));
}

}  // namespace platform::control

using namespace platform::dialog;

HWND WINAPI GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> controls = dialogControls(dialog);
    auto it = position(controls, control);
    size_t count = controls.size();
    // Chosen so that the first step lands on an end of the list when control is not in it: of five
    // controls, forward gives (4 + 1) % 5 = 0 and backward (0 + 5 - 1) % 5 = 4. With no controls
    // the loop does not run and start goes unused.
    size_t start = it == controls.end() ? (previous ? 0 : count - 1) : static_cast<size_t>(it - controls.begin());
    // Runs up to count inclusive, so the starting control is tried last and is found again when it
    // is the only tab stop.
    for (size_t step = 1; step <= count; ++step) {
        size_t i = previous ? (start + count - step) % count : (start + step) % count;
        if ((styleOf(controls[i]) & WS_TABSTOP) && isUsable(controls[i])) return controls[i];
    }
    return control;
}

HWND WINAPI GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> controls = dialogControls(dialog);
    auto it = position(controls, control);
    if (it == controls.end()) return GetNextDlgTabItem(dialog, nullptr, previous);
    size_t at = static_cast<size_t>(it - controls.begin());
    auto [first, last] = groupBounds(controls, at);
    size_t count = last - first;
    // Wraps within the group: in a group of 3 to 6, going forward from 5 gives 3 + (2 + 1) % 3 =
    // 3, and back from 3 gives 3 + (0 + 3 - 1) % 3 = 5. The control itself is not tried, only
    // returned when no other is usable.
    for (size_t step = 1; step < count; ++step) {
        size_t i = first + (previous ? (at - first + count - step) % count : (at - first + step) % count);
        if (isUsable(controls[i])) return controls[i];
    }
    return control;
}

BOOL WINAPI IsDialogMessage(HWND dialog, LPMSG msg) {
    // FALSE leaves the message to the caller. After TRUE it has been dealt with, dispatched if
    // need be, and must not be dispatched again.
    if (!dialog || !msg || !msg->hwnd || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))) return FALSE;
    if (msg->message == WM_KEYDOWN) {
        HWND focus = GetFocus();
        // A focus outside this dialog counts as none, so navigation starts from the first or last
        // tab stop.
        if (focus && focus != dialog && !IsChild(dialog, focus)) focus = nullptr;
        // The message goes along, so a control can claim this one key rather than a whole class of
        // keys.
        LRESULT code = focus ? SendMessage(focus, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)) : 0;
        bool wantsAll = (code & DLGC_WANTALLKEYS) != 0;
        switch (msg->wParam) {
        case VK_TAB:
            // Leaving the switch passes the key on to the dispatch at the end, where the control
            // receives it as ordinary input.
            if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) break;
            focusControl(dialog, GetNextDlgTabItem(dialog, focus, GetKeyState(VK_SHIFT) < 0));
            return TRUE;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
            if (code & DLGC_WANTARROWS) break;
            bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
            HWND next = focus ? GetNextDlgGroupItem(dialog, focus, back) : GetNextDlgTabItem(dialog, nullptr, FALSE);
            if (next && next != focus) {
                focusControl(dialog, next);
                LRESULT nextCode = SendMessage(next, WM_GETDLGCODE, 0, 0);
                // Arrowing onto an automatic radio button also clicks it, so the choice follows
                // the focus; other radio buttons only get the focus.
                if ((nextCode & DLGC_RADIOBUTTON) && (styleOf(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                    SendMessage(next, BM_CLICK, 0, 0);
            }
            return TRUE;
        }
        case VK_RETURN:
            if (wantsAll) break;
            pressDefault(dialog, focus, code);
            return TRUE;
        case VK_ESCAPE:
            if (wantsAll) break;
            // Sent whether or not a Cancel button exists, so the procedure can close the dialog on
            // Esc either way.
            SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                        reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
            return TRUE;
        default: break;
        }
    }
    if (msg->message == WM_SYSCHAR || msg->message == WM_CHAR) {
        HWND focus = GetFocus();
        LRESULT code = focus ? SendMessage(focus, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)) : 0;
        // Only plain characters can be claimed by the focus; Alt+letter arrives as WM_SYSCHAR and
        // is tried as a mnemonic even while an edit has the focus.
        bool focusTakesIt = msg->message == WM_CHAR && (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS));
        if (!focusTakesIt && handleMnemonic(dialog, static_cast<char>(msg->wParam))) return TRUE;
    }
    // Reached by whatever navigation did not use. TranslateMessage turns key presses into the
    // character messages that the mnemonic test above later sees.
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}
