// Dialog machinery other areas build on (common dialogs, property pages):
// instantiating a parsed template, running a dialog modally, and the font
// metrics behind dialog units.
#pragma once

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

// Runs the dialog modally with owner disabled until EndDialog; destroys it
// and returns EndDialog's result (-1 for a null dialog).
INT_PTR runModal(HWND dialog, HWND owner);

// Average character width and height of a font, from which dialog units
// come (x * width / 4, y * height / 8).
SIZE baseUnits(HFONT font);

}  // namespace platform::dialog
