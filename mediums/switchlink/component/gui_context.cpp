// The GUI side's shared routines: dialogs made, kept and let go, texts read
// from them, and the facts about sessions and keys commands need.
#include "gui_context.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "dialog_placement.h"
#include "control_text.h"
#include "shellapi.h"
#include "winuser.h"

namespace msn {

// Called while the window is being destroyed. Clearing the slot is what makes the next openOnce
// create a new dialog.
void MsnDialogs::forget(HWND dialog) {
    for (HWND* slot : {&displayName, &invite, &alertEditor, &reverseList})
        if (*slot == dialog) *slot = nullptr;
    // Erasing a handle that is not in the list does nothing, so the kind of dialog need not be
    // known.
    std::erase(others, dialog);
}

void MsnDialogs::destroyAll() {
    // A copy is walked because DestroyWindow sends WM_DESTROY before it returns: trackDialog then
    // calls forget, which erases from `others` and would invalidate a loop over it.
    std::vector<HWND> open = others;
    for (HWND dialog : {displayName, invite, alertEditor, reverseList})
        if (dialog) open.push_back(dialog);
    // Destroying a window also destroys the windows it owns, so a later handle in the copy may
    // already be gone.
    for (HWND dialog : open)
        if (IsWindow(dialog)) DestroyWindow(dialog);
    *this = MsnDialogs{};
}

GuiContext* guiOf(HWND dialog) { return reinterpret_cast<GuiContext*>(GetWindowLongPtr(dialog, DWLP_USER)); }

void trackDialog(HWND dialog, UINT message, LPARAM lParam) {
    // Only at WM_INITDIALOG is lParam the context pointer given to CreateDialogParam. For messages
    // that come before it guiOf returns null.
    if (message == WM_INITDIALOG) SetWindowLongPtr(dialog, DWLP_USER, lParam);
    if (message == WM_DESTROY)
        if (GuiContext* gui = guiOf(dialog)) gui->dialogs.forget(dialog);
}

// WM_INITDIALOG is handled before CreateDialogParam returns, so the context is in place for every
// later message. Only its address is kept: `gui` must outlive the dialog.
HWND createCentred(GuiContext& gui, int templateId, DLGPROC proc, HWND owner) {
    HWND dialog = CreateDialogParam(gui.module, MAKEINTRESOURCE(templateId), owner, proc,
                                    reinterpret_cast<LPARAM>(&gui));
    if (dialog) medium::centerOverOwner(owner, dialog);
    return dialog;
}

HWND openOnce(GuiContext& gui, HWND& slot, int templateId, DLGPROC proc, HWND owner, bool& created) {
    created = false;
    // IsWindow guards against a handle whose window no longer exists; such a slot is simply
    // overwritten below.
    if (slot && IsWindow(slot)) {
        ShowWindow(slot, SW_SHOW);
        return slot;
    }
    // A failed creation leaves the slot null and `created` false, so the next call tries again.
    slot = createCentred(gui, templateId, proc, owner);
    created = slot != nullptr;
    return slot;
}

HWND openAnother(GuiContext& gui, int templateId, DLGPROC proc, HWND owner) {
    HWND dialog = createCentred(gui, templateId, proc, owner);
    if (dialog) gui.dialogs.others.push_back(dialog);
    return dialog;
}

void showBox(HWND owner, const std::string& text, const std::string& caption) {
    MessageBox(owner, text.c_str(), caption.c_str(), MB_OK);
}

std::string windowText(HWND window, size_t limit) {
    // One byte is added for the terminator, which GetWindowText counts in its limit. A text of 5
    // takes a buffer of 6, returns 5 and is cut to 5; one of 3000 with the limit 1024 takes 1025
    // and yields 1024.
    std::string text(std::min<size_t>(static_cast<size_t>(std::max(0, GetWindowTextLength(window))), limit) + 1, '\0');
    text.resize(static_cast<size_t>(std::max(0, GetWindowText(window, text.data(), static_cast<int>(text.size())))));
    return text;
}

std::string itemText(HWND dialog, int control) { return medium::controlText(dialog, control); }

void setFormattedText(HWND window, const char* format, const std::string& value) {
    // Sized for a format with a single %s: "Hi %s" with "ann" gets 3 + 5 + 1 = 9 bytes and needs
    // 7. The value is passed as an argument, so a percent sign in it is plain text.
    std::vector<char> text(value.size() + strlen(format) + 1);
    snprintf(text.data(), text.size(), format, value.c_str());
    SetWindowText(window, text.data());
}

std::optional<std::string> titleBeforeColon(HWND dialog) {
    std::string title = windowText(dialog);
    size_t colon = title.find(':');
    if (colon == std::string::npos) return std::nullopt;
    return title.substr(0, colon);
}

std::optional<std::string> titleAfterColon(HWND dialog) {
    std::string title = windowText(dialog);
    // A blank must follow the colon here, unlike in titleBeforeColon: "ann:Bob" has a part before
    // but none after, while "ann: Bob" gives "Bob".
    size_t colon = title.find(": ");
    if (colon == std::string::npos) return std::nullopt;
    return title.substr(colon + 2);
}

bool splitBuddyKey(const std::string& key, std::string& login, std::string* displayName) {
    size_t first = key.find(':');
    // Only the first two colons separate, so a display name may contain more: "1:ann:Ann: home"
    // gives "ann" and "Ann: home". On failure the outputs are left untouched.
    size_t second = first == std::string::npos ? first : key.find(':', first + 1);
    if (second == std::string::npos) return false;
    login = key.substr(first + 1, second - first - 1);
    if (displayName) *displayName = key.substr(second + 1);
    return true;
}

bool isUsableLogin(std::string_view login) {
    if (login.empty()) return false;
    return std::none_of(login.begin(), login.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters; the cast lets them through.
        unsigned char byte = static_cast<unsigned char>(c);
        return byte <= ' ' || byte == 0x7F;
    });
}

bool isConnected(const MsnSession& session) { return session.state == STATE_CONNECTED; }

// The pointer belongs to the session list, so it is to be used only while the caller's lock is
// held.
MsnSession* lastConnectedSession(MsnCore& core, MsnCore::Locked locked, int* count) {
    MsnSession* last = nullptr;
    int connected = 0;
    for (auto& session : core.sessions(locked)) {
        if (!isConnected(*session)) continue;
        last = session.get();
        ++connected;
    }
    if (count) *count = connected;
    return last;
}

namespace {

// A login as one segment of an address's path: what a path may not carry
// (a slash, '?', '#', a blank...) as %XX, the rest as it is.
std::string pathSegment(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string segment;
    for (char c : text) {
        unsigned char byte = static_cast<unsigned char>(c);
        // strchr also finds the terminating zero, so a zero byte is ruled out first and gets
        // encoded. A percent sign is not in the set and becomes %25, so a login cannot bring in
        // escapes of its own.
        if (isalnum(byte) || (c != '\0' && strchr("-._~@!$&'()*+,;=:", c) != nullptr)) {
            segment += c;
        } else {
            segment += '%';
            // High half first, then low: a slash is 0x2F, giving digits 2 and 15, hence "%2F".
            segment += kHex[byte >> 4];
            segment += kHex[byte & 15];
        }
    }
    return segment;
}

}  // namespace

void openProfilePage(GuiContext& gui, const std::string& login) {
    std::string site = gui.core.settings().prefs.getPrefString(PROFILE_SITE);
    // The login comes from the network: encoded, it stays one path segment.
    std::string address = site + "/" + pathSegment(login) + "?lc=1033&mid=2260";
    ShellExecute(gui.hostWindow, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace msn
