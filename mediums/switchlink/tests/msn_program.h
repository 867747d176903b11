// The host program with switchlink.dll and the conversation stand-in
// talk.dll against the fake MSN server (medium_program.h), with the
// settings file that signs the account on.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "medium_program.h"
#include "route_buddy.h"
#include "route_connect.h"
#include "settings.h"

namespace msn::testing {

using program_fixture::ProgramDir;

inline const char* kLogin = "alice@example.com";
inline const char* kPassword = "secret";

struct ServerOptions {
    std::vector<std::string> flags;  // e.g. "--settings-after-lists"
    std::string password = kPassword;
    bool throughSocks5 = false;     // every connection through the fake's SOCKS5 proxy
    bool nobodyListening = false;   // the dispatch server's port refuses connections
};

class MsnProgram : public medium_program::MediumProgram {
public:
    explicit MsnProgram(const ServerOptions& options = {}, int autoReconnect = 0);

    // Setup commands to the fake server, each waited for.
    bool seed(std::initializer_list<std::string> commands);
    // Waits until the session has signed on `times` times.
    bool signedOn(size_t times = 1);
    // The buddy list's announcement of an entry.
    void announce(const std::string& key, const std::string& displayName);
};

}  // namespace msn::testing
