// The end of the user's session (the display going away, a signal to end
// the program): every top-level window that no other window owns hears
// WM_QUERYENDSESSION (a forced end, whatever it answers) and then
// WM_ENDSESSION, as at a logoff; the shown ones are then asked to close
// (WM_CLOSE) as the user would close them, so that a program saves its
// settings and leaves its message loop however it treats the session end.
// Windows made after the end began hear it too. The messages come from the
// platform's own session thread, served by each window's thread as it pumps.
#pragma once

#include "windef.h"

namespace platform::session {

// Begins the end and returns at once. Safe from any thread and with any
// platform lock held but the window manager's own.
void end();

// Whether the session is ending: UI that waits for a person (a message
// box, a popup menu) gives up.
bool ending();

// SIGINT, SIGTERM and SIGHUP end the session from now on (the handler only
// wakes the session thread); a second one while the session ends ends the
// process at once. The entry of programs written with WinMain asks for it.
void endOnSignals();
bool endsOnSignals();

// The window manager's note of a new top-level window that no window owns.
void topLevelCreated(HWND hwnd);

// Forgets an end that began (the test interface's reset of the window manager).
void reset();

}  // namespace platform::session
