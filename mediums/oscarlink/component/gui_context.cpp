// The GUI side's small shared routines.
#include "gui_context.h"

#include "winuser.h"

namespace oscar {

// Message boxes, connection lookups and key parsing shared by the GUI side. The session lookups
// walk the list with nextSession from null until it returns null, and they need the caller's
// guard, since the pointer they return is only good while it is held. connectedOrSaid takes its
// own guard in an inner block, so the lock is free again before its box opens.
void showBox(HWND owner, const std::string& text, const std::string& caption) {
    MessageBox(owner, text.c_str(), caption.c_str(), MB_OK);
}

bool isConnected(const Session& session) { return session.state == STATE_LOGIN_UP; }

Session* lastConnectedSession(OscarCore& core, OscarCore::Locked locked, int32_t medium, int* count) {
    Session* last = nullptr;
    int connected = 0;
    for (Session* session = nullptr; (session = core.nextSession(locked, session));) {
        if (session->medium() != medium || !isConnected(*session)) continue;
        last = session;
        ++connected;
    }
    if (count) *count = connected;
    return last;
}

Session* firstConnectedSession(OscarCore& core, OscarCore::Locked locked, int32_t medium) {
    for (Session* session = nullptr; (session = core.nextSession(locked, session));)
        if (session->medium() == medium && isConnected(*session)) return session;
    return nullptr;
}

bool connectedOrSaid(GuiContext& gui, int32_t medium, const std::string& caption) {
    {
        OscarCore::Guard guard(gui.core);
        if (lastConnectedSession(gui.core, guard, medium)) return true;
    }
    showBox(gui.hostWindow, caption + ": You're not connected to " + (medium == MEDIUM_ICQ ? "ICQ" : "AIM") + "!",
            caption);
    return false;
}

bool nameOfKey(const std::string& key, std::string& name) {
    size_t first = key.find(':');
    // The second search is skipped without a first colon, as npos + 1 would wrap to 0 and search
    // from the start. For "1:bob:Bobby" the colons are at 1 and 5, which gives "bob".
    size_t second = first == std::string::npos ? std::string::npos : key.find(':', first + 1);
    if (second == std::string::npos) return false;
    name = key.substr(first + 1, second - first - 1);
    return true;
}

}  // namespace oscar
