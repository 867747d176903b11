// The one modal message loop that dialogs, message boxes, popup menus and
// file dialogs run while they are open: it serves sent messages and
// dispatches posted ones, paint and timers, until a condition holds.
#pragma once

#include <functional>

#include "winuser.h"

namespace platform::user {

// Pumps the calling thread's queue until done() holds (checked before each
// message and before every wait). preTranslate may consume a message (for
// example a dialog's keyboard handling) by returning true; other messages are
// translated and dispatched. Returns false when WM_QUIT arrived: the quit
// request is left in the queue for the outer loop.
bool runModalLoop(const std::function<bool()>& done, const std::function<bool(MSG&)>& preTranslate = {});

// Wakes the thread's message wait so that its modal loop re-checks its
// condition; for conditions changed from another thread.
void wakeThread(DWORD threadId);

// The id of the calling thread as window threads and PostThreadMessage know it.
DWORD currentThreadId();

}  // namespace platform::user
