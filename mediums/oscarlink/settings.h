// The OSCAR medium's settings file oscarlink.ini: the settings table, the
// accounts the connection dialog remembers, buddy alerts, one profile per
// account and the Buddy Info name history.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <optional>
#include <string>
#include <string_view>

#include "pref_table.h"
#include "proxy_handshake.h"
#include "record_lists.h"
#include "saved_accounts.h"

namespace oscar {

// The login server used until the user sets another; the Connect page's
// Reset puts it back.
inline constexpr const char* kDefaultLoginServer = "login.oscar.aol.com";
inline constexpr const char* kDefaultLoginPort = "5190";
// The login server's address tried when the server's name does not
// resolve, until the settings file names another ("fallback server").
inline constexpr const char* kDefaultFallbackServer = "64.12.161.153";
// The AIM service's registration page the connection page's "Sign-up for
// AIM" opens, until the settings file names another ("sign-up page").
inline constexpr const char* kDefaultSignUpPage =
    "http://www.aim.com/aimnew/Aim/register.adp?promo=106723&pageset=Aim&client=no";

// Rows of the settings table.
enum OscarPref : size_t {
    AUTO_CONNECT_AIM,
    AUTO_CONNECT_AIM_SN,
    AUTO_CONNECT_ICQ_UIN,
    AUTO_CONNECT_ICQ,
    AUTO_RECONNECT,
    HTTP_USE,
    IDLE_TIME,
    IM_BUDDY_STATUS,
    IM_DETACHED,
    LAST_AIM_SN,
    PORT,
    PRIVACY_FLAG,
    SAVE_PASSWORDS,
    SERVER,
    SOCKS4_USE,
    SOCKS5_USE,
    SOCKSPORT,
    SOCKS_SERVER,
    SOCKS_USE,
};

// Per-account settings: personal details, automatic replies, privacy lists
// and the server-side buddy list's stamp.
struct AccountProfile {
    int32_t awayFlag = 1;  // reply with the away message while away
    int32_t idleFlag = 1;  // reply with the idle message while idle
    int32_t privacyMode = 1;  // 1-5, not saved
    int32_t directoryListed = 0;
    int32_t chatAvailable = 0;
    int32_t requestAuth = 1;
    std::string name;
    std::optional<std::string> nickName, firstName, lastName, middleName, maidenName, city, state, zip, country,
        address, email;
    std::optional<std::string> phone, fax, cellular;
    std::optional<std::string> companyName, companyDiv, companyPos;
    std::optional<std::string> busPhone, busFax, busAddress, busCity, busState, busZip, busHomepage;
    std::optional<std::string> homepage, gender, age, month, day, year, about;
    std::optional<std::string> interest1, interest2, interest3, interest4, interest5;
    std::string awayMessage = "I'm away right now.";
    std::string idleMessage = "I'm idling...";
    uint32_t ssiStamp = 0;
    int32_t ssiCount = 0;
    medium::StringList allowList;
    medium::StringList blockList;
};

class AccountProfileList : public medium::RecordList<AccountProfile> {
public:
    AccountProfile* addProfile(std::string_view name);
    // Letter case ignored, blanks count.
    AccountProfile* findProfile(std::string_view name);
};

// Everything the medium remembers between runs. The network and GUI threads
// share it; the medium guards the lists, the table guards itself.
class OscarSettings {
public:
    OscarSettings();

    // The first texts of the rows a file may not hold.
    void setDefaultSettings();
    // Reads "<directory>oscarlink.ini"; a missing file gives the defaults.
    void loadSettings(const std::string& configDirectory);
    // Rewrites the file whole; false when it could not be written.
    bool saveSettings(const std::string& configDirectory) const;

    // The proxy rows, as proxyConnect takes them.
    medium::ProxySettings proxySettings() const;

    medium::PrefTable prefs;
    medium::SavedAccountList accounts;
    medium::BuddyAlertList alerts;
    AccountProfileList profiles;
    medium::StringList nameHistory;  // Buddy Info, newest first
    std::string signUpPage = kDefaultSignUpPage;
    std::string fallbackServer = kDefaultFallbackServer;
};

// How many names of the history the file keeps.
constexpr size_t kSavedHistoryLength = 19;

}  // namespace oscar
