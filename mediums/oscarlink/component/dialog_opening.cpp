// Opening dialogs once.
#include "dialog_opening.h"

#include <stdio.h>

#include "dialog_placement.h"
#include "winuser.h"

namespace oscar {

namespace {

GuiContext* g_dialogGui = nullptr;

}  // namespace

GuiContext* dialogGui() { return g_dialogGui; }
void setDialogGui(GuiContext* gui) { g_dialogGui = gui; }

HWND createCentred(GuiContext& gui, int templateId, DLGPROC proc, HWND owner) {
    HWND dialog = CreateDialogParam(gui.module, MAKEINTRESOURCE(templateId), owner, proc, 0);
    if (dialog) medium::centerOverOwner(owner, dialog);
    return dialog;
}

OpenedDialog openOnce(GuiContext& gui, const DialogSlot& slot, int templateId, DLGPROC proc, HWND owner) {
    HWND open;
    {
        OscarCore::Guard guard(gui.core);
        open = slot(gui.core.dialogs());
    }
    if (open && IsWindow(open)) {
        ShowWindow(open, SW_SHOW);
        return {open, false};
    }
    HWND made = createCentred(gui, templateId, proc, owner);
    OscarCore::Guard guard(gui.core);
    slot(gui.core.dialogs()) = made;
    return {made, made != nullptr};
}

void setTitle(HWND dialog, const char* format, const std::string& value) {
    char title[512];
    snprintf(title, sizeof title, format, value.c_str());
    SetWindowText(dialog, title);
}

void setNumberText(HWND dialog, int control, int32_t value) {
    char text[16];
    snprintf(text, sizeof text, "%d", value);
    SetDlgItemText(dialog, control, text);
}

}  // namespace oscar
