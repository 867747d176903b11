// Loading and saving switchlink.ini.
#include "settings.h"

#include <array>
#include <optional>
#include <vector>

#include "password_scramble.h"
#include "settings_file.h"

namespace msn {

using medium::PrefType;
using medium::SettingsFileReader;
using medium::SettingsFileWriter;

namespace {

// The name is joined to the directory by plain concatenation, so the directory passed to
// loadSettings and saveSettings must already end with its separator.
constexpr const char* kFileName = "switchlink.ini";
constexpr const char* kMainSection = "msn";

// In the order they are read.
constexpr std::array<medium::PrefFileKey, 23> kMainKeys = {{
    {AUTO_CONNECT_MSN, "msn autoconnect", "0"},
    {AUTO_RECONNECT, "auto reconnect", "1"},
    {AWAY_RESPONSE_FLAG, "away response flag", "1"},
    {IDLE_RESPONSE_FLAG, "idle response flag", "0"},
    {SAVE_PASSWORDS, "save passwords", "1"},
    {IM_DETACHED, "detached ims", "0"},
    {AUTO_CONNECT_MSN_UNAME, "msn autoconnect uname", "None selected"},
    {IDLE_RESPONSE, "idle response", "Idling."},
    {AWAY_RESPONSE, "away response", "Away.  Try again later."},
    {PORT, "port", kDefaultDispatchPort},
    {SERVER, "server", kDefaultDispatchServer},
    {LAST_MSN_UNAME, "last msn", "Never connected"},
    {IDLE_TIME, "idle time", "15"},
    {IM_BUDDY_STATUS, "show buddy status", "1"},
    {SOCKS_USE, "use socks", "0"},
    {SOCKS4_USE, "socks4", "0"},
    {SOCKS5_USE, "socks5", "0"},
    {HTTP_USE, "http", "0"},
    {SOCKS_SERVER, "socks server", "0"},
    {SOCKSPORT, "socks port", "1080"},
    {FALLBACK_SERVER, "fallback server", kDefaultFallbackAddress},
    {PROFILE_SITE, "profile site", kDefaultProfileSite},
    {SIGN_UP_PAGE, "sign up page", kDefaultSignUpPage},
}};

// In the order they are written: the numbers first, then the texts.
constexpr std::array<size_t, 12> kSavedNumbers = {
    AUTO_CONNECT_MSN, AUTO_RECONNECT,  AWAY_RESPONSE_FLAG, IDLE_RESPONSE_FLAG, SAVE_PASSWORDS, IM_DETACHED,
    IDLE_TIME,        IM_BUDDY_STATUS, SOCKS_USE,          SOCKS4_USE,         SOCKS5_USE,     HTTP_USE,
};
// The 12 numbers and these 11 texts together name the 23 rows of kMainKeys, once each. A new
// setting needs a row in kMainKeys and a place in one of the two lists, or saving has no list that
// names it.
constexpr std::array<size_t, 11> kSavedTexts = {
    SOCKS_SERVER, SOCKSPORT, AUTO_CONNECT_MSN_UNAME, IDLE_RESPONSE, AWAY_RESPONSE,  PORT,
    SERVER,       LAST_MSN_UNAME, FALLBACK_SERVER, PROFILE_SITE,  SIGN_UP_PAGE,
};

using medium::numberedKey;
using medium::readNumberedValues;

}  // namespace

medium::SavedAccount* MsnSavedAccounts::findExact(std::string_view name) {
    return findFirst([&](const medium::SavedAccount& account) { return account.name == name; });
}

std::string formatAccountValue(const medium::SavedAccount& account, bool withPasswords) {
    std::string value = account.name;
    // An absent password and an empty one are written alike, so an empty password comes back as
    // none.
    if (withPasswords && account.password && !account.password->empty()) {
        value += ":" + medium::scrambledPasswordHex(*account.password);
        if (!account.profileName.empty()) value += ":DNAME" + account.profileName;
    } else if (!account.profileName.empty()) {
        value += ":DNAME" + account.profileName;
    }
    return value;
}

// Splits the value at its first colon and tells three shapes apart by what follows: nothing (a
// bare name), the display name marker, or a password field with an optional display name behind
// it. Each path adds exactly one account, whatever the state of the password field.
void readAccountValue(std::string_view value, bool withPasswords, medium::SavedAccountList& accounts) {
    size_t colon = value.find(':');
    if (colon == std::string_view::npos) {
        accounts.addSavedAccount(value, nullptr, "");
        return;
    }
    std::string name(value.substr(0, colon));
    std::string_view rest = value.substr(colon + 1);
    // A hexadecimal password never starts with "DN": this account has none.
    if (rest.starts_with("DNAM")) {
        // The marker "DNAME" is five characters long, so "DNAMEAlice" yields "Alice". The size
        // test keeps substr from throwing on a value that ends after "DNAM".
        std::string displayName(rest.size() > 5 ? rest.substr(5) : std::string_view());
        accounts.addSavedAccount(name, nullptr, displayName.c_str());
        return;
    }
    size_t second = rest.find(':');
    // Without a second colon the count is npos, and the whole rest is taken as the password field.
    std::string_view hex = rest.substr(0, second);
    std::string displayName;
    // Skips the colon and the five marker characters. In "ABCD:DNAMEAlice" the colon is at 4 and
    // the name starts at 10. Everything to the end is taken, so a display name may itself contain
    // colons.
    if (second != std::string_view::npos && rest.size() > second + 6) displayName = rest.substr(second + 6);
    std::string password = medium::passwordFromScrambledHex(hex);
    // A field that is not whole bytes of hexadecimal digits, or that holds a
    // NUL, is damaged: the account stays, the user types its password again.
    const bool readable = hex.size() % 2 == 0 &&
                          hex.find_first_not_of("0123456789ABCDEFabcdef") == std::string_view::npos &&
                          password.find('\0') == std::string::npos;
    // An empty field passes the digit and length tests, so it is asked about separately; it means
    // no password rather than an empty one.
    if (!withPasswords || hex.empty() || !readable) {
        accounts.addSavedAccount(name, nullptr, displayName.c_str());
        return;
    }
    // The password is handed over as a C string, which would end at a NUL; the test above has
    // ruled that out.
    accounts.addSavedAccount(name, password.c_str(), displayName.c_str());
}

// The rows stand in the order of MsnPref, whose values serve as row numbers. A row added or moved
// here must be added or moved in the enum too.
MsnSettings::MsnSettings()
    : prefs{
          {"AUTO_CONNECT_MSN", PrefType::Boolean, 0, {}},
          {"AUTO_CONNECT_MSN_UNAME", PrefType::Text, 0, {}},
          {"AUTO_RECONNECT", PrefType::Boolean, 0, {}},
          {"AWAY_RESPONSE", PrefType::Text, 0, {}},
          {"AWAY_RESPONSE_FLAG", PrefType::Boolean, 0, {}},
          {"HTTP_USE", PrefType::Boolean, 0, {}},
          {"IDLE_TIME", PrefType::PositiveInteger, 0, {}},
          {"IM_BUDDY_STATUS", PrefType::Boolean, 0, {}},
          {"IM_DETACHED", PrefType::Boolean, 0, {}},
          {"IDLE_RESPONSE", PrefType::Text, 0, {}},
          {"IDLE_RESPONSE_FLAG", PrefType::Boolean, 0, {}},
          {"LAST_MSN_UNAME", PrefType::Text, 0, {}},
          {"PORT", PrefType::Text, 0, {}},
          {"SAVE_PASSWORDS", PrefType::Boolean, 0, {}},
          {"SERVER", PrefType::Text, 0, {}},
          {"SOCKS4_USE", PrefType::Boolean, 0, {}},
          {"SOCKS5_USE", PrefType::Boolean, 0, {}},
          {"SOCKSPORT", PrefType::Text, 0, {}},
          {"SOCKS_SERVER", PrefType::Text, 0, {}},
          {"SOCKS_USE", PrefType::Boolean, 0, {}},
          {"FALLBACK_SERVER", PrefType::Text, 0, {}},
          {"PROFILE_SITE", PrefType::Text, 0, {}},
          {"SIGN_UP_PAGE", PrefType::Text, 0, {}},
      } {
    // Before a file is read, the table holds what reading no file gives.
    for (const medium::PrefFileKey& entry : kMainKeys) prefs.setPrefFromText(entry.row, entry.fallback);
}

medium::ProxySettings MsnSettings::proxySettings() const {
    // The values are matched to the fields of ProxySettings by position: SOCKS5 comes before
    // SOCKS4 here, the other way round from the enum.
    return {prefs.getPrefInt(SOCKS_USE) != 0, prefs.getPrefInt(SOCKS5_USE) != 0, prefs.getPrefInt(SOCKS4_USE) != 0,
            prefs.getPrefInt(HTTP_USE) != 0,  prefs.getPrefString(SOCKS_SERVER),   prefs.getPrefString(SOCKSPORT)};
}

// The lists are filled without taking the medium's lock here, so a caller whose other thread can
// already reach them must hold it.
void MsnSettings::loadSettings(const std::string& configDirectory) {
    SettingsFileReader file(configDirectory + kFileName);
    medium::readPrefKeys(file, kMainSection, kMainKeys, prefs);

    // The main section has to be read first, because its "save passwords" value decides how the
    // account values are read.
    bool withPasswords = prefs.getPrefInt(SAVE_PASSWORDS) != 0;
    medium::readSavedAccounts(file, "msn accounts", withPasswords, readAccountValue, accounts);
    medium::readBuddyAlerts(file, "msn alerts", alerts);
    medium::readProfiles(file, profiles, [&](AccountProfile& profile, const std::string& section) {
        // The list adds at its front: reading from the last value keeps the file's order.
        std::vector<std::string> values = readNumberedValues(file, section.c_str(), "reverse");
        // With a, b, c in the file, adding c, then b, then a leaves the list as a, b, c.
        for (auto it = values.rbegin(); it != values.rend(); ++it) profile.reverseUsers.addStringItem(*it);
    });
}

// The text is gathered in the writer, which learns the path only at commit; the result of commit
// is the result of the save.
bool MsnSettings::saveSettings(const std::string& configDirectory) const {
    SettingsFileWriter file;
    file.section(kMainSection);
    medium::writePrefKeys(file, kMainKeys, kSavedNumbers, kSavedTexts, prefs);

    // With this setting off, the accounts are written without their passwords, so a save also
    // drops those an earlier file held.
    bool withPasswords = prefs.getPrefInt(SAVE_PASSWORDS) != 0;
    medium::writeSavedAccounts(file, "msn accounts", accounts, withPasswords, formatAccountValue);
    medium::writeBuddyAlerts(file, "msn alerts", alerts);
    medium::writeProfiles(file, profiles, [&](const AccountProfile& profile) {
        // The counter lives inside the callback, so the numbering starts again at 0 for each
        // profile.
        size_t reverse = 0;
        for (const medium::StringItem& user : profile.reverseUsers) file.write(numberedKey("reverse", reverse++), user.text);
    });
    return file.commit(configDirectory + kFileName);
}

}  // namespace msn
