// Loading and saving oscarlink.ini. Every list is filled by pushing at the
// front, so a load reverses the order the previous save wrote; two rounds
// give the first order back.
#include "settings.h"

#include <stdio.h>
#include <stdlib.h>

#include <array>

#include "password_scramble.h"
#include "settings_file.h"
#include "text_routines.h"

namespace oscar {

using medium::PrefType;
using medium::SettingsFileReader;
using medium::SettingsFileWriter;

namespace {

// Moves preferences, accounts, profiles, alerts and cached buddy names between OscarSettings and
// an ini file. Loading reads the main section first, because the password preference decides how
// account lines are read, then walks each group of numbered entries from 0 to the first gap.
// Saving writes the same sections and commits them at the end. The detail and flag tables serve
// both directions, so a key keeps one spelling. Allow and block numbers run on across the
// profiles, which ties the reading order to the writing order.
constexpr const char* kFileName = "oscarlink.ini";
constexpr const char* kMainSection = "aim";
// Given to accounts whose line names no profile.
constexpr const char* kDefaultProfileName = "Tessivar User";
constexpr const char* kSignUpPageKey = "sign-up page";
constexpr const char* kFallbackServerKey = "fallback server";

// In the order they are read.
constexpr std::array<medium::PrefFileKey, 19> kMainKeys = {{
    {AUTO_CONNECT_AIM, "aim autoconnect", "0"},
    {AUTO_CONNECT_ICQ, "icq autoconnect", "0"},
    {AUTO_RECONNECT, "auto reconnect", "1"},
    {PRIVACY_FLAG, "privacy", "0"},
    {SAVE_PASSWORDS, "save passwords", "1"},
    {IM_DETACHED, "detached ims", "1"},
    {AUTO_CONNECT_AIM_SN, "aim autoconnect sn", "None selected"},
    {AUTO_CONNECT_ICQ_UIN, "icq autoconnect uin", "None selected"},
    {PORT, "port", kDefaultLoginPort},
    {SERVER, "server", kDefaultLoginServer},
    {LAST_AIM_SN, "last aim", "Never connected"},
    {IDLE_TIME, "idle time", "15"},
    {IM_BUDDY_STATUS, "show buddy status", "1"},
    {SOCKS_USE, "use socks", "0"},
    {SOCKS4_USE, "socks4", "0"},
    {SOCKS5_USE, "socks5", "0"},
    {HTTP_USE, "http", "0"},
    {SOCKS_SERVER, "socks server", "0"},
    {SOCKSPORT, "socks port", "1080"},
}};

// In the order they are written: the numbers first, then the texts.
constexpr std::array<size_t, 12> kSavedNumbers = {
    AUTO_CONNECT_AIM, AUTO_CONNECT_ICQ, AUTO_RECONNECT, PRIVACY_FLAG, SAVE_PASSWORDS, IM_DETACHED,
    IDLE_TIME,        IM_BUDDY_STATUS,  SOCKS_USE,      SOCKS4_USE,   SOCKS5_USE,     HTTP_USE,
};
// These 7 texts and the 12 numbers above cover the 19 entries of kMainKeys. A new preference needs
// a place in kMainKeys to be read and in one of these two lists to be saved.
constexpr std::array<size_t, 7> kSavedTexts = {
    SOCKS_SERVER, SOCKSPORT, AUTO_CONNECT_AIM_SN, AUTO_CONNECT_ICQ_UIN, PORT, SERVER, LAST_AIM_SN,
};

using ProfileText = std::optional<std::string> AccountProfile::*;
using ProfileNumber = int32_t AccountProfile::*;

// Pairs an ini key with a pointer to the profile member it fills, so one loop can read or write
// the whole table.
struct DetailKey {
    const char* key;
    ProfileText field;
};

// The personal details in the order they are written.
constexpr std::array<DetailKey, 36> kDetailKeys = {{
    {"nick name", &AccountProfile::nickName},       {"first name", &AccountProfile::firstName},
    {"last name", &AccountProfile::lastName},       {"email", &AccountProfile::email},
    {"middle name", &AccountProfile::middleName},   {"maiden name", &AccountProfile::maidenName},
    {"city", &AccountProfile::city},                {"state", &AccountProfile::state},
    {"zip", &AccountProfile::zip},                  {"country", &AccountProfile::country},
    {"address", &AccountProfile::address},          {"interest1", &AccountProfile::interest1},
    {"interest2", &AccountProfile::interest2},      {"interest3", &AccountProfile::interest3},
    {"interest4", &AccountProfile::interest4},      {"interest5", &AccountProfile::interest5},
    {"phone", &AccountProfile::phone},              {"fax", &AccountProfile::fax},
    {"cellular", &AccountProfile::cellular},        {"company_name", &AccountProfile::companyName},
    {"company_div", &AccountProfile::companyDiv},   {"company_pos", &AccountProfile::companyPos},
    {"bus_phone", &AccountProfile::busPhone},       {"bus_fax", &AccountProfile::busFax},
    {"bus_address", &AccountProfile::busAddress},   {"bus_city", &AccountProfile::busCity},
    {"bus_state", &AccountProfile::busState},       {"bus_zip", &AccountProfile::busZip},
    {"bus_homepage", &AccountProfile::busHomepage}, {"homepage", &AccountProfile::homepage},
    {"gender", &AccountProfile::gender},            {"age", &AccountProfile::age},
    {"month", &AccountProfile::month},              {"day", &AccountProfile::day},
    {"year", &AccountProfile::year},                {"about", &AccountProfile::about},
}};

// The same pairing for whole-number members. These are written for every profile, while a detail
// is written only when it is set.
struct FlagKey {
    const char* key;
    ProfileNumber field;
};

constexpr std::array<FlagKey, 5> kFlagKeys = {{
    {"request auth", &AccountProfile::requestAuth},
    {"chat availability", &AccountProfile::chatAvailable},
    {"directory privacy", &AccountProfile::directoryListed},
    {"away flag", &AccountProfile::awayFlag},
    {"idle flag", &AccountProfile::idleFlag},
}};

using medium::numberedKey;

// "name:HEX:DNAMEprofile", "name:DNAMEprofile", or with passwords off a bare
// name; anything unreadable falls back to the default profile name.
void readAccount(std::string_view value, bool withPasswords, medium::SavedAccountList& accounts) {
    // The first colon ends the account name, so a name that holds a colon would not read back
    // whole.
    size_t colon = value.find(':');
    if (colon == std::string_view::npos) {
        // A bare name counts only while passwords are off; with them on, the line adds no account.
        if (!withPasswords) accounts.addSavedAccount(value, nullptr, kDefaultProfileName);
        return;
    }
    std::string name(value.substr(0, colon));
    std::string_view rest = value.substr(colon + 1);
    std::string profileName = kDefaultProfileName;
    // The marker right after the name means no password was saved, and null records that. Hex
    // digits cannot be taken for it, since N and M are not among them.
    if (rest.starts_with("DNAME")) {
        profileName = rest.substr(5);
        accounts.addSavedAccount(name, nullptr, profileName.c_str());
        return;
    }
    if (!withPasswords) {
        accounts.addSavedAccount(name, nullptr, profileName.c_str());
        return;
    }
    // For "joe:4A6B:DNAMEWork" the rest is "4A6B:DNAMEWork": hexEnd is 4, the hex part is "4A6B",
    // and the profile name starts at 4 + 1 + 5 = 10, giving "Work". Without a second colon the
    // whole rest is taken as hex and the default profile name stays.
    size_t hexEnd = rest.find(':');
    std::string_view hex = rest.substr(0, hexEnd);
    if (hexEnd != std::string_view::npos && rest.substr(hexEnd + 1).starts_with("DNAME"))
        profileName = rest.substr(hexEnd + 1 + 5);
    std::string password = medium::passwordFromScrambledHex(hex);
    accounts.addSavedAccount(name, password.c_str(), profileName.c_str());
}

// "name:HEX:DNAMEprofile", or "name:DNAMEprofile" without a password saved.
std::string formatAccount(const medium::SavedAccount& account, bool withPasswords) {
    std::string value = account.name + ":";
    // An empty password is written like a missing one, so it comes back as no password. With
    // passwords off the hex part is left out for every account, and a save then drops passwords
    // that an earlier save had stored.
    if (withPasswords && account.password && !account.password->empty())
        value += medium::scrambledPasswordHex(*account.password) + ":";
    // The profile name comes last and is read to the end of the value, so it may itself contain
    // colons.
    return value + "DNAME" + account.profileName;
}

// Reads one profile's "<prefix>N" entries from the running number on; the
// number that found nothing is where the next profile starts.
void readStringList(const SettingsFileReader& file, const std::string& section, const char* prefix,
                    size_t& number, medium::StringList& list) {
    // The number advances only on a hit. If the first profile holds allow0 and allow1, the miss on
    // allow2 leaves the number at 2, and the next profile's section is searched from allow2. A
    // profile without entries leaves it unchanged.
    while (std::optional<std::string> text = file.read(section.c_str(), numberedKey(prefix, number).c_str())) {
        list.addStringItem(*text);
        ++number;
    }
}

// A key that is absent leaves its member as it was, so a detail never saved stays unset rather
// than becoming an empty text.
void readProfile(const SettingsFileReader& file, const std::string& section, AccountProfile& profile) {
    for (const DetailKey& detail : kDetailKeys)
        if (std::optional<std::string> text = file.read(section.c_str(), detail.key)) profile.*detail.field = *text;
    // A flag whose text is not a number becomes 0, as atoi returns that.
    for (const FlagKey& flag : kFlagKeys)
        if (std::optional<std::string> text = file.read(section.c_str(), flag.key))
            profile.*flag.field = atoi(text->c_str());
    // Two numbers share this key. For "123:45" strtoul stops at the colon and gives the stamp 123,
    // and atoi reads the count 45 from behind it. Without a colon both members are left alone.
    if (std::optional<std::string> stamp = file.read(section.c_str(), "server id")) {
        size_t colon = stamp->find(':');
        if (colon != std::string::npos) {
            profile.ssiStamp = static_cast<uint32_t>(strtoul(stamp->c_str(), nullptr, 10));
            profile.ssiCount = atoi(stamp->c_str() + colon + 1);
        }
    }
    if (std::optional<std::string> text = file.read(section.c_str(), "idle msg")) profile.idleMessage = *text;
    if (std::optional<std::string> text = file.read(section.c_str(), "away msg")) profile.awayMessage = *text;
}

}  // namespace

// Puts the profile at the front and returns a pointer to the stored one, which loadSettings goes
// on to fill. It does not check for a profile of the same name; findProfile can be asked first.
AccountProfile* AccountProfileList::addProfile(std::string_view name) {
    AccountProfile profile;
    profile.name = name;
    return &pushFront(std::move(profile));
}

// Names are compared without regard to case.
AccountProfile* AccountProfileList::findProfile(std::string_view name) {
    return findFirst([&](const AccountProfile& profile) { return medium::equalsNoCase(profile.name, name); });
}

// The texts start empty, and setDefaultSettings then fills five of the seven. SOCKS_SERVER and
// SOCKSPORT stay empty until settings are loaded.
OscarSettings::OscarSettings()
    : prefs{
          {"AUTO_CONNECT_AIM", PrefType::Boolean, 0, {}},
          {"AUTO_CONNECT_AIM_SN", PrefType::Text, 0, {}},
          {"AUTO_CONNECT_ICQ_UIN", PrefType::Text, 0, {}},
          {"AUTO_CONNECT_ICQ", PrefType::Boolean, 0, {}},
          {"AUTO_RECONNECT", PrefType::Boolean, 0, {}},
          {"HTTP_USE", PrefType::Boolean, 0, {}},
          {"IDLE_TIME", PrefType::PositiveInteger, 0, {}},
          {"IM_BUDDY_STATUS", PrefType::Boolean, 0, {}},
          {"IM_DETACHED", PrefType::Boolean, 0, {}},
          {"LAST_AIM_SN", PrefType::Text, 0, {}},
          {"PORT", PrefType::Text, 0, {}},
          {"PRIVACY_FLAG", PrefType::PositiveInteger, 1, {}},
          {"SAVE_PASSWORDS", PrefType::Boolean, 1, {}},
          {"SERVER", PrefType::Text, 0, {}},
          {"SOCKS4_USE", PrefType::Boolean, 0, {}},
          {"SOCKS5_USE", PrefType::Boolean, 0, {}},
          {"SOCKSPORT", PrefType::Text, 0, {}},
          {"SOCKS_SERVER", PrefType::Text, 0, {}},
          {"SOCKS_USE", PrefType::Boolean, 0, {}},
      } {
    setDefaultSettings();
}

// The values are matched to the members by position, with SOCKS5 ahead of SOCKS4, unlike the order
// in the key tables. Swapping two of the flags would still compile. The port is passed on as text.
medium::ProxySettings OscarSettings::proxySettings() const {
    return {prefs.getPrefInt(SOCKS_USE) != 0, prefs.getPrefInt(SOCKS5_USE) != 0, prefs.getPrefInt(SOCKS4_USE) != 0,
            prefs.getPrefInt(HTTP_USE) != 0,  prefs.getPrefString(SOCKS_SERVER),   prefs.getPrefString(SOCKSPORT)};
}

void OscarSettings::setDefaultSettings() {
    // The dash means no account is chosen; autoConnect returns as soon as it sees it.
    prefs.setPrefText(AUTO_CONNECT_AIM_SN, "-");
    prefs.setPrefText(AUTO_CONNECT_ICQ_UIN, "-");
    prefs.setPrefText(SERVER, kDefaultLoginServer);
    prefs.setPrefText(PORT, kDefaultLoginPort);
    prefs.setPrefText(LAST_AIM_SN, "Never logged on");
}

// The file name is appended directly, so the directory must end with its separator. Entries are
// added to the lists without clearing them first, so loading twice into one object would add them
// twice.
void OscarSettings::loadSettings(const std::string& configDirectory) {
    SettingsFileReader file(configDirectory + kFileName);
    medium::readPrefKeys(file, kMainSection, kMainKeys, prefs);
    // An absent key yields the built-in value, which matches saveSettings leaving the key out when
    // the value equals the default.
    signUpPage = file.read(kMainSection, kSignUpPageKey).value_or(kDefaultSignUpPage);
    fallbackServer = file.read(kMainSection, kFallbackServerKey).value_or(kDefaultFallbackServer);

    // Has to follow readPrefKeys, which brings in the saved choice that readAccount depends on.
    bool withPasswords = prefs.getPrefInt(SAVE_PASSWORDS) != 0;
    // The first missing number ends the list: with n0, n1 and n3 present, only the first two are
    // read.
    for (size_t n = 0;; ++n) {
        std::optional<std::string> value = file.read("aim accounts", numberedKey("n", n).c_str());
        if (!value) break;
        readAccount(*value, withPasswords, accounts);
    }

    // Both counters live outside the profile loop because the numbers do not restart with each
    // profile.
    size_t allowNumber = 0;
    size_t blockNumber = 0;
    for (size_t n = 0;; ++n) {
        std::string section = numberedKey("profile ", n);
        std::optional<std::string> name = file.read(section.c_str(), "name");
        if (!name) break;
        AccountProfile* profile = profiles.addProfile(*name);
        readProfile(file, section, *profile);
        readStringList(file, section, "allow", allowNumber, profile->allowList);
        readStringList(file, section, "block", blockNumber, profile->blockList);
    }

    for (size_t n = 0;; ++n) {
        std::optional<std::string> value = file.read("aim alerts", numberedKey("r", n).c_str());
        if (!value) break;
        // The alert's text is taken apart by a shared routine, which adds to the alerts list.
        medium::readAlertValue(*value, alerts);
    }

    // No limit applies on reading; saveSettings is what keeps this list short.
    for (size_t n = 0;; ++n) {
        std::optional<std::string> name = file.read("cached buddies", numberedKey("b", n).c_str());
        if (!name) break;
        nameHistory.addStringItem(*name);
    }
}

// The writer learns the path only at commit, so everything is gathered first and the result of
// that last step is what the caller gets.
bool OscarSettings::saveSettings(const std::string& configDirectory) const {
    SettingsFileWriter file;
    file.section(kMainSection);
    medium::writePrefKeys(file, kMainKeys, kSavedNumbers, kSavedTexts, prefs);
    // Only a value that differs from the built-in one is written, so an untouched setting follows
    // the default if that is ever changed.
    if (signUpPage != kDefaultSignUpPage) file.write(kSignUpPageKey, signUpPage);
    if (fallbackServer != kDefaultFallbackServer) file.write(kFallbackServerKey, fallbackServer);

    // The same preference that loadSettings consults decides here, through formatAccount, whether
    // hex passwords go into the file.
    bool withPasswords = prefs.getPrefInt(SAVE_PASSWORDS) != 0;
    medium::writeSavedAccounts(file, "aim accounts", accounts, withPasswords, formatAccount);
    medium::writeBuddyAlerts(file, "aim alerts", alerts);

    // The allow and block entries are numbered on across the profiles.
    size_t allowNumber = 0;
    size_t blockNumber = 0;
    // The callback captures the counters by reference, so they keep counting from one profile to
    // the next, as readStringList expects.
    medium::writeProfiles(file, profiles, [&](const AccountProfile& profile) {
        // An unset detail gets no line, while one set to an empty text is still written.
        for (const DetailKey& detail : kDetailKeys)
            if (const std::optional<std::string>& text = profile.*detail.field) file.write(detail.key, *text);
        for (const FlagKey& flag : kFlagKeys) file.writeInt(flag.key, profile.*flag.field);
        // Writes the stamp and count in the "stamp:count" form that readProfile splits at the
        // colon.
        file.write("server id", std::to_string(profile.ssiStamp) + ":" + std::to_string(profile.ssiCount));
        file.write("idle msg", profile.idleMessage);
        file.write("away msg", profile.awayMessage);
        for (const medium::StringItem& item : profile.allowList) file.write(numberedKey("allow", allowNumber++), item.text);
        for (const medium::StringItem& item : profile.blockList) file.write(numberedKey("block", blockNumber++), item.text);
    });

    file.section("cached buddies");
    size_t n = 0;
    for (const medium::StringItem& item : nameHistory) {
        // The entries are taken from the front of the list and numbered from b0; those beyond
        // kSavedHistoryLength are not saved, though they stay in memory.
        if (n == kSavedHistoryLength) break;
        file.write(numberedKey("b", n++), item.text);
    }
    return file.commit(configDirectory + kFileName);
}

}  // namespace oscar
