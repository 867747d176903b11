// Dialogs: the dialog class, DefDlgProc, creation from templates (modeless,
// child pages and modal with their own loop), EndDialog and dialog units.
#include <cstdio>
#include <string>

#include "internal/control.h"
#include "internal/dialog.h"
#include "internal/modal_loop.h"
#include "winbase.h"
#include "resource/dialog_state.h"
#include "resource/resource_table.h"

namespace platform::dialog {
namespace {

// Messages pass straight to DefDlgProc, which asks the dialog procedure first and falls back to
// the default handling when that declines.
LRESULT CALLBACK dialogClassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefDlgProc(hwnd, message, wParam, lParam);
}

// Registered during static initialisation. DLGWINDOWEXTRA reserves the per-window slots that
// DefDlgProc reads, DWLP_DLGPROC and DWLP_MSGRESULT among them. The background is a system colour
// index plus one, the form a window class accepts in place of a real brush.
const ATOM kDialogClass = [] {
    WNDCLASSEX wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS | CS_SAVEBITS | CS_GLOBALCLASS;
    wc.lpfnWndProc = dialogClassProc;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    wc.lpszClassName = "#32770";
    return control::registerSystemClass(wc);
}();

// Messages whose answer is the dialog procedure's return value itself.
bool answersDirectly(UINT message) {
    // The colour messages have consecutive numbers, so one range test covers them all; their
    // answer is a brush handle that must reach the sender unchanged.
    return (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_INITDIALOG ||
           message == WM_COMPAREITEM || message == WM_VKEYTOITEM || message == WM_CHARTOITEM ||
           message == WM_QUERYDRAGICON;
}

HFONT createFont(const DialogTemplate& t) {
    if (!t.hasFont) return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    // Points to pixels at 96 per inch, with 36 added to round to the nearest: 8 points give (768 +
    // 36) / 72 = 11. The minus sign asks for character height rather than cell height.
    int height = -((t.pointSize * 96 + 36) / 72);
    return CreateFont(height, 0, 0, 0, t.weight ? t.weight : FW_NORMAL, t.italic, FALSE, FALSE,
                      static_cast<DWORD>(t.charset), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      DEFAULT_PITCH | FF_DONTCARE, t.faceName.c_str());
}

// Dialog units to pixels as Win32 maps them: the position and the size each
// rounded on their own, so 10 units at a base of 7 are 18 pixels wherever
// they start.
struct Pixels {
    int x, y, width, height;
};
// A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
// height: with a base of 6 by 16, a size of 50 by 14 units becomes 75 by 28 pixels.
Pixels toPixels(SIZE units, int x, int y, int cx, int cy) {
    return Pixels{MulDiv(x, units.cx, 4), MulDiv(y, units.cy, 8), MulDiv(cx, units.cx, 4), MulDiv(cy, units.cy, 8)};
}

// The text a template item is created with: ordinals (icon or bitmap
// resource ids) become "#id", which the resource lookup reads back.
std::string itemText(const NameOrOrdinal& text) {
    if (auto* ordinal = std::get_if<uint16_t>(&text)) return "#" + std::to_string(*ordinal);
    if (auto* name = std::get_if<std::string>(&text)) return *name;
    return {};
}

// Creates the controls in template order, which is also the order keyboard navigation walks them
// in. Returns false at the first failure unless DS_NOFAILCREATE is set; the caller then destroys
// the dialog with the controls made so far.
bool createItems(HWND dialog, HINSTANCE instance, const DialogTemplate& t, SIZE units, HFONT font) {
    for (const ItemTemplate& item : t.items) {
        std::string className = classNameOf(item.className);
        const Pixels r = toPixels(units, item.x, item.y, item.cx, item.cy);
        std::string text = itemText(item.text);
        // WS_EX_NOPARENTNOTIFY spares the dialog procedure a WM_PARENTNOTIFY for each control. The
        // creation data is a pointer into the template, null when the item has none.
        HWND control = CreateWindowEx(item.exStyle | WS_EX_NOPARENTNOTIFY, className.c_str(), text.c_str(), item.style,
                                      r.x, r.y, r.width, r.height, dialog,
                                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance,
                                      item.creationData.empty() ? nullptr : const_cast<uint8_t*>(item.creationData.data()));
        if (!control) {
            if (!(t.style & DS_NOFAILCREATE)) return false;
            continue;
        }
        // The control only borrows the font. It belongs to the dialog's state, which outlives the
        // controls because it is released at the dialog's WM_NCDESTROY.
        SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    return true;
}

// Where a dialog goes: child dialogs in their parent's client area, others
// relative to the owner's client area, or centred when DS_CENTER asks.
POINT placement(DWORD style, HWND parent, Pixels pixels, SIZE outer) {
    POINT at{pixels.x, pixels.y};
    if (style & WS_CHILD) return at;
    if (style & DS_CENTER) {
        RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (parent) GetWindowRect(parent, &area);
        // Centres the outer size, frame included: over a parent spanning 100 to 500, a dialog 200
        // wide starts at 100 + (400 - 200) / 2 = 200. Without a parent the screen is the area.
        return POINT{area.left + (area.right - area.left - outer.cx) / 2, area.top + (area.bottom - area.top - outer.cy) / 2};
    }
    if (parent && !(style & DS_ABSALIGN)) ClientToScreen(parent, &at);
    return at;
}

}  // namespace

// Measures the font in a scratch memory DC. The old font is selected back before the DC is
// deleted, so the caller's font is left free of it.
SIZE baseUnits(HFONT font) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    SIZE extent{};
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    GetTextExtentPoint32(dc, kAlphabet, 52, &extent);
    SelectObject(dc, old);
    DeleteDC(dc);
    // The average width of the 52 letters, rounded: an extent of 338 gives 338 / 26 = 13, then (13
    // + 1) / 2 = 7. The clamps below keep both units at 1 or more, so sizes cannot collapse to
    // zero.
    SIZE units{(extent.cx / 26 + 1) / 2, metrics.tmHeight};
    if (units.cx <= 0) units.cx = 1;
    if (units.cy <= 0) units.cy = 1;
    return units;
}

// Builds the window hidden, attaches the state, creates the controls, sends WM_INITDIALOG and only
// then shows it. Returns null when the window or a required control fails, or when the dialog
// procedure destroys the dialog while it is being set up.
HWND create(HINSTANCE instance, const DialogTemplate& t, HWND parent, DLGPROC proc, LPARAM param, bool forceVisible) {
    control::registerSystemClasses();
    auto* state = new DialogState;
    state->font = createFont(t);
    state->ownsFont = t.hasFont;
    state->units = baseUnits(state->font);
    const Pixels pixels = toPixels(state->units, t.x, t.y, t.cx, t.cy);
    // Visibility is held back until the controls exist and WM_INITDIALOG has run; t.style still
    // has the flag for the end of this function.
    DWORD style = t.style & ~WS_VISIBLE;
    // A page that lives inside another dialog never shows a title bar.
    if (style & DS_CONTROL) style &= ~(WS_CAPTION | WS_SYSMENU);
    DWORD exStyle = t.exStyle | ((style & DS_CONTROL) ? WS_EX_CONTROLPARENT : 0) |
                    ((style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0);
    RECT outer{0, 0, pixels.width, pixels.height};
    // The template gives the size of the client area, so frame, caption and menu bar are added
    // around it. The menu counts here as soon as the template names one.
    AdjustWindowRectEx(&outer, style, !std::holds_alternative<std::monostate>(t.menu), exStyle);
    SIZE outerSize{outer.right - outer.left, outer.bottom - outer.top};
    POINT at = placement(style, parent, pixels, outerSize);
    // A child dialog's menu parameter is its id, so only others get a menu bar.
    HMENU menu = nullptr;
    if (!(style & WS_CHILD)) {
        if (auto* id = std::get_if<uint16_t>(&t.menu)) menu = LoadMenu(instance, MAKEINTRESOURCE(*id));
        else if (auto* name = std::get_if<std::string>(&t.menu)) menu = LoadMenu(instance, name->c_str());
    }
    std::string className = classNameOf(t.className);
    if (className.empty()) className = "#32770";
    HWND dialog = CreateWindowEx(exStyle, className.c_str(), t.caption.c_str(), style, at.x, at.y, outerSize.cx,
                                 outerSize.cy, parent, menu, instance, nullptr);
    if (!dialog) {
        // A menu passes to the window only once that exists, so on failure it is destroyed here.
        // The same goes for the state, which no window holds yet.
        if (menu) DestroyMenu(menu);
        if (state->ownsFont) DeleteObject(state->font);
        delete state;
        return nullptr;
    }
    // From here on the window owns the state. Messages sent during CreateWindowEx found neither
    // state nor procedure, so the dialog procedure never sees WM_CREATE.
    attachState(dialog, state, proc);
    if (t.hasFont) SendMessage(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(state->font), FALSE);
    if (!createItems(dialog, instance, t, state->units, state->font)) {
        // Destroying the window also frees the state and its font through WM_NCDESTROY, so neither
        // may be deleted here.
        DestroyWindow(dialog);
        return nullptr;
    }
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    // A nonzero answer asks for the default focus; zero means the procedure has set the focus
    // itself. IsWindow comes last because the procedure may have destroyed the dialog during the
    // call.
    if (SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && first && IsWindow(dialog)) {
        SetFocus(first);
        if (SendMessage(first, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessage(first, EM_SETSEL, 0, -1);
    }
    if (!IsWindow(dialog)) return nullptr;
    if ((t.style & WS_VISIBLE) || forceVisible) ShowWindow(dialog, SW_SHOWNORMAL);
    return dialog;
}

// Disables the owner, runs the loop until the dialog has ended or is gone, then undoes both. An
// owner that was already disabled, as under another modal dialog, is left that way.
void runModal(HWND dialog, HWND owner, const std::function<bool()>& ended, const std::function<void()>& opened) {
    if (!dialog) return;
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) {
        EnableWindow(owner, FALSE);
        // Recorded so that EndDialog can enable the owner at once, before this loop gets to run
        // again.
        if (DialogState* state = stateOf(dialog)) state->disabledOwner = owner;
    }
    if (opened) opened();
    // The dialog may have ended already, in WM_INITDIALOG or in opened(); entering the loop then
    // would serve no purpose.
    if (IsWindow(dialog) && !ended())
        user::runModalLoop([&] { return !IsWindow(dialog) || ended(); },
                           [&](MSG& msg) { return IsWindow(dialog) && IsDialogMessage(dialog, &msg) != FALSE; });
    if (DialogState* state = stateOf(dialog)) state->disabledOwner = nullptr;
    // EndDialog has usually enabled the owner by now; this covers a dialog destroyed without it.
    // It precedes DestroyWindow so that activation can return to the owner instead of some other
    // window.
    if (ownerWasEnabled && !IsWindowEnabled(owner)) EnableWindow(owner, TRUE);
    if (IsWindow(dialog)) DestroyWindow(dialog);
}

// Returns the value given to EndDialog, or -1 when the dialog was not created or was destroyed
// without EndDialog.
INT_PTR runModal(HWND dialog, HWND owner) {
    DialogState* state = stateOf(dialog);
    INT_PTR result = -1;
    // The result is read while the dialog (and so its state) still lives.
    runModal(
        dialog, owner,
        [&] {
            // Without a state there is nothing to wait for, so that counts as ended. The state
            // pointer stays valid here because the callers test IsWindow first.
            if (!state || !state->ended) return !state;
            result = state->result.load();
            return true;
        },
        [&] { answerIfScripted(dialog); });
    return result;
}

}  // namespace platform::dialog

using namespace platform::dialog;

namespace {

std::optional<DialogTemplate> templateOf(HINSTANCE instance, LPCSTR name) {
    auto data = platform::resource::bytes(instance, RT_DIALOG, name);
    if (data.empty()) return std::nullopt;
    return parseTemplate(data);
}

// A template handed over by pointer has no known size: its own structure bounds the reads.
std::optional<DialogTemplate> templateAt(LPCDLGTEMPLATE t) {
    if (!t) return std::nullopt;
    return parseTemplate({reinterpret_cast<const uint8_t*>(t), size_t{1} << 24});
}

HWND modalOwner(HWND owner) {
    // The owner may be given as a control or child page; its top-level window is the one to
    // disable.
    return owner ? GetAncestor(owner, GA_ROOT) : nullptr;
}

}  // namespace

HWND WINAPI CreateDialogParam(HINSTANCE instance, LPCSTR name, HWND parent, DLGPROC proc, LPARAM param) {
    auto t = templateOf(instance, name);
    return t ? create(instance, *t, parent, proc, param) : nullptr;
}

HWND WINAPI CreateDialogIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND parent, DLGPROC proc,
                                      LPARAM param) {
    auto t = templateAt(dialogTemplate);
    return t ? create(instance, *t, parent, proc, param) : nullptr;
}

INT_PTR WINAPI DialogBoxParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
    auto t = templateOf(instance, name);
    if (!t) return -1;
    owner = modalOwner(owner);
    // The final true shows the dialog even when its template lacks WS_VISIBLE, since a hidden
    // modal dialog would leave the owner disabled with nothing to answer.
    return runModal(create(instance, *t, owner, proc, param, true), owner);
}

INT_PTR WINAPI DialogBoxIndirectParam(HINSTANCE instance, LPCDLGTEMPLATE dialogTemplate, HWND owner, DLGPROC proc,
                                      LPARAM param) {
    auto t = templateAt(dialogTemplate);
    if (!t) return -1;
    owner = modalOwner(owner);
    return runModal(create(instance, *t, owner, proc, param, true), owner);
}

// Only marks the dialog as ended and hides it; the window is destroyed by runModal once its loop
// notices. Returns FALSE for a window that is not a dialog.
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result) {
    DialogState* state = stateOf(dialog);
    if (!state) return FALSE;
    state->result = result;
    state->ended = true;  // after the result, which the modal loop reads once it sees this
    // The exchange takes the owner out of the state, so it is enabled here just once. Doing so
    // before hiding lets activation go back to it.
    if (HWND owner = state->disabledOwner.exchange(nullptr)) EnableWindow(owner, TRUE);
    ShowWindow(dialog, SW_HIDE);
    // The modal loop may be asleep waiting for a message and would not look at the ended flag
    // until one came.
    platform::user::wakeThread(GetWindowThreadProcessId(dialog, nullptr));
    return TRUE;
}

// Converts each edge as a coordinate, in place and rounded: with a base of 6 by 13, a right edge
// of 50 becomes 75 and a bottom of 14 becomes 23.
BOOL WINAPI MapDialogRect(HWND dialog, LPRECT rect) {
    DialogState* state = stateOf(dialog);
    if (!state || !rect) return FALSE;
    const SIZE units = state->units;
    *rect = RECT{MulDiv(rect->left, units.cx, 4), MulDiv(rect->top, units.cy, 8), MulDiv(rect->right, units.cx, 4),
                 MulDiv(rect->bottom, units.cy, 8)};
    return TRUE;
}

LONG WINAPI GetDialogBaseUnits(void) {
    // Measured once on the system font, so dialogs with a font of their own may use other units;
    // MapDialogRect gives theirs.
    static const SIZE units = baseUnits(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    return MAKELONG(units.cx, units.cy);
}

LRESULT WINAPI DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtr(dialog, DWLP_DLGPROC));
    if (proc) {
        // Cleared so that a result left by an earlier message cannot leak into this one. A message
        // sent to the same dialog from inside the procedure clears it too, so the procedure must
        // set its result last.
        SetWindowLongPtr(dialog, DWLP_MSGRESULT, 0);
        INT_PTR handled = proc(dialog, message, wParam, lParam);
        // A procedure that destroyed the dialog counts as having handled the message, since the
        // window can no longer take the default handling.
        if (handled || !IsWindow(dialog)) {
            if (answersDirectly(message)) return handled;
            return IsWindow(dialog) ? GetWindowLongPtr(dialog, DWLP_MSGRESULT) : 0;
        }
    }
    return defaultDialogHandling(dialog, message, wParam, lParam);
}
