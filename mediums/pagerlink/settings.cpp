// Loading and saving pagerlink.ini.
#include "settings.h"

#include <stdlib.h>

#include <array>
#include <optional>
#include <vector>

#include "password_scramble.h"
#include "settings_file.h"

namespace yahoo {

using medium::PrefType;
using medium::SettingsFileReader;
using medium::SettingsFileWriter;

namespace {

// Moves the settings table, saved accounts, buddy alerts and away profiles between memory and an
// ini file. The constructor fills the table with the fallback texts of kMainKeys, and loading then
// goes through the same keys in the file. The table has to be read before the accounts, because
// SAVE_PASSWORDS decides how an account line is split. Saving takes that same setting, so both
// directions agree on the format.
constexpr const char* kFileName = "pagerlink.ini";
constexpr const char* kMainSection = "yahoo";
// Passwords are at most 16 characters: the scramble table has a byte for
// each, and a longer hexadecimal part is cut there.
constexpr size_t kPasswordLimit = 16;

// In the order they are read.
constexpr std::array<medium::PrefFileKey, 13> kMainKeys = {{
    {AUTO_CONNECT, "autoconnect", "0"},
    {AUTO_RECONNECT, "auto reconnect", "1"},
    {PRIVACY_FLAG, "privacy", "0"},
    {SAVE_PASSWORDS, "save passwords", "1"},
    {IM_DETACHED, "detached ims", "1"},
    {AUTO_CONNECT_SN, "autoconnect id", "None selected"},
    {PORT, "port", kDefaultPagerPort},
    {SERVER, "server", kDefaultPagerServer},
    {LAST_YAHOO_SN, "last yahoo", "Never connected"},
    {IM_BUDDY_STATUS, "show buddy status", "1"},
    {IDLE_TIME, "idle time", "15"},
    {WEB_HOST, "web host", kDefaultWebHost},
    {WEB_PORT, "web port", kDefaultWebPort},
}};

// In the order they are written: the numbers first, then the texts.
constexpr std::array<size_t, 7> kSavedNumbers = {
    AUTO_CONNECT, AUTO_RECONNECT, PRIVACY_FLAG, SAVE_PASSWORDS, IM_DETACHED, IDLE_TIME, IM_BUDDY_STATUS,
};
// Together with kSavedNumbers this must cover kMainKeys: 7 numbers and 6 texts make its 13 rows. A
// key missing from both would be read but not written back.
constexpr std::array<size_t, 6> kSavedTexts = {AUTO_CONNECT_SN, PORT, SERVER, LAST_YAHOO_SN, WEB_HOST, WEB_PORT};

}  // namespace

std::string formatAccountValue(const medium::SavedAccount& account, bool withPasswords) {
    // A missing or empty password gives the bare name without a colon, which readAccountValue
    // takes as an account with no password.
    if (!withPasswords || !account.password || account.password->empty()) return account.name;
    return account.name + ":" + medium::scrambledPasswordHex(*account.password);
}

void readAccountValue(std::string_view value, bool withPasswords, medium::SavedAccountList& accounts) {
    size_t colon = value.find(':');
    // With passwords off the whole value is the name, even if it contains a colon.
    if (!withPasswords || colon == std::string_view::npos) {
        accounts.addSavedAccount(value, nullptr, nullptr);
        return;
    }
    std::string_view hex = value.substr(colon + 1);
    // Two hexadecimal digits make one byte, so 16 characters take 32 digits; from a part of 40
    // digits the last 8 are dropped.
    if (hex.size() > 2 * kPasswordLimit) hex = hex.substr(0, 2 * kPasswordLimit);
    std::string password = medium::passwordFromScrambledHex(hex);
    accounts.addSavedAccount(value.substr(0, colon), password.c_str(), nullptr);
}

// The rows must stand in the order of PagerPref, whose values index them: IDLE_TIME is 3, the
// fourth row, and gets "15" from its fallback.
PagerSettings::PagerSettings()
    : prefs{
          {"AUTO_CONNECT", PrefType::Boolean, 0, {}},
          {"AUTO_CONNECT_SN", PrefType::Text, 0, {}},
          {"AUTO_RECONNECT", PrefType::Boolean, 0, {}},
          {"IDLE_TIME", PrefType::PositiveInteger, 0, {}},
          {"IM_BUDDY_STATUS", PrefType::Boolean, 0, {}},
          {"IM_DETACHED", PrefType::Boolean, 0, {}},
          {"LAST_YAHOO_SN", PrefType::Text, 0, {}},
          {"PORT", PrefType::Text, 0, {}},
          {"PRIVACY_FLAG", PrefType::PositiveInteger, 1, {}},
          {"SAVE_PASSWORDS", PrefType::Boolean, 1, {}},
          {"SERVER", PrefType::Text, 0, {}},
          {"WEB_HOST", PrefType::Text, 0, {}},
          {"WEB_PORT", PrefType::Text, 0, {}},
      } {
    // Before a file is read, the table holds what reading no file gives.
    for (const medium::PrefFileKey& entry : kMainKeys) prefs.setPrefFromText(entry.row, entry.fallback);
}

void PagerSettings::loadSettings(const std::string& configDirectory) {
    // The directory is joined to the file name as it stands, so it must end with its separator.
    SettingsFileReader file(configDirectory + kFileName);
    medium::readPrefKeys(file, kMainSection, kMainKeys, prefs);

    bool withPasswords = prefs.getPrefInt(SAVE_PASSWORDS) != 0;
    medium::readSavedAccounts(file, "yahoo accounts", withPasswords, readAccountValue, accounts);
    medium::readBuddyAlerts(file, "yahoo alerts", alerts);
    medium::readProfiles(file, profiles, [&](AccountProfile& profile, const std::string& section) {
        // A key absent from the section leaves the profile's initial value, such as 1 for both
        // flags. A flag that is present but not a number becomes 0 through atoi.
        if (auto flag = file.read(section.c_str(), "away flag")) profile.awayReply = atoi(flag->c_str());
        if (auto flag = file.read(section.c_str(), "idle flag")) profile.idleReply = atoi(flag->c_str());
        if (auto text = file.read(section.c_str(), "idle msg")) profile.idleMessage = *text;
        if (auto text = file.read(section.c_str(), "away msg")) profile.awayMessage = *text;
    });
}

bool PagerSettings::saveSettings(const std::string& configDirectory) const {
    SettingsFileWriter file;
    file.section(kMainSection);
    medium::writePrefKeys(file, kMainKeys, kSavedNumbers, kSavedTexts, prefs);

    bool withPasswords = prefs.getPrefInt(SAVE_PASSWORDS) != 0;
    medium::writeSavedAccounts(file, "yahoo accounts", accounts, withPasswords, formatAccountValue);
    medium::writeBuddyAlerts(file, "yahoo alerts", alerts);
    // The block list is left out here, so a profile loaded from the file starts without blocked
    // IDs.
    medium::writeProfiles(file, profiles, [&](const AccountProfile& profile) {
        file.writeInt("away flag", profile.awayReply);
        file.writeInt("idle flag", profile.idleReply);
        file.write("idle msg", profile.idleMessage);
        file.write("away msg", profile.awayMessage);
    });
    // The writer learns the path only here, so the existing file is untouched until all sections
    // are assembled.
    return file.commit(configDirectory + kFileName);
}

}  // namespace yahoo
