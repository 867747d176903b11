// The buddy alert dialogs every chat medium shows, with the same controls
// in each medium's resources: the editor (dialog 150), where the user
// chooses when to be told about a buddy, and the notice (dialog 151) that
// tells. The medium opens them and checks the buddy; what they show and
// what the editor stores is the same everywhere.
#pragma once

#include <stdint.h>

#include <optional>
#include <string>

#include "record_lists.h"
#include "windef.h"

namespace medium {

enum AlertDialogControl : int {
    ALERT_SAVE_BOX = 1116,
    ALERT_EDITOR_TEXT = 1117,
    ALERT_SIGNS_ON_BOX = 1118,
    ALERT_IDLE_END_BOX = 1119,
    ALERT_AWAY_END_BOX = 1120,
    ALERT_SHOW_WINDOW_BOX = 1121,
    ALERT_NOTICE_TEXT = 1124,
};

// The notice's line for an alert reason ("%s has signed online." for
// ALERT_SIGNS_ON), or null for any other reason.
const char* alertNoticeFormat(int32_t reason);
// Fills a new notice about `login`; false for a reason that has no line.
bool fillAlertNotice(HWND notice, int32_t reason, const std::string& login);

// Fills a new editor for `login`: its text and title, "Show a window"
// checked and, with an alert, the alert's flags and saved mark.
void fillAlertEditor(HWND editor, const std::string& login, const BuddyAlert* alert);

// What the user chose: the login (from the editor's title), the flags of
// the checked boxes and whether to save the alert.
struct AlertChoice {
    std::string login;
    int32_t flags = 0;
    bool save = false;
};
std::optional<AlertChoice> readAlertEditor(HWND editor);
// The login's alert, found or made, takes the choice's flags; it is saved
// when the choice says so. False when the choice saves an alert without
// flags: the alert is kept unsaved, and the user is to be told "Nothing to
// save!".
bool storeAlertChoice(BuddyAlertList& alerts, const AlertChoice& choice);

}  // namespace medium
