// What the component's GUI side works with: the medium's core, the module
// that holds its resources, the host window that owns its dialogs and
// message boxes, and the dialogs it has open. Everything here runs on the
// host's GUI thread, and so the dialog handles need no lock. A message box
// or a dialog is never opened while the medium's lock is held: the network
// thread may be waiting for that lock meanwhile.
#pragma once

#include <stdint.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core.h"
#include "windef.h"
#include "winuser.h"

namespace msn {

// The dialogs that exist at most once, and every other one open, so that
// unload destroys them all. A dialog forgets itself when it is destroyed.
struct MsnDialogs {
    HWND displayName = nullptr;  // 110
    HWND invite = nullptr;       // 119
    HWND alertEditor = nullptr;  // 150
    HWND reverseList = nullptr;  // 105
    std::vector<HWND> others;    // 116, 151 and 155, any number of each

    void forget(HWND dialog);
    void destroyAll();
};

struct GuiContext {
    MsnCore& core;
    HINSTANCE module;
    HWND hostWindow;
    MsnDialogs dialogs;
};

// The context a dialog of the component was made with (its DWLP_USER).
GuiContext* guiOf(HWND dialog);
// A new dialog from its template, not yet shown, centred over `owner` (over
// the screen without one); its procedure finds `gui` with guiOf.
HWND createCentred(GuiContext& gui, int templateId, DLGPROC proc, HWND owner);
// The dialog in `slot` shown again, or a new one kept there; `created`
// tells which. Null when it could not be made.
HWND openOnce(GuiContext& gui, HWND& slot, int templateId, DLGPROC proc, HWND owner, bool& created);
// A dialog of any number: kept in `others` until destroyed.
HWND openAnother(GuiContext& gui, int templateId, DLGPROC proc, HWND owner);
// Every dialog procedure calls this first: it keeps the context at
// WM_INITDIALOG and lets the dialog go from MsnDialogs at WM_DESTROY.
void trackDialog(HWND dialog, UINT message, LPARAM lParam);

// A message box with OK, owned by `owner` (none when null).
void showBox(HWND owner, const std::string& text, const std::string& caption);
// A control's text, up to 1024 bytes (medium::controlText).
std::string itemText(HWND dialog, int control);
// A window's text, up to `limit` bytes.
std::string windowText(HWND window, size_t limit = 1024);
void setFormattedText(HWND window, const char* format, const std::string& value);
// The dialog's title before its first ':', or after its first ": ".
std::optional<std::string> titleBeforeColon(HWND dialog);
std::optional<std::string> titleAfterColon(HWND dialog);

// The login of a buddy key "1:login:display name", the display name after
// it; false without two colons.
bool splitBuddyKey(const std::string& key, std::string& login, std::string* displayName = nullptr);
// A login as the protocol carries it: not empty, no blank or control
// character, which would end or split the command it goes into.
bool isUsableLogin(std::string_view login);

bool isConnected(const MsnSession& session);
// The connected session that comes last in the session list, or null;
// `count` gets how many there are.
MsnSession* lastConnectedSession(MsnCore& core, MsnCore::Locked locked, int* count = nullptr);

// Opens the member's profile page in the user's browser.
void openProfilePage(GuiContext& gui, const std::string& login);

}  // namespace msn
