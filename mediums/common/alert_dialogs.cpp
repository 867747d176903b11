// Filling and reading the buddy alert dialogs.
#include "alert_dialogs.h"

#include <stdio.h>

#include <vector>

#include "winuser.h"

namespace medium {

namespace {

// Moves a buddy alert between its record and the dialogs. The login travels in the editor's title:
// fillAlertEditor writes it there, readAlertEditor takes it back out, and storeAlertChoice finds
// or makes the alert by it. Filling and reading share this table of boxes and flags, so the two
// stay in agreement.
constexpr struct {
    int box;
    int32_t flag;
} kAlertBoxes[] = {
    {ALERT_SIGNS_ON_BOX, ALERT_SIGNS_ON},
    {ALERT_IDLE_END_BOX, ALERT_BACK_FROM_IDLE},
    {ALERT_AWAY_END_BOX, ALERT_BACK_FROM_AWAY},
};

// The format must hold exactly one %s. The 128 extra bytes are for the fixed words around the
// value; snprintf would cut anything longer.
void setFormatted(HWND window, const char* format, const std::string& value) {
    std::vector<char> text(value.size() + 128);
    snprintf(text.data(), text.size(), format, value.c_str());
    SetWindowText(window, text.data());
}

void check(HWND dialog, int box, bool checked) { CheckDlgButton(dialog, box, checked ? BST_CHECKED : BST_UNCHECKED); }

}  // namespace

const char* alertNoticeFormat(int32_t reason) {
    switch (reason) {
    case ALERT_SIGNS_ON: return "%s has signed online.";
    case ALERT_BACK_FROM_IDLE: return "%s has returned from being idle.";
    case ALERT_BACK_FROM_AWAY: return "%s has returned from away status.";
    default: return nullptr;
    }
}

bool fillAlertNotice(HWND notice, int32_t reason, const std::string& login) {
    const char* format = alertNoticeFormat(reason);
    if (!format) return false;
    setFormatted(GetDlgItem(notice, ALERT_NOTICE_TEXT), format, login);
    return true;
}

void fillAlertEditor(HWND editor, const std::string& login, const BuddyAlert* alert) {
    setFormatted(GetDlgItem(editor, ALERT_EDITOR_TEXT),
                 "Select the options below to notify you when \"%s\" is available, and click OK.", login);
    setFormatted(editor, "Edit Buddy Alert: %s", login);
    check(editor, ALERT_SHOW_WINDOW_BOX, true);
    // Without an alert the reason boxes and the save box keep the state they already have.
    if (!alert) return;
    for (const auto& box : kAlertBoxes) check(editor, box.box, (alert->flags & box.flag) != 0);
    check(editor, ALERT_SAVE_BOX, alert->saved == 1);
}

std::optional<AlertChoice> readAlertEditor(HWND editor) {
    char title[1024] = {};
    GetWindowText(editor, title, sizeof title);
    std::string text = title;
    // The first ": " is the one in the title's fixed words, so a login may contain another: "Edit
    // Buddy Alert: a: b" gives "a: b".
    size_t colon = text.find(": ");
    if (colon == std::string::npos) return std::nullopt;
    AlertChoice choice;
    choice.login = text.substr(colon + 2);
    for (const auto& box : kAlertBoxes)
        if (IsDlgButtonChecked(editor, box.box) == BST_CHECKED) choice.flags |= box.flag;
    choice.save = IsDlgButtonChecked(editor, ALERT_SAVE_BOX) == BST_CHECKED;
    return choice;
}

bool storeAlertChoice(BuddyAlertList& alerts, const AlertChoice& choice) {
    BuddyAlert* alert = alerts.findBuddyAlert(choice.login);
    if (!isFound(alert)) alert = alerts.newBuddyAlert(choice.login);
    alert->flags = choice.flags;
    // The mark is cleared first, so a refused save also leaves a formerly saved alert unsaved.
    alert->saved = 0;
    if (choice.save && choice.flags == 0) return false;
    if (choice.save) alert->saved = 1;
    return true;
}

}  // namespace medium
