// The Yahoo! medium's settings file pagerlink.ini: the settings table, the
// accounts the connection page remembers, buddy alerts, and one away
// profile per screen name.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <string_view>

#include "pref_table.h"
#include "record_lists.h"
#include "saved_accounts.h"

namespace yahoo {

// The pager server used until the user sets another (the Connect page's
// Reset restores it), and the account web server that hands out the login
// cookie and keeps the buddy list.
inline constexpr const char* kDefaultPagerServer = "cs.yahoo.com";
inline constexpr const char* kDefaultPagerPort = "5050";
inline constexpr const char* kDefaultWebHost = "msg.edit.yahoo.com";
inline constexpr const char* kDefaultWebPort = "80";

// Rows of the settings table.
enum PagerPref : size_t {
    AUTO_CONNECT,
    AUTO_CONNECT_SN,
    AUTO_RECONNECT,
    IDLE_TIME,        // minutes
    IM_BUDDY_STATUS,
    IM_DETACHED,
    LAST_YAHOO_SN,
    PORT,
    PRIVACY_FLAG,     // kept and saved only
    SAVE_PASSWORDS,
    SERVER,
    WEB_HOST,
    WEB_PORT,
};

inline constexpr const char* kDefaultAwayMessage = "I'm away right now.";
inline constexpr const char* kDefaultIdleMessage = "I'm idling...";

// A screen name's automatic replies and the IDs it blocks (the block list
// comes back from the server's ignore list at each login; it is not saved).
struct AccountProfile {
    int32_t awayReply = 1;  // answer messages with the away message while away
    int32_t idleReply = 1;  // answer with the idle message while idle
    std::string name;
    std::string awayMessage = kDefaultAwayMessage;
    std::string idleMessage = kDefaultIdleMessage;
    medium::StringList blockList;
};

// Found by name, letter case counting.
using AccountProfileList = medium::ProfileList<AccountProfile>;

// Everything the medium remembers between runs. The network and GUI threads
// share it; the medium's lock guards the lists, the table guards itself.
class PagerSettings {
public:
    // The table as reading no file leaves it.
    PagerSettings();

    // Reads "<directory>pagerlink.ini"; a missing file gives the defaults.
    // The lists keep the file's order, so a save after a load writes the
    // same file.
    void loadSettings(const std::string& configDirectory);
    // Rewrites the file whole; false when it could not be written.
    bool saveSettings(const std::string& configDirectory) const;

    medium::PrefTable prefs;
    medium::SavedAccountList accounts;
    medium::BuddyAlertList alerts;
    AccountProfileList profiles;
};

// A saved account's value in [yahoo accounts], and the reverse. An account
// without a password is its bare name, which reads back as such whatever
// "save passwords" says.
std::string formatAccountValue(const medium::SavedAccount& account, bool withPasswords);
void readAccountValue(std::string_view value, bool withPasswords, medium::SavedAccountList& accounts);

}  // namespace yahoo
