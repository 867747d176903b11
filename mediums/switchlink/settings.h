// The MSN medium's settings file switchlink.ini: the settings table, the
// accounts the connection dialog remembers, buddy alerts, and one profile
// per login with every user ever seen on its reverse list.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <string_view>

#include "pref_table.h"
#include "proxy_handshake.h"
#include "record_lists.h"
#include "saved_accounts.h"

namespace msn {

// The dispatch server used until the user sets another, and the address
// tried when its name does not resolve.
inline constexpr const char* kDefaultDispatchServer = "messenger.hotmail.com";
inline constexpr const char* kDefaultDispatchPort = "1863";
inline constexpr const char* kDefaultFallbackAddress = "64.4.13.58";
// Where a member's profile page is (the login follows as the path), and
// the page where a new account is made.
inline constexpr const char* kDefaultProfileSite = "http://members.msn.com";
inline constexpr const char* kDefaultSignUpPage =
    "http://register.passport.com/cgi-bin/register/default.asp?id=956&ru=http://messenger.msn.com/download/"
    "passportdone.asp";

// Rows of the settings table.
enum MsnPref : size_t {
    AUTO_CONNECT_MSN,
    AUTO_CONNECT_MSN_UNAME,
    AUTO_RECONNECT,
    AWAY_RESPONSE,
    AWAY_RESPONSE_FLAG,
    HTTP_USE,
    IDLE_TIME,
    IM_BUDDY_STATUS,
    IM_DETACHED,
    IDLE_RESPONSE,
    IDLE_RESPONSE_FLAG,
    LAST_MSN_UNAME,
    PORT,
    SAVE_PASSWORDS,
    SERVER,
    SOCKS4_USE,
    SOCKS5_USE,
    SOCKSPORT,
    SOCKS_SERVER,
    SOCKS_USE,
    // The dotted IPv4 address tried when SERVER does not resolve.
    FALLBACK_SERVER,
    // The web pages the menus and the connection page open.
    PROFILE_SITE,
    SIGN_UP_PAGE,
};

// One login's users seen on its reverse list, so that each is allowed or
// asked about once.
struct AccountProfile {
    std::string name;
    medium::StringList reverseUsers;
};

// Found by name, letter case counting.
using AccountProfileList = medium::ProfileList<AccountProfile>;

// Saved accounts keep the display name where the other mediums keep a
// profile name; empty means none.
class MsnSavedAccounts : public medium::SavedAccountList {
public:
    // Letter case counts.
    medium::SavedAccount* findExact(std::string_view name);
};

// Everything the medium remembers between runs. The network and GUI threads
// share it; the medium's lock guards the lists, the table guards itself.
class MsnSettings {
public:
    MsnSettings();

    // Reads "<directory>switchlink.ini"; a missing file gives the defaults.
    // The lists keep the file's order, so a save after a load writes the
    // same file.
    void loadSettings(const std::string& configDirectory);
    // Rewrites the file whole; false when it could not be written.
    bool saveSettings(const std::string& configDirectory) const;

    medium::ProxySettings proxySettings() const;

    medium::PrefTable prefs;
    MsnSavedAccounts accounts;
    medium::BuddyAlertList alerts;
    AccountProfileList profiles;
};

// A saved account's value in [msn accounts], and the reverse. A value saved
// with a password keeps its name and display name when read with passwords
// off (only the password is dropped), and a bare name is an account too.
std::string formatAccountValue(const medium::SavedAccount& account, bool withPasswords);
void readAccountValue(std::string_view value, bool withPasswords, medium::SavedAccountList& accounts);

}  // namespace msn
