// pagerlink.ini as the medium writes and reads it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "settings.h"
#include "winbase.h"

using namespace yahoo;

namespace {

namespace fs = std::filesystem;

// Checks pagerlink.ini by round trips through a scratch directory. A test either writes the ini
// text by hand or lets PagerSettings save it, then loads it and compares fields or raw text.
// ConfigDir owns that directory: its constructor empties and creates it, its destructor deletes
// it. It must be built inside a running test, because the path takes in the test's name.
struct ConfigDir {
    // The process number keeps test programs running side by side apart, and the test name keeps
    // tests within one program apart. Two ConfigDir objects alive together in one test would share
    // the same root, and the second would empty it.
    fs::path root = fs::temp_directory_path() /
                    ("pagerlink_settings_" + std::to_string(::getpid()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ConfigDir() {
        fs::remove_all(root);
        fs::create_directories(root);
    }
    ~ConfigDir() { fs::remove_all(root); }
    std::string dir() const { return root.string() + "/"; }
    // The stream is a temporary, so it is flushed and closed when the statement ends and a load
    // right after it sees the whole text.
    void write(const std::string& text) { std::ofstream(root / "pagerlink.ini") << text; }
    // A missing file reads as an empty string.
    std::string text() const {
        std::ifstream in(root / "pagerlink.ini");
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
};

}  // namespace

TEST(PagerSettings, DefaultsWithoutAFile) {
    ConfigDir config;
    PagerSettings settings;
    settings.loadSettings(config.dir());
    EXPECT_EQ(settings.prefs.getPrefString(AUTO_CONNECT_SN), "None selected");
    EXPECT_EQ(settings.prefs.getPrefString(SERVER), kDefaultPagerServer);
    EXPECT_EQ(settings.prefs.getPrefString(PORT), "5050");
    EXPECT_EQ(settings.prefs.getPrefString(WEB_PORT), "80");
    EXPECT_EQ(settings.prefs.getPrefInt(IDLE_TIME), 15);
    EXPECT_EQ(settings.prefs.getPrefInt(PRIVACY_FLAG), 1) << "a positive-number row refuses the default 0";
    EXPECT_EQ(settings.prefs.getPrefInt(SAVE_PASSWORDS), 1);
    EXPECT_EQ(settings.prefs.getPrefString(LAST_YAHOO_SN), "Never connected");
}

// One object saves, a second loads and saves again, and the two texts must match byte for byte.
TEST(PagerSettings, SavesWholeAndReadsBackTheSame) {
    ConfigDir config;
    PagerSettings settings;
    settings.loadSettings(config.dir());
    settings.prefs.setPrefText(SERVER, std::string("pager.example"));
    settings.prefs.setPrefInt(AUTO_CONNECT, 1);
    settings.accounts.addSavedAccount("nopass", nullptr, nullptr);
    // Added second yet expected as n0 below, so numbers in the file do not follow the order of
    // adding.
    settings.accounts.addSavedAccount("me", "secret", nullptr);
    // Its saved field is left unset, so the alert must stay out of the file without using up an r
    // number.
    medium::BuddyAlert* unsaved = settings.alerts.newBuddyAlert("carol");
    unsaved->flags = 2;
    medium::BuddyAlert* saved = settings.alerts.newBuddyAlert("bob");
    // The flags become three 0 or 1 columns after the name, for bits 2, 4 and 8: 2 | 8 gives
    // bob:1:0:1 and 4 gives alice:0:1:0.
    saved->flags = 2 | 8;
    saved->saved = 1;
    medium::BuddyAlert* later = settings.alerts.newBuddyAlert("alice");
    later->flags = 4;
    later->saved = 1;
    AccountProfile* profile = settings.profiles.addProfile("me");
    profile->awayMessage = "out, back soon";
    profile->idleReply = 0;
    ASSERT_TRUE(settings.saveSettings(config.dir()));
    std::string first = config.text();
    EXPECT_NE(first.find("n0=me:"), std::string::npos);
    EXPECT_NE(first.find("n1=nopass"), std::string::npos);
    EXPECT_NE(first.find("r0=alice:0:1:0"), std::string::npos);
    EXPECT_NE(first.find("r1=bob:1:0:1"), std::string::npos) << "saved alerts keep consecutive numbers";
    EXPECT_EQ(first.find("carol"), std::string::npos);
    // The password is stored scrambled, not dropped: the second object must read "secret" back.
    EXPECT_EQ(first.find("secret"), std::string::npos);

    PagerSettings again;
    again.loadSettings(config.dir());
    EXPECT_EQ(again.prefs.getPrefString(SERVER), "pager.example");
    medium::SavedAccount* me = again.accounts.findSavedAccount("me");
    ASSERT_TRUE(medium::isFound(me));
    EXPECT_EQ(me->password.value_or(""), "secret");
    EXPECT_TRUE(medium::isFound(again.accounts.findSavedAccount("nopass")))
        << "an account without a password survives with passwords saved";
    EXPECT_TRUE(medium::isFound(again.alerts.findBuddyAlert("bob")));
    EXPECT_EQ(again.profiles.findProfile("me")->awayMessage, "out, back soon");
    ASSERT_TRUE(again.saveSettings(config.dir()));
    // Catches whatever a load loses or reorders, including values with no check of their own, such
    // as the idleReply of 0.
    EXPECT_EQ(config.text(), first);
    EXPECT_EQ(fs::status(config.root / "pagerlink.ini").permissions() & fs::perms::group_read, fs::perms::none);
}

TEST(PagerSettings, AccountLinesByTheSavePasswordsSetting) {
    struct Case {
        std::string save;
        std::string line;
        std::string name;
        const char* password;  // null: none
    };
    // "secret" scrambled.
    std::string hex = formatAccountValue({"x", std::string("secret"), ""}, true).substr(2);
    std::string longHex = hex + std::string(40, 'A');
    // With saving on, the colon splits name from password, and "empty:" gives an empty password
    // where "bare" gives none. With saving off the line is not split, so the colon and digits stay
    // in the name.
    const std::vector<Case> cases = {
        {"1", "me:" + hex, "me", "secret"},
        {"0", "me:" + hex, "me:" + hex, nullptr},
        {"1", "bare", "bare", nullptr},
        {"1", "empty:", "empty", ""},
    };
    for (const Case& c : cases) {
        // Each round gets a fresh directory under the same path; the previous one is gone by then
        // because its ConfigDir ended with the round.
        ConfigDir config;
        config.write(std::string("[yahoo]\nsave passwords=") + c.save + "\n[yahoo accounts]\nn0=" + c.line + "\n");
        PagerSettings settings;
        settings.loadSettings(config.dir());
        ASSERT_EQ(settings.accounts.size(), 1u) << c.line;
        const medium::SavedAccount& account = *settings.accounts.begin();
        EXPECT_EQ(account.name, c.name);
        EXPECT_EQ(account.password.has_value(), c.password != nullptr) << c.line;
        if (c.password) {
            EXPECT_EQ(*account.password, c.password);
        }
    }
    ConfigDir config;
    // No "save passwords" key is written, so the split at the colon relies on that setting's
    // default of 1.
    config.write("[yahoo accounts]\nn0=me:" + longHex + "\n");
    PagerSettings settings;
    settings.loadSettings(config.dir());
    EXPECT_EQ(settings.accounts.begin()->password->size(), 16u) << "a password is never longer than the table";
}

TEST(PagerSettings, ProfileKeysApplyOnlyWhenPresent) {
    ConfigDir config;
    // Profile 0 leaves out the away text and must keep the default, while profile 1 gives a 0 that
    // must replace the default rather than count as absent.
    config.write("[profile 0]\nname=me\nidle msg=zzz\n[profile 1]\nname=other\naway flag=0\n");
    PagerSettings settings;
    settings.loadSettings(config.dir());
    AccountProfile* me = settings.profiles.findProfile("me");
    ASSERT_TRUE(medium::isFound(me));
    EXPECT_EQ(me->awayMessage, "I'm away right now.");
    EXPECT_EQ(me->idleMessage, "zzz");
    EXPECT_EQ(settings.profiles.findProfile("other")->awayReply, 0);
    EXPECT_FALSE(medium::isFound(settings.profiles.findProfile("ME"))) << "profile names compare with case";
}
