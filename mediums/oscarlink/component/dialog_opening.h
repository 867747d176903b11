// Opening the component's dialogs on the GUI thread, as every command does:
// at most one of a kind, shown again when it is open, otherwise created
// from its template, centred over its owner (the screen without one) and
// kept in its slot of OscarDialogs. Nothing here holds the lock while a
// dialog is made, since its procedure may take it.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "dialog_procedures.h"
#include "winuser.h"

namespace oscar {

struct OpenedDialog {
    HWND window = nullptr;  // null: it could not be made
    bool created = false;   // false: it was open and is shown again
};

// Where a dialog's handle is kept.
using DialogSlot = std::function<HWND&(OscarDialogs&)>;

// The dialog of `slot`; a new one is not shown yet, for the caller to fill.
OpenedDialog openOnce(GuiContext& gui, const DialogSlot& slot, int templateId, DLGPROC proc, HWND owner);
inline OpenedDialog openOnce(GuiContext& gui, HWND OscarDialogs::*slot, int templateId, DLGPROC proc, HWND owner) {
    return openOnce(gui, [slot](OscarDialogs& dialogs) -> HWND& { return dialogs.*slot; }, templateId, proc, owner);
}
// A new dialog, centred over its owner, not yet shown.
HWND createCentred(GuiContext& gui, int templateId, DLGPROC proc, HWND owner);

// The dialog's title, `format` filled with `value` ("Change Password: %s").
void setTitle(HWND dialog, const char* format, const std::string& value);
void setNumberText(HWND dialog, int control, int32_t value);

// Clears every slot of OscarDialogs that holds `dialog`, as it goes.
void forgetDialog(HWND dialog);
// The text of the dialog's title after ": ", the login or name it is for.
std::string titleSubject(HWND dialog);

bool isChecked(HWND dialog, int control);
void setChecked(HWND dialog, int control, bool checked);
void setEnabled(HWND dialog, std::initializer_list<int> controls, bool enabled);
// Flips the enabled state of the controls together: all disabled when the
// first was enabled, all enabled otherwise.
void flipEnabled(HWND dialog, std::initializer_list<int> controls);

// The command chosen in `menu` opened 5 pixels right of and below the top
// left corner of the dialog's `button`; 0 when none was.
UINT chooseBesideButton(HWND dialog, int button, HMENU menu);
// An error box (caption "Error") owned by the dialog; `icon` e.g. MB_ICONWARNING.
void showError(HWND dialog, const char* text, UINT icon = 0);

}  // namespace oscar
