// oscarlink.ini: defaults, round trips of every list, hand-written files and
// a save interrupted half-way.
#include "settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "password_scramble.h"

using namespace oscar;

namespace {

// Runs OscarSettings against a real oscarlink.ini in a temporary directory that each test gets
// afresh and that is deleted afterwards. Some tests save and inspect the raw text, then load it
// into a new object, so that what they compare can only have come from disk; others write the file
// by hand and check what loading makes of it. The lists put a new item at the front and are saved
// from front to back, so every load reverses them, and the expected orders below rest on that.
class OscarSettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/oscarlink-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_config = m_dir + "\\";  // configuration directories end in a backslash
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    std::string filePath() const { return m_dir + "/oscarlink.ini"; }
    // Binary mode keeps the CRLF line ends exactly as saved, so the comparisons can include them.
    std::string fileText() const {
        std::ifstream in(filePath(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void writeFile(const std::string& name, const std::string& text) const {
        std::ofstream(m_dir + "/" + name, std::ios::binary) << text;
    }
    // The CRLF pins the end of the line, so "b18=name6" does not match "b18=name61". The start is
    // not pinned: the text may also be the tail of a longer line.
    bool fileHas(const std::string& line) const { return fileText().find(line + "\r\n") != std::string::npos; }

    std::string m_dir;
    std::string m_config;
};

// Names come out in the list's own iteration order, so comparing them checks the order as well as
// the content.
template <typename List, typename Text>
std::vector<std::string> namesOf(const List& list, Text text) {
    std::vector<std::string> names;
    for (const auto& record : list) names.push_back(text(record));
    return names;
}

std::vector<std::string> textsOf(const medium::StringList& list) {
    return namesOf(list, [](const medium::StringItem& item) { return item.text; });
}

}  // namespace

TEST_F(OscarSettingsFile, NoFileGivesTheDefaults) {
    OscarSettings settings;
    settings.loadSettings(m_config);
    // The sign-on names hold a readable text even when nothing is set, so a check for an empty
    // string would not detect "no account".
    EXPECT_EQ(settings.prefs.getPrefString(AUTO_CONNECT_AIM_SN), "None selected");
    EXPECT_EQ(settings.prefs.getPrefString(LAST_AIM_SN), "Never connected");
    EXPECT_EQ(settings.prefs.getPrefString(SOCKS_SERVER), "0");
    EXPECT_EQ(settings.prefs.getPrefString(SOCKSPORT), "1080");
    EXPECT_EQ(settings.prefs.getPrefString(SERVER), kDefaultLoginServer);
    EXPECT_EQ(settings.prefs.getPrefString(PORT), "5190");
    EXPECT_EQ(settings.fallbackServer, kDefaultFallbackServer);
    EXPECT_EQ(settings.prefs.getPrefInt(PRIVACY_FLAG), 1);  // the missing key's "0" is refused
    EXPECT_EQ(settings.prefs.getPrefInt(IDLE_TIME), 15);
    EXPECT_EQ(settings.prefs.getPrefInt(AUTO_RECONNECT), 1);
    EXPECT_EQ(settings.prefs.getPrefInt(SAVE_PASSWORDS), 1);
    EXPECT_TRUE(settings.accounts.empty());
    EXPECT_TRUE(settings.profiles.empty());
    EXPECT_TRUE(settings.alerts.empty());
    EXPECT_TRUE(settings.nameHistory.empty());
    medium::ProxySettings proxy = settings.proxySettings();
    EXPECT_FALSE(proxy.enabled);
    EXPECT_EQ(proxy.port, "1080");
}

TEST_F(OscarSettingsFile, SaveWritesTheTableInItsOrderAndOwnerOnly) {
    OscarSettings settings;
    settings.loadSettings(m_config);
    settings.prefs.setPrefText(SOCKS_SERVER, std::nullopt);  // a null text writes nothing
    ASSERT_TRUE(settings.saveSettings(m_config));
    // Comparing everything before the accounts section pins the order of the keys as well as their
    // values, so a key added to or moved in the table needs a change here. The proxy server set to
    // null above has no line at all.
    EXPECT_EQ(fileText().substr(0, fileText().find("[aim accounts]")),
              "[aim]\r\naim autoconnect=0\r\nicq autoconnect=0\r\nauto reconnect=1\r\nprivacy=1\r\n"
              "save passwords=1\r\ndetached ims=1\r\nidle time=15\r\nshow buddy status=1\r\nuse socks=0\r\n"
              "socks4=0\r\nsocks5=0\r\nhttp=0\r\nsocks port=1080\r\naim autoconnect sn=None selected\r\n"
              "icq autoconnect uin=None selected\r\nport=5190\r\nserver=" +
                  std::string(kDefaultLoginServer) + "\r\nlast aim=Never connected\r\n\r\n");
    struct stat info;
    ASSERT_EQ(stat(filePath().c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also holds, leaving the permissions: read and
    // write for the owner, nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600);
}

TEST_F(OscarSettingsFile, AFallbackServerOtherThanTheDefaultIsKept) {
    OscarSettings settings;
    settings.loadSettings(m_config);
    settings.fallbackServer = "10.1.2.3";
    ASSERT_TRUE(settings.saveSettings(m_config));
    EXPECT_NE(fileText().find("fallback server=10.1.2.3\r\n"), std::string::npos);
    OscarSettings again;
    // A new object starts from the default, so the address it ends up with must have been read
    // from the file.
    again.loadSettings(m_config);
    EXPECT_EQ(again.fallbackServer, "10.1.2.3");
}

TEST_F(OscarSettingsFile, ListsRoundTripAndTwoCyclesKeepTheirOrder) {
    OscarSettings first;
    first.loadSettings(m_config);
    // A null password is a different case from a stored one: the account is written as name and
    // profile only, and must come back without a password.
    first.accounts.addSavedAccount("no pass", nullptr, "Plain");
    first.accounts.addSavedAccount("Long One", "0123456789abcdef", "Long Profile");

    medium::BuddyAlert* kept = first.alerts.newBuddyAlert("first");
    kept->saved = 1;
    kept->flags = medium::ALERT_SIGNS_ON;
    // This alert keeps saved at its initial value and sits between two saved ones, so it shows
    // both that it is left out and that it takes no number: the others become r0 and r1.
    first.alerts.newBuddyAlert("unsaved")->flags = medium::ALERT_SIGNS_ON;
    medium::BuddyAlert* last = first.alerts.newBuddyAlert("last");
    last->saved = 1;
    last->flags = medium::ALERT_BACK_FROM_IDLE | medium::ALERT_BACK_FROM_AWAY;

    AccountProfile* one = first.profiles.addProfile("one");
    one->allowList.addStringItem("a1");
    one->blockList.addStringItem("b1");
    AccountProfile* zero = first.profiles.addProfile("zero");  // written first: profile 0
    zero->allowList.addStringItem("a2");
    zero->allowList.addStringItem("a3");
    zero->nickName = "Zed";
    // Blanks at the ends, a line break, quotes and a backslash cannot stand as they are in a
    // one-line ini value that readers trim and unquote, so this text comes back whole only if
    // saving and loading encode and decode it alike.
    zero->about = "  line one\r\nline \"two\"\\n ";
    zero->awayMessage = "\"quoted\"";
    // The stamp is above 2147483647, the largest signed 32-bit number, so it survives only if it
    // is written and read as unsigned.
    zero->ssiStamp = 4000000000u;
    zero->ssiCount = 12;
    zero->awayFlag = 0;

    // More names than the saved history holds: the newest, name24, becomes b0, so b18 is name6 and
    // the older ones are dropped.
    for (int i = 0; i < 25; ++i) first.nameHistory.addStringItem("name" + std::to_string(i));
    ASSERT_TRUE(first.saveSettings(m_config));

    // The file as written.
    EXPECT_TRUE(fileHas("n0=Long One:" + medium::scrambledPasswordHex("0123456789abcdef") + ":DNAMELong Profile"));
    EXPECT_TRUE(fileHas("n1=no pass:DNAMEPlain"));
    // The password itself must appear nowhere in the file, only its scrambled hex.
    EXPECT_EQ(fileText().find("0123456789abcdef"), std::string::npos);
    // The three digits are the flags for signing on, returning from idle and returning from away,
    // in that order; "last" has the latter two.
    EXPECT_TRUE(fileHas("r0=last:0:1:1"));
    EXPECT_TRUE(fileHas("r1=first:1:0:0"));
    EXPECT_EQ(fileText().find("unsaved"), std::string::npos);
    EXPECT_NE(fileText().find("[profile 0]\r\nname=zero\r\nnick name=Zed\r\nabout="), std::string::npos);
    // The allow numbers run on from one profile to the next: "zero" takes 0 and 1, so the only
    // entry of "one" is allow2 in its own section.
    EXPECT_TRUE(fileHas("allow0=a3"));
    EXPECT_TRUE(fileHas("allow1=a2"));
    EXPECT_TRUE(fileHas("allow2=a1"));
    EXPECT_TRUE(fileHas("block0=b1"));
    EXPECT_TRUE(fileHas("server id=4000000000:12"));
    EXPECT_TRUE(fileHas("b18=name6"));
    EXPECT_FALSE(fileHas("b19=name5"));

    OscarSettings second;
    second.loadSettings(m_config);
    auto accountNames = [](const medium::SavedAccount& a) { return a.name + "/" + a.profileName; };
    // One load has reversed the accounts: the file lists Long One first, so no pass is added last
    // and ends up in front.
    EXPECT_EQ(namesOf(second.accounts, accountNames), (std::vector<std::string>{"no pass/Plain", "Long One/Long Profile"}));
    // Lookup ignores blanks and case, so "nopass" finds "no pass" and "longone" finds "Long One".
    EXPECT_FALSE(second.accounts.findSavedAccount("nopass")->password.has_value());
    EXPECT_EQ(second.accounts.findSavedAccount("longone")->password, "0123456789abcdef");
    auto alertText = [](const medium::BuddyAlert& a) { return a.name + ":" + std::to_string(a.flags); };
    EXPECT_EQ(namesOf(second.alerts, alertText), (std::vector<std::string>{"first:2", "last:12"}));
    auto profileName = [](const AccountProfile& p) { return p.name; };
    EXPECT_EQ(namesOf(second.profiles, profileName), (std::vector<std::string>{"one", "zero"}));
    AccountProfile* zeroAgain = second.profiles.findProfile("ZERO");
    // The lookup result has to be checked before it is used, so this stops the test where an
    // EXPECT would go on.
    ASSERT_TRUE(medium::isFound(zeroAgain));
    EXPECT_EQ(textsOf(zeroAgain->allowList), (std::vector<std::string>{"a2", "a3"}));
    EXPECT_EQ(textsOf(second.profiles.findProfile("one")->allowList), (std::vector<std::string>{"a1"}));
    EXPECT_EQ(textsOf(second.profiles.findProfile("one")->blockList), (std::vector<std::string>{"b1"}));
    EXPECT_EQ(zeroAgain->about, "  line one\r\nline \"two\"\\n ");
    EXPECT_EQ(zeroAgain->awayMessage, "\"quoted\"");
    // The idle message and requestAuth were not set above, so these are the defaults coming
    // through a save and a load unchanged.
    EXPECT_EQ(zeroAgain->idleMessage, "I'm idling...");
    EXPECT_EQ(zeroAgain->ssiStamp, 4000000000u);
    EXPECT_EQ(zeroAgain->ssiCount, 12);
    EXPECT_EQ(zeroAgain->awayFlag, 0);
    EXPECT_EQ(zeroAgain->requestAuth, 1);
    EXPECT_EQ(second.nameHistory.size(), kSavedHistoryLength);
    // Only 19 names were written, b0 to b18, and loading reversed them, so the oldest one kept is
    // now in front.
    EXPECT_EQ(second.nameHistory.begin()->text, "name6");

    // The second cycle reverses the lists again, which brings back the order the first object had.
    // A change to only one of saving and loading would upset this.
    ASSERT_TRUE(second.saveSettings(m_config));
    OscarSettings third;
    third.loadSettings(m_config);
    EXPECT_EQ(namesOf(third.accounts, accountNames), (std::vector<std::string>{"Long One/Long Profile", "no pass/Plain"}));
    EXPECT_EQ(namesOf(third.alerts, alertText), (std::vector<std::string>{"last:12", "first:2"}));
    EXPECT_EQ(namesOf(third.profiles, profileName), (std::vector<std::string>{"zero", "one"}));
    EXPECT_EQ(textsOf(third.profiles.findProfile("zero")->allowList), (std::vector<std::string>{"a3", "a2"}));
    EXPECT_EQ(third.nameHistory.begin()->text, "name24");
}

TEST_F(OscarSettingsFile, HandWrittenAccountLinesReadAsTheirFormsSay) {
    std::string hex = medium::scrambledPasswordHex("pw");
    // Each line has a different form: name alone, name with profile, with password, with both, and
    // with an overlong hex text. The value "Not found" ends the list, so "after" appears in
    // neither result.
    std::string accounts = "[aim accounts]\r\nn0=bare\r\nn1=al:DNAMEAl's\r\nn2=cy:" + hex +
                           "\r\nn3=dee:" + hex + ":DNAMEDee\r\nn4=long:" + std::string(40, 'A') +
                           "\r\nn5=Not found\r\nn6=after:DNAMEx\r\n";
    struct Case {
        const char* savePasswords;
        std::vector<std::string> expected;  // name/password/profile, newest first
    } cases[] = {
        {"1", {"long/" + medium::passwordFromScrambledHex(std::string(40, 'A')) + "/Tessivar User",
               "dee/pw/Dee", "cy/pw/Tessivar User", "al/-/Al's"}},
        {"0", {"long/-/Tessivar User", "dee/-/Tessivar User", "cy/-/Tessivar User", "al/-/Al's",
               "bare/-/Tessivar User"}},
    };
    for (const Case& c : cases) {
        writeFile("oscarlink.ini", std::string("[aim]\r\nsave passwords=") + c.savePasswords + "\r\n" + accounts);
        OscarSettings settings;
        settings.loadSettings(m_config);
        EXPECT_EQ(namesOf(settings.accounts,
                          [](const medium::SavedAccount& a) {
                              // "-" marks an absent password, which keeps it distinct from an
                              // empty one.
                              return a.name + "/" + a.password.value_or("-") + "/" + a.profileName;
                          }),
                  c.expected)
            << "save passwords=" << c.savePasswords;
    }
}

TEST_F(OscarSettingsFile, RefusedValuesKeepTheRowAndOddLinesAreSkipped) {
    writeFile("oscarlink.ini",
              "[aim]\r\nidle time=-5\r\nsave passwords=2\r\nauto reconnect=yes\r\n"
              "[aim alerts]\r\nr0=nocolon\r\nr1=pal:1:0:1\r\n"
              "[profile 0]\r\nname=p\r\nserver id=77\r\nallow0=x\r\nallow2=lost\r\n"
              "[profile 1]\r\nname=q\r\nallow1=y\r\n"
              "[cached buddies]\r\nb0=old\r\nb1=new\r\n");
    OscarSettings settings;
    settings.loadSettings(m_config);
    EXPECT_EQ(settings.prefs.getPrefInt(IDLE_TIME), 0);       // a present key's refused value keeps the first 0
    EXPECT_EQ(settings.prefs.getPrefInt(SAVE_PASSWORDS), 1);  // "2" refused
    EXPECT_EQ(settings.prefs.getPrefInt(AUTO_RECONNECT), 0);  // atoi("yes")
    ASSERT_EQ(settings.alerts.size(), 1u);  // "nocolon" skipped, and the list goes on
    // The digits 1:0:1 select the first and third flags and leave out the return from idle.
    EXPECT_EQ(settings.alerts.findBuddyAlert("pal")->flags, medium::ALERT_SIGNS_ON | medium::ALERT_BACK_FROM_AWAY);
    AccountProfile* p = settings.profiles.findProfile("p");
    // The value 77 lacks the colon and count of the "stamp:count" form, so the stamp stays 0.
    EXPECT_EQ(p->ssiStamp, 0u);
    // Reading a profile's list stops at the first missing number: allow1 is not in this section,
    // so allow2 is not reached.
    EXPECT_EQ(textsOf(p->allowList), std::vector<std::string>{"x"});
    // The count carries over from the profile before, which used allow0, so this one starts at
    // allow1.
    EXPECT_EQ(textsOf(settings.profiles.findProfile("q")->allowList), std::vector<std::string>{"y"});
    EXPECT_EQ(textsOf(settings.nameHistory), (std::vector<std::string>{"new", "old"}));
}

TEST_F(OscarSettingsFile, AnInterruptedSaveLosesNothing) {
    OscarSettings settings;
    settings.loadSettings(m_config);
    // A value other than the default "Never connected" shows that the file was read and not
    // replaced by defaults.
    settings.prefs.setPrefText(LAST_AIM_SN, "before");
    ASSERT_TRUE(settings.saveSettings(m_config));

    // A save that died while writing its temporary leaves the file as it was.
    writeFile("oscarlink.ini.new", "[aim]\r\nlast a");
    OscarSettings afterPartialWrite;
    afterPartialWrite.loadSettings(m_config);
    EXPECT_EQ(afterPartialWrite.prefs.getPrefString(LAST_AIM_SN), "before");

    // One that died between removing the file and renaming its complete
    // temporary is read from the temporary.
    std::filesystem::rename(filePath(), m_dir + "/oscarlink.ini.new");
    OscarSettings afterRemoval;
    afterRemoval.loadSettings(m_config);
    EXPECT_EQ(afterRemoval.prefs.getPrefString(LAST_AIM_SN), "before");
    // The next save must bring back the real file and leave no temporary behind, or a later load
    // could take the old one for the settings.
    ASSERT_TRUE(afterRemoval.saveSettings(m_config));
    EXPECT_TRUE(std::filesystem::exists(filePath()));
    EXPECT_FALSE(std::filesystem::exists(m_dir + "/oscarlink.ini.new"));
}
