// The default processing of dialogs: focus kept across activation, default
// push buttons (DM_GETDEFID, DM_SETDEFID), WM_NEXTDLGCTL, closing as Cancel
// and the dialog's font and state lifetime.
#include <mutex>
#include <unordered_set>

#include "internal/control.h"
#include "resource/dialog_state.h"

namespace platform::dialog {
namespace {

// The windows that are dialogs: only their window longs hold a state.
struct DialogWindows {
    // Guards windows, which threads with dialogs of their own share.
    std::mutex mutex;
    std::unordered_set<HWND> windows;
};

DialogWindows& dialogWindows() {
    // Allocated once and never freed, so dialogs torn down during program exit still find it.
    static auto* windows = new DialogWindows;
    return *windows;
}

// Asks by dialog code, so check boxes and radio buttons, which report neither flag, are left out.
bool isPushButton(HWND hwnd) {
    return (SendMessage(hwnd, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

void setDefaultButtonStyle(HWND button, bool isDefault) {
    if (!button || !isPushButton(button)) return;
    SendMessage(button, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
}

void focusControl(HWND dialog, HWND control) {
    if (!control) return;
    SetFocus(control);
    if (SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessage(control, EM_SETSEL, 0, -1);
    // The state is looked up only after the messages above, whose handlers could have destroyed
    // the dialog.
    if (DialogState* state = stateOf(dialog)) state->lastFocus = control;
}

}  // namespace

// Hands the state over to the window, which frees it at WM_NCDESTROY. The procedure is stored
// last, so it is not called before its dialog has a state.
void attachState(HWND dialog, DialogState* state, DLGPROC proc) {
    {
        std::lock_guard lock(dialogWindows().mutex);
        dialogWindows().windows.insert(dialog);
    }
    SetWindowLongPtr(dialog, kStateOffset, reinterpret_cast<LONG_PTR>(state));
    SetWindowLongPtr(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
}

// The pointer is borrowed and valid only until the dialog's WM_NCDESTROY. Other windows give null,
// because their window longs may hold unrelated data.
DialogState* stateOf(HWND dialog) {
    {
        std::lock_guard lock(dialogWindows().mutex);
        if (!dialogWindows().windows.count(dialog)) return nullptr;
    }
    return reinterpret_cast<DialogState*>(GetWindowLongPtr(dialog, kStateOffset));
}

LRESULT defaultDialogHandling(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null for messages that arrive before attachState, so each case below has to cope without a
    // state.
    DialogState* state = stateOf(dialog);
    switch (message) {
    case WM_CLOSE:
        // Closing destroys nothing by itself: it is posted as a click on Cancel, and the dialog
        // procedure decides what follows. The handle is null when there is no such button.
        PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                    reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
        return 0;
    case WM_GETFONT: return state ? reinterpret_cast<LRESULT>(state->font) : 0;
    case WM_PAINT: {
        // BeginPaint erases the background through WM_ERASEBKGND below.
        PAINTSTRUCT paint;
        BeginPaint(dialog, &paint);
        EndPaint(dialog, &paint);
        return 0;
    }
    case WM_ERASEBKGND: {
        // The dialog procedure may choose the brush (WM_CTLCOLORDLG).
        auto brush = reinterpret_cast<HBRUSH>(SendMessage(dialog, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dialog)));
        RECT client;
        GetClientRect(dialog, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
        return TRUE;
    }
    case WM_SETFOCUS: {
        // The control that last had the focus gets it back; if there is none or it has been
        // destroyed, the first tab stop does.
        HWND target = state && state->lastFocus && IsWindow(state->lastFocus) ? state->lastFocus
                                                                              : GetNextDlgTabItem(dialog, nullptr, FALSE);
        if (target) focusControl(dialog, target);
        return 0;
    }
    case WM_ACTIVATE:
        if (state && LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            // Only a focus inside the dialog is remembered, so that reactivation cannot send it to
            // another window.
            if (focus && IsChild(dialog, focus)) state->lastFocus = focus;
        } else if (state && state->lastFocus && IsWindow(state->lastFocus)) {
            SetFocus(state->lastFocus);
            return 0;
        }
        break;
    case DM_GETDEFID:
        // The id is in the low word and DC_HASDEFID in the high one; 0 tells pressDefault to fall
        // back to IDOK.
        return state ? MAKELONG(state->defaultId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
        if (state) {
            // The old button is demoted before the new one is promoted, so setting the same id
            // again still leaves it the default.
            setDefaultButtonStyle(GetDlgItem(dialog, static_cast<int>(state->defaultId)), false);
            state->defaultId = static_cast<UINT>(wParam);
            setDefaultButtonStyle(GetDlgItem(dialog, static_cast<int>(wParam)), true);
        }
        return TRUE;
    case WM_NEXTDLGCTL: {
        // A nonzero low word of lParam means wParam is the control itself; otherwise wParam picks
        // the direction, nonzero for the previous tab stop.
        HWND target = LOWORD(lParam) ? reinterpret_cast<HWND>(wParam)
                                     : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
        focusControl(dialog, target);
        return 0;
    }
    case WM_NCDESTROY:
        if (state) {
            {
                std::lock_guard lock(dialogWindows().mutex);
                // Removed from the set before the state is deleted, so stateOf cannot hand out a
                // freed pointer.
                dialogWindows().windows.erase(dialog);
            }
            SetWindowLongPtr(dialog, kStateOffset, 0);
            // The stock system font is shared and not owned, so only a font made for this template
            // is deleted.
            if (state->ownsFont) DeleteObject(state->font);
            delete state;
        }
        break;
    default: break;
    }
    return DefWindowProc(dialog, message, wParam, lParam);
}

}  // namespace platform::dialog
