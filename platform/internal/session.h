// The end of the user's session (the display going away, a signal to end):
// the program's top-level windows are asked to close, as when the user
// closes them, so that it saves its settings and leaves its message loop.
#pragma once

namespace platform::session {

// Safe from any thread and with any platform lock held but the window
// manager's own.
void end();

}  // namespace platform::session
