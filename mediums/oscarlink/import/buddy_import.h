// Buddies the buddy wizard hands to the medium: a buddy list file imported
// (AIM ".blt" text, or an ICQ ".idx" database with its ".dat"), or one
// buddy added on the wizard's add-buddy page. Each new buddy becomes a
// known buddy of its medium, is watched by that medium's sessions, and is
// announced to the buddy list (buddy event 3) with its row menu.
#pragma once

#include <stdint.h>

#include <optional>
#include <string>

#include "core.h"

namespace oscar {

enum ImportResult : int32_t {
    IMPORT_DONE = 0,
    IMPORT_MALFORMED = -1,     // the file cannot be opened or breaks its format
    IMPORT_NOT_A_LIST = -2,    // neither extension, or the ICQ data file is missing
    IMPORT_WRONG_VERSION = -4  // an ICQ database of another version
};

struct NewBuddy {
    std::string group;  // where the buddy list files the entry
    std::string buddy;
    std::string name;
    std::string displayName;
    int32_t medium = MEDIUM_AIM;
};

// Takes the buddy in unless a buddy of that name is known (false then,
// nothing done). Its key is "1:" + name + ":" + display name.
bool takeInBuddy(OscarCore& core, OscarCore::Locked locked, const NewBuddy& buddy);

// A buddy of the add-buddy page, taken in as above; for an ICQ buddy the
// first signed-on ICQ session asks the server for the nickname, and the
// answer renames the buddy. False when a buddy of that name is known.
bool addWizardBuddy(OscarCore& core, const NewBuddy& buddy);

// The file's kind is its extension: the text after the file name's last
// '.', "BLT" or "IDX" in any case. `group` is the wizard's group (null
// when none was chosen); `keepGroups` files the buddies under the groups
// the file gives.
ImportResult importBuddyList(OscarCore& core, const std::string& path, const std::optional<std::string>& group,
                             bool keepGroups);

}  // namespace oscar
