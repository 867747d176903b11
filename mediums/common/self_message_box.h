// The message boxes a chat medium's network thread asks its GUI thread for:
// the network thread routes a self event with this action, and the GUI
// thread shows the box without holding the network thread up.
#pragma once

#include <stdint.h>

#include "route_connect.h"
#include "windef.h"

namespace medium {

// Self event action: `text` the message, `text2` the caption, `value` the
// icon (an MB_ICON value or 0).
inline constexpr int32_t kSelfMessageBox = 18;

// Shows the box a kSelfMessageBox event asks for, owned by `owner` (or by
// none); false for any other action. Called while serving the network
// thread's send, it replies first, so the network thread goes on while the
// box is open.
bool showSelfMessageBox(HWND owner, const SelfEventRecord& record);

}  // namespace medium
