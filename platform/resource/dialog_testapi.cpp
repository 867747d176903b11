// The dialogs' test interface: driving controls as a person would and
// answering modal dialogs.
#include <strings.h>

#include "internal/scripted_modal.h"
#include "resource/controls.h"
#include "resource/dialog_state.h"
#include "testapi/dialogs.h"

namespace {

// A modal dialog is answered with a function that drives it.
using DialogScript = platform::ScriptedModal<HWND, std::function<void(HWND)>>;

// Queues scripted answers for modal dialogs and offers the actions an answer uses to drive a
// dialog's controls. answerNextDialog adds a function to the one shared script, and
// answerIfScripted asks that script about a dialog and runs the function it gets back. The actions
// find their control through dialogItem and use SendMessage, so the control has handled each step
// before the next one starts.
DialogScript& script() {
    static auto* s = new DialogScript;  // never destroyed: dialogs may run during exit
    return *s;
}

bool isClass(HWND hwnd, const char* name) {
    char className[32] = {};
    GetClassName(hwnd, className, sizeof className);
    return strcasecmp(className, name) == 0;
}

// The window that takes typing for a control: a combo box's edit child.
HWND typingTarget(HWND control) {
    if (isClass(control, "ComboBox")) {
        HWND edit = GetDlgItem(control, 1001);
        return edit ? edit : control;
    }
    return control;
}

}  // namespace

namespace platform::dialog {

void answerIfScripted(HWND dialog) {
    // An empty function is skipped, since calling it would throw.
    if (std::optional<std::function<void(HWND)>> answer = script().ask(dialog); answer && *answer) (*answer)(dialog);
}

}  // namespace platform::dialog

namespace testapi {

HWND dialogItem(HWND dialog, int id) {
    // Searching dialogControls first also finds controls inside nested control parents; GetDlgItem
    // then covers ids that are not in the tab order.
    for (HWND control : platform::dialog::dialogControls(dialog))
        if (GetDlgCtrlID(control) == id) return control;
    return GetDlgItem(dialog, id);
}

void typeText(HWND dialog, int id, std::string_view text) {
    HWND control = dialogItem(dialog, id);
    if (!control) return;
    HWND target = typingTarget(control);
    // Focus moves only when it is elsewhere, which spares the parent needless focus notifications.
    if (GetFocus() != target) SetFocus(target);
    // Without the cast, a character such as 0xE9 could be sign-extended into a huge WPARAM.
    for (char c : text) SendMessage(target, WM_CHAR, static_cast<unsigned char>(c), 1);
}

void replaceText(HWND dialog, int id, std::string_view text) {
    HWND control = dialogItem(dialog, id);
    if (!control) return;
    HWND target = typingTarget(control);
    if (GetFocus() != target) SetFocus(target);
    SendMessage(target, EM_SETSEL, 0, -1);
    // With text to type, the first character replaces the selection. Empty text sends no
    // characters, so a backspace has to delete it.
    if (text.empty()) SendMessage(target, WM_CHAR, '\b', 1);
    typeText(dialog, id, text);
}

void clickButton(HWND dialog, int id) {
    HWND button = dialogItem(dialog, id);
    // A disabled button gets neither focus nor click, as with a real mouse.
    if (!button || !IsWindowEnabled(button)) return;
    SetFocus(button);
    SendMessage(button, BM_CLICK, 0, 0);
}

bool pickItem(HWND dialog, int id, int index) {
    HWND control = dialogItem(dialog, id);
    if (!control || !IsWindowEnabled(control)) return false;
    if (isClass(control, "ComboBox")) {
        if (index < 0 || index >= SendMessage(control, CB_GETCOUNT, 0, 0)) return false;
        platform::control::pickComboItem(control, index);
        return true;
    }
    if (index < 0 || index >= SendMessage(control, LB_GETCOUNT, 0, 0)) return false;
    // Scroll the item into view as a person would, then click its middle.
    RECT item{}, client{};
    GetClientRect(control, &client);
    SendMessage(control, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    if (item.top < client.top || item.bottom > client.bottom) {
        SendMessage(control, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
        // Scrolling has moved the item, so the old rectangle no longer tells where to click.
        SendMessage(control, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    }
    // An item from top 32 to bottom 48 is clicked at y 40.
    LPARAM at = MAKELPARAM(item.left + 1, (item.top + item.bottom) / 2);
    SendMessage(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessage(control, WM_LBUTTONUP, 0, at);
    return true;
}

bool pickItem(HWND dialog, int id, const std::string& text) {
    HWND control = dialogItem(dialog, id);
    if (!control) return false;
    UINT find = isClass(control, "ComboBox") ? CB_FINDSTRINGEXACT : LB_FINDSTRINGEXACT;
    // Starting from -1 searches from the top; a search without a match returns a negative index,
    // which fails below.
    auto index = static_cast<int>(SendMessage(control, find, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str())));
    return index >= 0 && pickItem(dialog, id, index);
}

bool doubleClickItem(HWND dialog, int id, int index) {
    // The pick supplies the first click and any scrolling, so the rectangle is read only
    // afterwards.
    if (!pickItem(dialog, id, index)) return false;
    HWND list = dialogItem(dialog, id);
    RECT item{};
    SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    SendMessage(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(item.left + 1, (item.top + item.bottom) / 2));
    return true;
}

void answerNextDialog(std::function<void(HWND dialog)> answer) { script().queue(std::move(answer)); }
int pendingDialogAnswers() { return script().queuedCount(); }
void clearDialogAnswers() { script().reset({}); }

}  // namespace testapi
