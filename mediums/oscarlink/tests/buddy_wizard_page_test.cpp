// The buddy wizard's pages of the medium: buddies added one by one on the
// add-buddy page as the user types and clicks, and buddy list files
// imported, as the buddy list and the server then learn of them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "buddy_wizard_page.h"
#include "command_fixture.h"
#include "icq_database_builder.h"
#include "resource_ids.h"
#include "testapi/dialogs.h"
#include "testapi/gdi.h"
#include "testapi/user.h"

namespace oscar::testing {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Drives the page through show(), as the wizard does, then checks two outcomes: the buddy events
// in m_sink and the add requests that reach the AIM and ICQ peers' sockets.
class BuddyWizardPageTest : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        // The process id and the test's name keep tests that run at the same time out of each
        // other's files.
        m_files = fs::temp_directory_path() / ("oscar_import_" + std::to_string(getpid()) + "_" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_files);
        // The wizard's dialog, whose second page the medium fills.
        m_wizard = CreateWindowEx(0, "STATIC", "Buddy Wizard", WS_POPUP | WS_VISIBLE | WS_CAPTION, 40, 40, 560, 420,
                                  nullptr, nullptr, nullptr, nullptr);
        // Made after the base SetUp, which has to provide m_gui first.
        m_page = std::make_unique<BuddyWizardPage>(*m_gui);
    }
    void TearDown() override {
        // The page goes first, while its parent window and the GUI object it was built on still
        // exist.
        m_page.reset();
        DestroyWindow(m_wizard);
        fs::remove_all(m_files);
        CommandFixture::TearDown();
    }
    std::string file(const std::string& name, const std::string& content) {
        // Creates the parent as well, so a name such as "in.dir/list" works.
        fs::create_directories((m_files / name).parent_path());
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the caller uses the path.
        std::ofstream(m_files / name, std::ios::binary) << content;
        return (m_files / name).string();
    }
    // Imports as the wizard does on Next; the result text shown.
    int import(const std::string& path, const char* group = nullptr, bool keepGroups = false) {
        // The 1 after the null buddy selects importing; the add-buddy tests pass 0 there. The
        // import runs inside this call, so its result can be read at once.
        m_page->show(1, m_wizard, group, nullptr, 1, keepGroups ? 1 : 0, path.c_str());
        HWND page = m_page->window();
        if (!page || !IsWindowVisible(page)) return 0;
        int shown = 0;
        // Exactly one text should be visible. The result is its control id, 0 if none is visible,
        // and -1 as soon as a second one is, so an overlap cannot pass for a valid result.
        for (int text : {IDC_IMPORT_DONE, IDC_IMPORT_FAILED, IDC_IMPORT_WRONG_FILE})
            if (IsWindowVisible(GetDlgItem(page, text))) shown = shown ? -1 : text;
        return shown;
    }
    // "group/buddy/key/display name" of each buddy event 3.
    Lines entries() {
        // Collects everything since the sink was last cleared, so several imports in one test add
        // up.
        Lines out;
        for (const Routed& routed : m_sink.of("buddy", BUDDY_NEW_ENTRY))
            out.push_back(routed.texts[0] + "/" + routed.texts[1] + "/" + routed.texts[2] + "/" + routed.texts[3]);
        return out;
    }
    // The row menu each key got.
    std::vector<std::pair<std::string, HMENU>> rowMenus() {
        std::vector<std::pair<std::string, HMENU>> out;
        // The event carries the menu handle as a plain number in its third value.
        for (const Routed& routed : m_sink.of("buddy", BUDDY_ITEM_MENU))
            out.emplace_back(routed.texts[0], reinterpret_cast<HMENU>(routed.values[2]));
        return out;
    }
    std::string added(SOCKET peer) {
        std::string names;
        // Joins the bodies of the add requests in the order sent, each name led by its length
        // byte. Reading takes the frames off the socket, so a second call sees only newer ones.
        for (const PeerFrame& frame : readPeerFrames(peer, 0, 0.05))
            if (frame.family() == 3 && frame.subtype() == 4) names += frame.body();
        return names;
    }

    fs::path m_files;
    HWND m_wizard = nullptr;
    std::unique_ptr<BuddyWizardPage> m_page;
};

TEST_F(BuddyWizardPageTest, TheAddBuddyPageRefusesWhatItCannotAddAndAddsOneBuddyAtATime) {
    // Group and buddy name the entry that the new account joins, which is why "Friends/Bob" heads
    // the expected events. Without a file path this is the add-buddy page.
    m_page->show(1, m_wizard, "Friends", "Bob", 0, 0, nullptr);
    HWND page = m_page->window();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(GetParent(page), m_wizard);
    EXPECT_TRUE(IsWindowVisible(page));
    EXPECT_EQ(GetFocus(), GetDlgItem(page, IDC_ADD_NAME));
    const std::pair<int, const char*> texts[] = {{IDC_ADD_AIM, "AIM"}, {IDC_ADD_ICQ, "ICQ"},
                                                 {IDC_ADD_BUTTON, "Add Buddy!"}};
    for (const auto& [control, text] : texts) EXPECT_EQ(fill::read(page, control), text);
    // Lets the windows paint before the picture is taken.
    testapi::pumpMessages();
    fs::create_directories("snapshots");
    EXPECT_TRUE(testapi::saveWindowPng(m_wizard, "snapshots/oscar_add_buddy_page.png"));

    // Each refusal is a box over the page; the page stays.
    const struct {
        int medium;  // 0: none chosen
        const char* name;
        const char* said;
    } refused[] = {
        {0, "someone", "Please choose a chat medium!"},
        {IDC_ADD_AIM, "", "Please enter a SN!"},
        {IDC_ADD_ICQ, "", "Please enter a UIN!"},
        {IDC_ADD_AIM, "P AL", "Buddy name already exists."},  // "pal" is known already
    };
    // The order matters: a chosen medium stays chosen, so the case without one has to come first.
    // "P AL" is refused because blanks and letter case do not count when names are compared.
    for (const auto& c : refused) {
        if (c.medium) testapi::clickButton(page, c.medium);
        testapi::replaceText(page, IDC_ADD_NAME, c.name);
        // The box opens and closes within the click, so its answer must be waiting beforehand.
        testapi::queueMessageBoxAnswer(IDOK);
        testapi::clickButton(page, IDC_ADD_BUTTON);
        auto boxes = testapi::shownMessageBoxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text, c.said);
        EXPECT_EQ(boxes.back().caption, "Error");
        EXPECT_EQ(boxes.back().owner, page);
    }
    EXPECT_TRUE(entries().empty());

    testapi::clickButton(page, IDC_ADD_AIM);
    testapi::replaceText(page, IDC_ADD_NAME, "New Pal");
    testapi::clickButton(page, IDC_ADD_BUTTON);
    // The key and the display name keep the blank as typed, whereas the server gets "NewPal", 6
    // letters, without it.
    EXPECT_EQ(entries(), (Lines{"Friends/Bob/1:New Pal:New Pal/New Pal"}));
    EXPECT_EQ(rowMenus(), (std::vector<std::pair<std::string, HMENU>>{{"1:New Pal:New Pal", m_core->menus().aimRow}}));
    EXPECT_EQ(added(m_aimPeer), "\x06NewPal");
    EXPECT_EQ(fill::read(page, IDC_ADD_NAME), "") << "ready for the next buddy";
    EXPECT_TRUE(IsWindowVisible(page));

    // An ICQ buddy: the signed-on ICQ session asks for its nickname.
    m_sink.clear();
    testapi::clickButton(page, IDC_ADD_ICQ);
    testapi::typeText(page, IDC_ADD_NAME, "12345");
    testapi::clickButton(page, IDC_ADD_BUTTON);
    EXPECT_EQ(entries(), (Lines{"Friends/Bob/1:12345:12345/12345"}));
    EXPECT_EQ(rowMenus()[0].second, m_core->menus().icqRow);
    bool searched = false;
    // 12345 is 0x3039, sent low byte first as 39 30 00 00. The explicit length 6 keeps the two
    // zero bytes, at which the string would otherwise end.
    for (const PeerFrame& frame : readPeerFrames(m_icqPeer, 0, 0.05))
        searched |= frame.family() == 0x15 && frame.body().find(std::string("\x1f\x05\x39\x30\0\0", 6)) != std::string::npos;
    EXPECT_TRUE(searched) << "a search by UIN 12345";
    // The lookup's request must still be queued, with the UIN as its argument, so that the answer
    // can be matched to this buddy later.
    OscarCore::Guard guard(*m_core);
    ASSERT_FALSE(m_core->serviceRequests().empty());
    EXPECT_EQ(m_core->serviceRequests().front().kind, SERVICE_ICQ_NICKNAME);
    EXPECT_EQ(m_core->serviceRequests().front().arguments[0], "12345");
}

TEST_F(BuddyWizardPageTest, AnIcqBuddyAddedWhileNoIcqSessionIsOnIsNotLookedUp) {
    {
        // Any state but signed on would do. The guard is released before the page is used.
        OscarCore::Guard guard(*m_core);
        m_icq->state = STATE_CONNECTING;
    }
    m_page->show(1, m_wizard, "Friends", "Carl", 0, 0, nullptr);
    HWND page = m_page->window();
    testapi::clickButton(page, IDC_ADD_ICQ);
    testapi::typeText(page, IDC_ADD_NAME, "12345");
    testapi::clickButton(page, IDC_ADD_BUTTON);
    // Only the nickname search depends on the session; the buddy still joins the list, with the
    // number as its display name.
    EXPECT_EQ(entries(), (Lines{"Friends/Carl/1:12345:12345/12345"}));
    for (const PeerFrame& frame : readPeerFrames(m_icqPeer, 0, 0.05)) EXPECT_NE(frame.family(), 0x15);
    OscarCore::Guard guard(*m_core);
    EXPECT_TRUE(m_core->serviceRequests().empty());
}

TEST_F(BuddyWizardPageTest, TheResultPageSaysHowTheImportWent) {
    // This pair sits in a directory with a dot in its name, so the data file's name must come from
    // replacing the last extension and not from cutting at the first dot.
    IcqDatabaseBuilder icq;
    icq.contact(4242, "Zed");
    fs::create_directories(m_files / "old.v2");
    icq.write((m_files / "old.v2").string(), "Owner");
    // A complete pair of files, but of a version the import does not take: that counts as a failed
    // import, not as a wrong file.
    IcqDatabaseBuilder oldVersion(16);
    oldVersion.write(m_files.string(), "Ancient");
    // Only the index is written. An index without its data file beside it is reported as a wrong
    // file.
    IcqDatabaseBuilder alone;
    std::ofstream(m_files / "Lonely.idx", std::ios::binary) << alone.index();
    const std::string list = "Buddy {\n list {\n  Buddies {\n   someone\n  }\n }\n}\n";
    // The first two files have the same content, so the extension alone decides, and "aim.Blt" and
    // "Owner.IDX" show that its letter case does not matter. The files are all written while this
    // table is built, before the first import.
    const struct {
        std::string path;
        int shown;
    } cases[] = {
        {file("aim.Blt", list), IDC_IMPORT_DONE},
        {file("aim.txt", list), IDC_IMPORT_WRONG_FILE},
        {file("in.dir/list", list), IDC_IMPORT_WRONG_FILE},  // the dot of a directory is no extension
        {(m_files / "missing.blt").string(), IDC_IMPORT_FAILED},
        {file("broken.blt", "Buddy {\n list {\n  \"Never closed {\n"), IDC_IMPORT_FAILED},
        {(m_files / "old.v2" / "Owner.IDX").string(), IDC_IMPORT_DONE},  // its data file is Owner.dat
        {(m_files / "Ancient.idx").string(), IDC_IMPORT_FAILED},
        {(m_files / "Lonely.idx").string(), IDC_IMPORT_WRONG_FILE},
        {"*.*", IDC_IMPORT_WRONG_FILE},  // the file dialog cancelled
    };
    for (const auto& c : cases) EXPECT_EQ(import(c.path), c.shown) << c.path;
    EXPECT_EQ(GetParent(m_page->window()), m_wizard);
    EXPECT_EQ(fill::read(m_page->window(), IDC_IMPORT_DONE), "Buddy list imported successfully!");
    // Only the two successful imports leave entries. With no group given and the file's groups not
    // kept, each kind falls back to a group name of its own.
    EXPECT_EQ(entries(), (Lines{"AIM Imports/Imported/1:someone:someone/someone",
                                "ICQ Imports/ICQ Imports/1:4242:Zed/Zed"}));

    // Back hides the page, Cancel (or Done) destroys it.
    m_page->show(0, m_wizard, nullptr, nullptr, 0, 0, nullptr);
    ASSERT_NE(m_page->window(), nullptr);
    EXPECT_FALSE(IsWindowVisible(m_page->window()));
    // A null parent is what tells the page to go for good; the call before it passed the wizard
    // and only hid the page.
    m_page->show(0, nullptr, nullptr, nullptr, 0, 0, nullptr);
    EXPECT_EQ(m_page->window(), nullptr);
}

TEST_F(BuddyWizardPageTest, AnAimListBringsItsGroupsAlertsAndMenusAndSkipsKnownBuddies) {
    // Covers both ways to write a group: a block with one buddy per line, and a single line of
    // names, where quotes hold "Big Dad" together. The Alert block belongs to friend alone.
    const std::string list =
        "Buddy {\n list {\n  Buddies {\n   pal\n   friend {\n    Alert {\n     when_online\n     when_away\n"
        "    }\n   }\n  }\n  Family mom \"Big Dad\"\n }\n}\n";
    const std::string path = file("buddies.blt", list);
    ASSERT_EQ(import(path, nullptr, true), IDC_IMPORT_DONE);
    EXPECT_EQ(entries(), (Lines{"Buddies/Imported/1:friend:friend/friend", "Family/Imported/1:mom:mom/mom",
                                "Family/Imported/1:Big Dad:Big Dad/Big Dad"}))
        << "pal was known already";
    const OscarMenus& menus = m_core->menus();
    // Only friend, who brought an alert, gets the menu variant for buddies with one.
    EXPECT_EQ(rowMenus(), (std::vector<std::pair<std::string, HMENU>>{{"1:friend:friend", menus.aimRowAlert},
                                                                      {"1:mom:mom", menus.aimRow},
                                                                      {"1:Big Dad:Big Dad", menus.aimRow}}));
    // The literals are split because a hex escape takes in every hex digit after it: "\x06friend"
    // would read the f as part of the number.
    EXPECT_EQ(added(m_aimPeer), "\x06" "friend" "\x03" "mom" "\x06" "BigDad");
    EXPECT_EQ(added(m_icqPeer), "");
    {
        OscarCore::Guard guard(*m_core);
        // A missing alert is tested with isFound, not by comparing the pointer with null, and this
        // must come before the alert is read.
        medium::BuddyAlert* alert = m_settings.alerts.findBuddyAlert("friend");
        ASSERT_TRUE(medium::isFound(alert));
        EXPECT_EQ(alert->flags, medium::ALERT_SIGNS_ON | medium::ALERT_BACK_FROM_AWAY);
        EXPECT_EQ(alert->saved, 1);
        EXPECT_EQ(m_core->findKnownBuddy(guard, "Big Dad")->medium, MEDIUM_AIM);
    }

    // Imported again into one group: nothing is new.
    m_sink.clear();
    // Buddies are recognised by name and not by group, so even a different target group brings no
    // duplicates.
    ASSERT_EQ(import(path, "Old Friends"), IDC_IMPORT_DONE);
    EXPECT_TRUE(entries().empty());
    // With groups not kept, the given group replaces the file's own "Work".
    ASSERT_EQ(import(file("more.blt", "Buddy {\n list {\n  Work boss\n }\n}\n"), "Old Friends"), IDC_IMPORT_DONE);
    EXPECT_EQ(entries(), (Lines{"Old Friends/Imported/1:boss:boss/boss"}));
}

TEST_F(BuddyWizardPageTest, AnIcqDatabaseBringsItsContactsByUinAndNickname) {
    IcqDatabaseBuilder icq;
    icq.contact(1001, "Known");  // a known buddy of the fixture
    icq.contact(2002, "Nick");
    // An unused entry between two contacts must be skipped without ending the walk, or 3003 would
    // be lost.
    icq.freeEntry();
    // Without a nickname the UIN serves as the display name, giving the key "1:3003:3003".
    icq.contact(3003);
    icq.write(m_files.string(), "Owner");
    // Keeping the file's groups outranks the group passed in, so "Ignored" must not appear in the
    // entries.
    ASSERT_EQ(import((m_files / "Owner.idx").string(), "Ignored", true), IDC_IMPORT_DONE);
    EXPECT_EQ(entries(), (Lines{"Imported/ICQ Imports/1:2002:Nick/Nick", "Imported/ICQ Imports/1:3003:3003/3003"}));
    for (const auto& [key, menu] : rowMenus()) EXPECT_EQ(menu, m_core->menus().icqRow) << key;
    // The new UINs go to the ICQ session alone, and the known 1001 is not sent again. The literals
    // are split here too, as the digits would otherwise join the escape.
    EXPECT_EQ(added(m_icqPeer), "\x04" "2002" "\x04" "3003");
    EXPECT_EQ(added(m_aimPeer), "");
}

}  // namespace
}  // namespace oscar::testing
