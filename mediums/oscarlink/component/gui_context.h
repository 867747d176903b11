// What the component's GUI side works with: the medium's core, the module
// that holds its resources, and the host window that owns its dialogs and
// message boxes. Everything here runs on the host's GUI thread; a message
// box or a dialog is never opened while the medium's lock is held, since
// the network thread may be waiting for that lock meanwhile.
#pragma once

#include <string>

#include "core.h"
#include "windef.h"

namespace oscar {

struct GuiContext {
    OscarCore& core;
    HINSTANCE module;
    HWND hostWindow;
};

// A message box with OK, owned by `owner` (none when null).
void showBox(HWND owner, const std::string& text, const std::string& caption);

// The connected session (its login connection came up) of a medium that
// comes last in the session list, or null; `count` gets how many there are.
Session* lastConnectedSession(OscarCore& core, OscarCore::Locked locked, int32_t medium, int* count = nullptr);
// The first connected session of the medium in the session list, or null.
Session* firstConnectedSession(OscarCore& core, OscarCore::Locked locked, int32_t medium);
bool isConnected(const Session& session);
// True when a session of the medium is connected; otherwise the box
// "<caption>: You're not connected to AIM!" (or ICQ) tells the user so.
bool connectedOrSaid(GuiContext& gui, int32_t medium, const std::string& caption);

// The name of "1:name:display name" (the text between the colons); false
// without two colons.
bool nameOfKey(const std::string& key, std::string& name);

}  // namespace oscar
