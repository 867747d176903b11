// Buddy alerts, string lists and conversation records.
#include "record_lists.h"

#include <stdlib.h>

#include "saved_accounts.h"
#include "text_routines.h"

namespace medium {

// Existing names are not checked: a second alert of the same name goes in front and hides the
// older one from findBuddyAlert until it is removed.
BuddyAlert* BuddyAlertList::newBuddyAlert(std::string_view name) {
    BuddyAlert alert;
    alert.name = name;
    return &pushFront(std::move(alert));
}

BuddyAlert* BuddyAlertList::findBuddyAlert(std::string_view name) {
    return findFirst([&](const BuddyAlert& alert) { return equalsNoCase(alert.name, name); });
}

std::string formatAlertValue(const BuddyAlert& alert) {
    auto bit = [&](int32_t flag) { return (alert.flags & flag) ? ":1" : ":0"; };
    return alert.name + bit(ALERT_SIGNS_ON) + bit(ALERT_BACK_FROM_IDLE) + bit(ALERT_BACK_FROM_AWAY);
}

void readAlertValue(std::string_view value, BuddyAlertList& alerts) {
    size_t first = value.find(':');
    if (first == std::string_view::npos) return;
    BuddyAlert* alert = alerts.newBuddyAlert(value.substr(0, first));
    alert->saved = 1;
    // atoi stops at the first non-digit, so "1:0:1" reads as 1 and a field need not be cut at its
    // closing colon. The copy supplies the terminating NUL that a string_view lacks.
    auto isOne = [](std::string_view field) { return atoi(std::string(field).c_str()) == 1; };
    std::string_view rest = value.substr(first + 1);
    if (isOne(rest)) alert->flags |= ALERT_SIGNS_ON;
    size_t second = rest.find(':');
    // A missing second colon has to end the search here: npos + 1 wraps to 0 and would find the
    // first colon again.
    size_t third = second == std::string_view::npos ? second : rest.find(':', second + 1);
    // "bob:1:1" stops here with only ALERT_SIGNS_ON set; "bob:1:0:1" goes on and adds
    // ALERT_BACK_FROM_AWAY.
    if (third == std::string_view::npos) return;
    if (isOne(rest.substr(second + 1))) alert->flags |= ALERT_BACK_FROM_IDLE;
    if (isOne(rest.substr(third + 1))) alert->flags |= ALERT_BACK_FROM_AWAY;
}

StringItem* StringList::findStringItem(std::string_view text) {
    return findFirst([&](const StringItem& item) { return item.text == text; });
}

ImWindow* ImWindowList::addImWindow(std::string_view name, int32_t windowId, int32_t cid) {
    ImWindow window;
    window.name = name;
    window.windowId = windowId;
    window.cid = cid;
    return &pushFront(std::move(window));
}

ImWindow* ImWindowList::findImWindow(int32_t cid, std::string_view name) {
    return findFirst(
        [&](const ImWindow& window) { return window.cid == cid && equalsIgnoringBlanksAndCase(window.name, name); });
}

// A null password or profile name leaves that member as SavedAccount initialises it. Names are not
// checked for duplicates, so findSavedAccount answers with the newest match.
SavedAccount* SavedAccountList::addSavedAccount(std::string_view name, const char* password,
                                                const char* profileName) {
    SavedAccount account;
    account.name = name;
    if (password) account.password = password;
    if (profileName) account.profileName = profileName;
    return &pushFront(std::move(account));
}

SavedAccount* SavedAccountList::findSavedAccount(std::string_view name) {
    return findFirst([&](const SavedAccount& account) { return equalsIgnoringBlanksAndCase(account.name, name); });
}

}  // namespace medium
