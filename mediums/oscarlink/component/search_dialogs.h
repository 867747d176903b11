// The searches' dialogs: each search kind's own dialog, the progress
// dialog a search or an account change shows while the server answers, and
// the results dialogs the replies fill.
#pragma once

#include "gui_context.h"
#include "winuser.h"

namespace oscar {

// What a progress dialog waits for; kept in its window user data.
enum ProgressKind : int32_t {
    PROGRESS_AIM_EMAIL = 0,
    PROGRESS_AIM_INTEREST = 1,
    PROGRESS_AIM_NAME = 2,
    PROGRESS_PASSWORD = 3,
    PROGRESS_FORMAT_NAME = 4,
    PROGRESS_ICQ_EMAIL = 5,
    PROGRESS_ICQ_INTEREST = 6,
    PROGRESS_ICQ_DETAILS = 7,
    PROGRESS_ICQ_UIN = 8,
};

// The search dialog of the kind (AimSearchKind or IcqSearchKind), made
// when it is not open, shown; at `at` (screen) when given, else centred.
HWND openSearchDialog(GuiContext& gui, bool icq, int kind, const POINT* at = nullptr);

// Shows the progress dialog of the kind unless its family's is open,
// centred over `over` (the host window when null); `title` replaces
// "Searching..." when given.
void showProgress(GuiContext& gui, ProgressKind kind, HWND over = nullptr, const char* title = nullptr);

// The AIM interest popup opened beside the dialog's `button`; the interest
// chosen goes into its control `edit`.
void chooseInterestInto(GuiContext& gui, HWND dialog, int button, int edit);

}  // namespace oscar
