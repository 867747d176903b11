// switchlink.ini: defaults, the accounts' forms with and without saved
// passwords, alerts, profiles, and a save after a load writing the same file.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "settings.h"
#include "winbase.h"

using namespace msn;

namespace {

// Gives each test a temporary folder of its own, so no test sees another's switchlink.ini, and
// removes it with its contents afterwards.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // An array and not a pointer to a literal, because mkdtemp writes the name it chose over
        // the X's.
        char pattern[] = "/tmp/switchlink-settings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        // The settings code takes a folder name in Windows form with its separator at the end.
        // m_root names the same folder for the standard library's calls.
        m_config = m_root + "\\";
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    // The stream is a temporary and closes at the end of the statement, so the text is in the file
    // before a test loads it.
    void write(const std::string& text) { std::ofstream(m_root + "/switchlink.ini") << text; }
    std::string read() {
        std::ifstream file(m_root + "/switchlink.ini");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::string m_root;
    std::string m_config;
};

}  // namespace

TEST_F(SettingsFile, AMissingFileOrKeyReadsAsTheDefaults) {
    // One key is enough: 1864 shows that the file was read, and the others show that a missing key
    // does not spoil the rest.
    write("[msn]\r\nport=1864\r\n");
    MsnSettings settings;
    settings.loadSettings(m_config);
    EXPECT_EQ(settings.prefs.getPrefString(PORT), "1864");
    EXPECT_EQ(settings.prefs.getPrefString(SERVER), kDefaultDispatchServer);
    EXPECT_EQ(settings.prefs.getPrefString(AUTO_CONNECT_MSN_UNAME), "None selected");
    EXPECT_EQ(settings.prefs.getPrefInt(AUTO_RECONNECT), 1);
    EXPECT_EQ(settings.prefs.getPrefInt(IDLE_TIME), 15);
    EXPECT_EQ(settings.prefs.getPrefString(SOCKSPORT), "1080");
    EXPECT_EQ(settings.prefs.getPrefString(AWAY_RESPONSE), "Away.  Try again later.");
    EXPECT_EQ(settings.prefs.getPrefString(FALLBACK_SERVER), kDefaultFallbackAddress);
    EXPECT_TRUE(settings.accounts.empty());
    MsnSettings none;
    // The folder does not exist, and loading still leaves a usable set of defaults.
    none.loadSettings(m_config + "missing\\");
    EXPECT_EQ(none.prefs.getPrefString(PORT), kDefaultDispatchPort);
}

TEST_F(SettingsFile, AccountsKeepWhatTheyCanWithPasswordsOnOrOff) {
    struct Case {
        const char* value;
        bool withPasswords;
        const char* name;
        const char* password;  // null: none
        const char* displayName;
    };
    medium::SavedAccount saved{"me@example.com", std::string("secret"), "Me"};
    std::string scrambled = formatAccountValue(saved, true);
    EXPECT_EQ(scrambled.rfind("me@example.com:", 0), 0u);
    // ":DNAMEMe" is eight characters long. The scrambled password between the two ends is not
    // compared; the cases below check it by reading it back.
    EXPECT_EQ(scrambled.substr(scrambled.size() - 8), ":DNAMEMe");
    // The first two cases borrow scrambled's characters, so it must not change while they are in
    // use. The second holds a password but is read with passwords off: the password is dropped and
    // the display name kept. A damaged password costs the account its password and nothing else.
    const std::vector<Case> cases = {
        {scrambled.c_str(), true, "me@example.com", "secret", "Me"},
        {scrambled.c_str(), false, "me@example.com", nullptr, "Me"},
        {"bare@example.com", true, "bare@example.com", nullptr, ""},
        {"bare@example.com", false, "bare@example.com", nullptr, ""},
        {"dn@example.com:DNAMEDee", true, "dn@example.com", nullptr, "Dee"},
        {"dn@example.com:DNAMEDee", false, "dn@example.com", nullptr, "Dee"},
        // A damaged password field: not hexadecimal, half a byte, or a NUL.
        {"g@example.com:XYZ1:DNAMEGee", true, "g@example.com", nullptr, "Gee"},
        {"g@example.com:ABC:DNAMEGee", true, "g@example.com", nullptr, "Gee"},
        {"g@example.com:5A13:DNAMEGee", true, "g@example.com", nullptr, "Gee"},
    };
    for (const Case& c : cases) {
        // A new list for each case, so the count of one below belongs to this value alone.
        medium::SavedAccountList accounts;
        readAccountValue(c.value, c.withPasswords, accounts);
        ASSERT_EQ(accounts.size(), 1u) << c.value;
        const medium::SavedAccount& account = *accounts.begin();
        EXPECT_EQ(account.name, c.name) << c.value;
        // Tells no password from an empty one, which comparing the text could not do.
        EXPECT_EQ(account.password.has_value(), c.password != nullptr) << c.value << " " << c.withPasswords;
        if (c.password && account.password) { EXPECT_EQ(*account.password, c.password); }
        EXPECT_EQ(account.profileName, c.displayName) << c.value;
    }
    medium::SavedAccount noDisplay{"x@example.com", std::string("pw"), ""};
    // With neither part to write, the name stands alone without a colon after it.
    EXPECT_EQ(formatAccountValue(noDisplay, false), "x@example.com");
    EXPECT_EQ(formatAccountValue(saved, false), "me@example.com:DNAMEMe");
    // Far longer than the other samples, to show that a 40-character password comes back whole.
    medium::SavedAccount longPassword{"l@example.com", std::string(40, 'q'), "L"};
    medium::SavedAccountList back;
    readAccountValue(formatAccountValue(longPassword, true), true, back);
    EXPECT_EQ(back.begin()->password, std::string(40, 'q'));
}

TEST_F(SettingsFile, RoundTripsAccountsAlertsAndProfilesInTheirOrder) {
    MsnSettings settings;
    settings.prefs.setPrefText(PORT, std::string("1864"));
    settings.accounts.addSavedAccount("b@example.com", "pb", "Bee");
    settings.accounts.addSavedAccount("a@example.com", "pa", "");
    medium::BuddyAlert* first = settings.alerts.newBuddyAlert("bob@example.com");
    first->flags = medium::ALERT_SIGNS_ON | medium::ALERT_BACK_FROM_AWAY;
    first->saved = 1;
    // Its saved mark is not set, so it must be missing from the file. It stands between the two
    // saved alerts to show that it uses up no number: they are still r0 and r1.
    settings.alerts.newBuddyAlert("unsaved@example.com");
    medium::BuddyAlert* second = settings.alerts.newBuddyAlert("eve@example.com");
    second->flags = medium::ALERT_BACK_FROM_IDLE;
    second->saved = 1;
    AccountProfile* profile = settings.profiles.addProfile("a@example.com");
    profile->reverseUsers.addStringItem("carol@example.com");
    profile->reverseUsers.addStringItem("dave@example.com");
    settings.profiles.addProfile("b@example.com");
    ASSERT_TRUE(settings.saveSettings(m_config));
    std::string firstSave = read();
    // The later alert gets the lower number. The three digits stand for signing on, back from idle
    // and back from away: bob's two flags give 1:0:1 and eve's one gives 0:1:0.
    EXPECT_NE(firstSave.find("r1=bob@example.com:1:0:1"), std::string::npos) << firstSave;
    EXPECT_NE(firstSave.find("r0=eve@example.com:0:1:0"), std::string::npos);
    EXPECT_EQ(firstSave.find("unsaved"), std::string::npos);
    struct stat info{};
    ASSERT_EQ(stat((m_root + "/switchlink.ini").c_str(), &info), 0);
    // The mask 077 covers the rights of the group and of others, and none of them may be set.
    EXPECT_EQ(info.st_mode & 077, 0u) << "scrambled passwords stay the owner's";

    MsnSettings loaded;
    loaded.loadSettings(m_config);
    EXPECT_EQ(loaded.prefs.getPrefString(PORT), "1864");
    ASSERT_EQ(loaded.accounts.size(), 2u);
    // Added second but listed first, so the loaded list keeps the order of the list that was
    // saved.
    EXPECT_EQ(loaded.accounts.begin()->name, "a@example.com");
    EXPECT_EQ(loaded.accounts.findExact("b@example.com")->password, std::string("pb"));
    EXPECT_EQ(loaded.alerts.findBuddyAlert("bob@example.com")->flags,
              medium::ALERT_SIGNS_ON | medium::ALERT_BACK_FROM_AWAY);
    AccountProfile* back = loaded.profiles.findProfile("a@example.com");
    ASSERT_TRUE(medium::isFound(back));
    EXPECT_TRUE(medium::isFound(back->reverseUsers.findStringItem("carol@example.com")));
    ASSERT_TRUE(loaded.saveSettings(m_config));
    // Comparing the whole text also catches a load that turns a list round: eve and bob would swap
    // their numbers in the second save.
    EXPECT_EQ(read(), firstSave);
}
