// Importing buddy list files and taking in new buddies.
#include "buddy_import.h"

#include <stdlib.h>
#include <strings.h>

#include "blt_reader.h"
#include "connect_events.h"
#include "handlers.h"
#include "icq_database.h"

namespace oscar {

namespace {

// The file name's extension, where its last '.' is; a '.' in a directory
// name does not count.
std::string extensionOf(const std::string& path) {
    // Both separators are looked for, so a dot in a directory name is told from the file's own. In
    // "C:\old.d\aim" the last dot is at 6 and the last separator at 8, so the result is empty.
    size_t name = path.find_last_of("\\/");
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (name != std::string::npos && dot < name)) return {};
    return path.substr(dot + 1);
}

// Compares the first three characters without regard to case, so "blt" and "Blt2" both count as
// "BLT"; a shorter extension does not match.
bool hasKind(const std::string& extension, const char* kind) {
    return extension.size() >= 3 && strncasecmp(extension.c_str(), kind, 3) == 0;
}

ImportResult importBlt(OscarCore& core, const std::string& path, const std::optional<std::string>& group,
                       bool keepGroups) {
    BltList list;
    if (!readBltFile(path, list)) return IMPORT_MALFORMED;
    OscarCore::Guard guard(core);
    // Alerts go in before the buddies because takeInBuddy looks up the buddy's alert to choose its
    // row menu; an alert added afterwards would not show there.
    medium::BuddyAlertList& alerts = core.settings().alerts;
    for (const BltAlert& read : list.alerts) {
        medium::BuddyAlert* alert = alerts.findBuddyAlert(read.name);
        if (!medium::isFound(alert)) {
            alert = alerts.newBuddyAlert(read.name);
            alert->saved = 1;
        }
        // Flags join those the alert already has: 1 read onto 4 gives 5, and reading the same
        // flags again changes nothing.
        alert->flags |= read.flags;
    }
    for (const BltBuddy& buddy : list.buddies)
        takeInBuddy(core, guard,
                    {keepGroups ? buddy.group : group.value_or("AIM Imports"), "Imported", buddy.name, buddy.name,
                     MEDIUM_AIM});
    // By now the buddies read before a bad line have been taken in, so a malformed result can
    // still have changed the buddy list.
    return list.malformed ? IMPORT_MALFORMED : IMPORT_DONE;
}

ImportResult importIcq(OscarCore& core, const std::string& path, const std::optional<std::string>& group,
                       bool keepGroups) {
    FileSource index(path);
    if (!index.open()) return IMPORT_MALFORMED;
    // The extension is cut off but its dot stays: "123.idx" becomes "123." and then "123.dat".
    FileSource data(path.substr(0, path.size() - extensionOf(path).size()) + "dat");
    if (!data.open()) return IMPORT_NOT_A_LIST;
    const IcqDatabase database = readIcqDatabase(index, data);
    if (database.result == IcqDatabaseResult::WrongVersion) return IMPORT_WRONG_VERSION;
    if (database.result == IcqDatabaseResult::Malformed) return IMPORT_MALFORMED;
    // The lock is taken after both files are read, so other users of the core do not wait for the
    // disk.
    OscarCore::Guard guard(core);
    for (const IcqContact& contact : database.contacts) {
        std::string uin = std::to_string(contact.uin);
        // The contacts carry no groups, so keepGroups gives one fixed name. Without a nickname the
        // UIN also serves as the display name.
        takeInBuddy(core, guard,
                    {keepGroups ? "Imported" : group.value_or("ICQ Imports"), "ICQ Imports", uin,
                     contact.nickname.empty() ? uin : contact.nickname, MEDIUM_ICQ});
    }
    return IMPORT_DONE;
}

}  // namespace

// The caller must already hold the lock, which `locked` stands for. A known name ends the call
// before anything is watched or announced, so importing a list twice does not announce its buddies
// twice.
bool takeInBuddy(OscarCore& core, OscarCore::Locked locked, const NewBuddy& buddy) {
    const std::string key = "1:" + buddy.name + ":" + buddy.displayName;
    KnownBuddy* known = core.addKnownBuddy(locked, buddy.name, buddy.displayName, key, buddy.medium);
    if (!known) return false;
    watchInSessions(core, locked, *known);
    // The entry is announced before its menu, and both carry the same key, which ties the menu to
    // the entry.
    core.outbox().newBuddyEntry(buddy.group, buddy.buddy, key, buddy.medium, buddy.displayName);
    bool alert = medium::isFound(core.settings().alerts.findBuddyAlert(buddy.name));
    core.outbox().buddyItemMenu(buddy.medium, key, core.menus().row(buddy.medium, alert));
    return true;
}

bool addWizardBuddy(OscarCore& core, const NewBuddy& buddy) {
    OscarCore::Guard guard(core);
    if (!takeInBuddy(core, guard, buddy)) return false;
    if (buddy.medium != MEDIUM_ICQ) return true;
    for (Session* session = nullptr; (session = core.nextSession(guard, session));) {
        Connection* bos = session->isIcq && session->state == STATE_LOGIN_UP
                              ? core.findConnection(*session, KIND_BOS)
                              : nullptr;
        if (!bos) continue;
        queueNicknameLookup(core, *session, buddy.name);
        // For an ICQ buddy the name is the UIN in decimal digits, so it is turned back into a
        // number for the search.
        icqSearchByUin(core, *session, *bos, static_cast<uint32_t>(strtoul(buddy.name.c_str(), nullptr, 10)));
        break;
    }
    return true;
}

ImportResult importBuddyList(OscarCore& core, const std::string& path, const std::optional<std::string>& group,
                             bool keepGroups) {
    const std::string extension = extensionOf(path);
    if (hasKind(extension, "BLT")) return importBlt(core, path, group, keepGroups);
    if (hasKind(extension, "IDX")) return importIcq(core, path, group, keepGroups);
    return IMPORT_NOT_A_LIST;
}

}  // namespace oscar
