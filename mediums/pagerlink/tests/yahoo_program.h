// The host program with pagerlink.dll and the conversation stand-in
// talk.dll against the fake Yahoo! servers (medium_program.h), with the
// settings file that signs the account on.
#pragma once

#include <string>
#include <vector>

#include "medium_program.h"
#include "route_buddy.h"
#include "route_connect.h"
#include "settings.h"

namespace yahoo::testing {

using program_fixture::ProgramDir;

inline const char* kScreenName = "me";
inline const char* kPassword = "secret";

struct ProgramOptions {
    std::vector<std::string> serverFlags = {};  // e.g. "--identities", "me,me2"
    std::string password = kPassword;
    int autoReconnect = 0;
    // More accounts the server knows ("ID:PASSWORD"), none of them saved.
    std::vector<std::string> otherAccounts = {};
    // Whether the saved account "me" signs on as the medium starts.
    bool autoConnect = true;
};

class YahooProgram : public medium_program::MediumProgram {
public:
    explicit YahooProgram(const ProgramOptions& options = {});

    // A menu command of a console (a session's cid) or a buddy row (-1).
    void command(int32_t cid, int32_t command, const char* buddyKey = "Console");
};

}  // namespace yahoo::testing
