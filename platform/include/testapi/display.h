// Test control of the display backend: whether this process shows its
// windows on a desktop, one wait as GetMessage sleeps (pushing what the
// calling thread drew, reading the display's events), and the X window
// behind a top-level window.
#pragma once

#include <cstdint>
#include <vector>

#include "windows.h"

namespace testapi {

// True when the desktop backend was chosen ($DISPLAY set, TESSIVAR_HEADLESS
// not 1); it is chosen at the first window, screen metric, tray or sound call.
bool usesDesktop();

// Sleeps once as a message wait does, for at most ms: what the calling
// thread drew reaches the display first, and the display's events are read
// and handed to their windows' threads. Returns early on any wake-up.
void waitOnDisplay(uint32_t ms);

// The X window showing a top-level window, 0 when there is none.
unsigned long nativeWindowOf(HWND hwnd);

}  // namespace testapi
