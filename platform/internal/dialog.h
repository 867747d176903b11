// Dialog machinery other areas build on (common dialogs, property pages):
// instantiating a parsed template, running a dialog modally, and the font
// metrics behind dialog units.
#pragma once

#include <functional>

#include "internal/dialog_template.h"
#include "wingdi.h"
#include "winuser.h"

namespace platform::dialog {

// Creates the dialog window, its controls, sends WM_SETFONT and
// WM_INITDIALOG; shows it when the template (or forceVisible) says so.
// Null when the template names an unknown class (without DS_NOFAILCREATE)
// or the dialog procedure destroyed the dialog during WM_INITDIALOG.
HWND create(HINSTANCE instance, const DialogTemplate& dialogTemplate, HWND parent, DLGPROC proc, LPARAM param,
            bool forceVisible = false);

// The one modal run of a dialog: the owner is disabled, then opened() runs
// (a test's answer, say), and the thread's messages are served (the
// dialog's keys through IsDialogMessage) until ended() holds or the dialog
// is gone; then the owner is enabled again and the dialog destroyed.
void runModal(HWND dialog, HWND owner, const std::function<bool()>& ended,
              const std::function<void()>& opened = {});

// Runs the dialog modally until EndDialog, answered by the next scripted
// test answer if there is one; returns EndDialog's result (-1 for a null
// dialog or one destroyed without it).
INT_PTR runModal(HWND dialog, HWND owner);

// Average character width and height of a font, from which dialog units
// come (x * width / 4, y * height / 8).
SIZE baseUnits(HFONT font);

}  // namespace platform::dialog
