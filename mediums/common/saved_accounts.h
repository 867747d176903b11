// The accounts a chat medium's connection dialog remembers, with their
// passwords in clear while in memory (scrambled only in the settings file,
// and never printed).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "record_lists.h"

namespace medium {

struct SavedAccount {
    std::string name;  // the login as typed
    std::optional<std::string> password;
    std::string profileName;  // the name of its profile, or its display name
};

class SavedAccountList : public RecordList<SavedAccount> {
public:
    SavedAccount* addSavedAccount(std::string_view name, const char* password, const char* profileName);
    // Blanks removed from both names and letter case ignored.
    SavedAccount* findSavedAccount(std::string_view name);
    void removeSavedAccount(const SavedAccount* account) { remove(account); }
};

}  // namespace medium
