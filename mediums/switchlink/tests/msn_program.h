// The host program with switchlink.dll and the conversation stand-in
// talk.dll against the fake MSN server (medium_program.h), with the
// settings file that signs the account on, and what a person does with the
// component's menus and dialogs.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "medium_program.h"
#include "route_buddy.h"
#include "route_connect.h"
#include "settings.h"
#include "testapi/user.h"

namespace msn::testing {

using program_fixture::ProgramDir;

inline const char* kLogin = "alice@example.com";
inline const char* kPassword = "secret";

struct ServerOptions {
    std::vector<std::string> flags{};  // e.g. "--settings-after-lists"
    std::string password = kPassword;
    bool throughSocks5 = false;     // every connection through the fake's SOCKS5 proxy
    bool nobodyListening = false;   // the dispatch server's port refuses connections
    bool autoConnect = true;        // the account signs on at start
};

class MsnProgram : public medium_program::MediumProgram {
public:
    explicit MsnProgram(const ServerOptions& options = {}, int autoReconnect = 0);

    // Setup commands to the fake server, each waited for.
    bool seed(std::initializer_list<std::string> commands);
    // Waits until the session has signed on `times` times.
    bool signedOn(size_t times = 1, int32_t cid = 0);
    // The buddy list's announcement of an entry.
    void announce(const std::string& key, const std::string& displayName);
    // Before the run: a saved buddy alert in the settings file.
    void addAlert(const std::string& login, int32_t flags);

    // A buddy-list row's command, as the list sends it.
    void rowCommand(int32_t command, const std::string& key);
    // A right click on the console (window -1) or a conversation, and the
    // command chosen from the menu that opens; false when none opened.
    bool chooseFromMenu(int32_t windowId, UINT command);
    // The items of the menu a right click there opens (it is dismissed).
    std::vector<testapi::PopupMenuItem> menuOf(int32_t windowId);
    // Waits until the server logs a line after its first `from` lines
    // that holds the parts of `pattern` between its '*'s in order.
    bool serverReceives(const std::string& pattern, size_t from, size_t occurrences = 1);
    // A snapshot of the screen, taken on the program's thread.
    void snapshot(const std::string& name);
};

// Run on the program's thread: the shown top-level dialog with that title.
HWND shownDialog(const std::string& title);
std::string itemText(HWND dialog, int id);
// "caption: text" of the message boxes shown after the first `from`.
std::vector<std::string> boxesSince(size_t from);
// The address last opened in the browser.
std::string lastOpened();

}  // namespace msn::testing
