// Opening dialogs once.
#include "dialog_opening.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "dialog_placement.h"
#include "winuser.h"

namespace oscar {

namespace {

// Opens the component's dialogs, reuses those already open and clears their kept handles when they
// go, with small helpers for titles, checks, enabling and menus. openOnce stores a new window in
// its slot of OscarDialogs, and forgetDialog empties that slot again. Both take the medium's lock
// only around the slots. The context pointer here must be set before forgetDialog can find them.
GuiContext* g_dialogGui = nullptr;

}  // namespace

GuiContext* dialogGui() { return g_dialogGui; }
void setDialogGui(GuiContext* gui) { g_dialogGui = gui; }

HWND createCentred(GuiContext& gui, int templateId, DLGPROC proc, HWND owner) {
    HWND dialog = CreateDialogParam(gui.module, MAKEINTRESOURCE(templateId), owner, proc, 0);
    if (dialog) medium::centerOverOwner(owner, dialog);
    return dialog;
}

// The slot is looked up twice, each time under the lock, so no reference to it is kept while the
// dialog is made. A failed creation stores null and returns a null window with created false.
OpenedDialog openOnce(GuiContext& gui, const DialogSlot& slot, int templateId, DLGPROC proc, HWND owner) {
    HWND open;
    {
        OscarCore::Guard guard(gui.core);
        open = slot(gui.core.dialogs());
    }
    // IsWindow rejects a handle whose window is already gone, and a new dialog then replaces it.
    if (open && IsWindow(open)) {
        ShowWindow(open, SW_SHOW);
        return {open, false};
    }
    HWND made = createCentred(gui, templateId, proc, owner);
    OscarCore::Guard guard(gui.core);
    slot(gui.core.dialogs()) = made;
    return {made, made != nullptr};
}

// The format needs exactly one %s. Titles are cut at 511 characters.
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

void forgetDialog(HWND dialog) {
    GuiContext* gui = dialogGui();
    if (!gui || !dialog) return;
    OscarCore::Guard guard(gui->core);
    OscarDialogs& open = gui->core.dialogs();
    HWND* const slots[] = {&open.buddyInfo,        &open.directoryInfo,      &open.aimResults,
                           &open.icqResults,       &open.aimProgress,        &open.icqProgress,
                           &open.icqDetailsDialog, &open.changePassword,     &open.passwordProgress,
                           &open.formatName,       &open.formatProgress,     &open.profileDirectory,
                           &open.profileInterests, &open.sendInstantMessage, &open.alertEditor,
                           &open.chooseSession};
    for (HWND* slot : slots)
        if (*slot == dialog) *slot = nullptr;
    // The three arrays are walked as plain pointers, so the length is found again by comparing the
    // start address.
    for (HWND* group : {open.aimSearch.data(), open.icqSearch.data(), open.icqDetails.data()}) {
        size_t count = group == open.aimSearch.data() ? open.aimSearch.size()
                       : group == open.icqSearch.data() ? open.icqSearch.size()
                                                        : open.icqDetails.size();
        std::replace(group, group + count, dialog, HWND{nullptr});
    }
    // Authorization requests are a list without fixed places, so the entry is removed and not set
    // to null.
    std::erase(open.authorizationRequests, dialog);
}

std::string titleSubject(HWND dialog) {
    char title[512] = "";
    GetWindowText(dialog, title, sizeof title);
    // The first ": " counts: "Change Password: a: b" gives "a: b".
    const char* subject = strstr(title, ": ");
    return subject ? subject + 2 : "";
}

bool isChecked(HWND dialog, int control) { return IsDlgButtonChecked(dialog, control) == BST_CHECKED; }

void setChecked(HWND dialog, int control, bool checked) {
    CheckDlgButton(dialog, control, checked ? BST_CHECKED : BST_UNCHECKED);
}

void setEnabled(HWND dialog, std::initializer_list<int> controls, bool enabled) {
    for (int control : controls) EnableWindow(GetDlgItem(dialog, control), enabled ? TRUE : FALSE);
}

void flipEnabled(HWND dialog, std::initializer_list<int> controls) {
    if (controls.size() == 0) return;
    // The first control alone decides: with states on, off, on, all three end up disabled.
    setEnabled(dialog, controls, !IsWindowEnabled(GetDlgItem(dialog, *controls.begin())));
}

UINT chooseBesideButton(HWND dialog, int button, HMENU menu) {
    if (!menu) return 0;
    RECT place{};
    GetWindowRect(GetDlgItem(dialog, button), &place);
    // TPM_RETURNCMD returns the chosen identifier directly, and TPM_NONOTIFY keeps the dialog from
    // getting messages about it. The menu is not destroyed here.
    return static_cast<UINT>(TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY,
                                            place.left + 5, place.top + 5, 0, dialog, nullptr));
}

void showError(HWND dialog, const char* text, UINT icon) { MessageBox(dialog, text, "Error", MB_OK | icon); }

}  // namespace oscar
