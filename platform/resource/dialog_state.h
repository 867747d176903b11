// What a dialog window keeps beyond its window longs: its font, dialog
// units, default button and the end of a modal run.
#pragma once

#include <atomic>
#include <vector>

#include "winuser.h"

namespace platform::dialog {

struct DialogState {
    HFONT font = nullptr;
    bool ownsFont = false;
    SIZE units{1, 1};
    UINT defaultId = IDOK;
    HWND lastFocus = nullptr;
    // EndDialog may come from another thread than the one running the dialog.
    std::atomic<bool> ended{false};
    std::atomic<INT_PTR> result{0};
    // The owner a modal run disabled, which EndDialog enables again before it
    // hides the dialog, so that the activation goes back to it.
    std::atomic<HWND> disabledOwner{nullptr};
};

// The window long just past DWLP_USER holds the state.
constexpr int kStateOffset = DWLP_USER + static_cast<int>(sizeof(LONG_PTR));

void attachState(HWND dialog, DialogState* state, DLGPROC proc);
// Null for a window that is not a dialog.
DialogState* stateOf(HWND dialog);

// What DefDlgProc does with a message the dialog procedure left alone.
LRESULT defaultDialogHandling(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The controls of a dialog in tab order, looking into child dialogs that
// are control parents (DS_CONTROL).
std::vector<HWND> dialogControls(HWND dialog);

// Hands a modal dialog to the next scripted test answer, if one waits.
void answerIfScripted(HWND dialog);

}  // namespace platform::dialog
