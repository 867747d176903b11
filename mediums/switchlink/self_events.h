// What the medium does on the GUI thread for the self events its network
// thread routes to it.
#pragma once

#include "route_connect.h"
#include "windef.h"

namespace msn {

// Shows the message box a SELF_MESSAGE_BOX event asks for, owned by the
// host window; false for any other action. Called while serving the network
// thread's send, it replies first, so the network thread is not held while
// the box is open.
bool showSelfMessageBox(HWND hostWindow, const SelfEventRecord& record);

}  // namespace msn
