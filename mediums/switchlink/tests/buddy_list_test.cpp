// switchlink.dll signed on to the fake server inside the real host with the
// real buddy list: the list announces its MSN entry, and the buddy's
// presence on the notification server moves the entry's row and its pixels;
// the buddy wizard's MSN page adds a buddy to the server's forward list and
// to the list, and an entry's row menu carries the medium's commands.
#include <gtest/gtest.h>

#include <functional>

#include "buddy_program.h"
#include "component/resource_ids.h"
#include "medium_wizard_page.h"
#include "scripted_peer.h"
#include "settings.h"
#include "testapi/dialogs.h"
#include "testapi/shell.h"

namespace {

using namespace buddy_test;

// Bob's buddy with his MSN entry, and the settings that sign Alice on.
void prepare(BuddyProgram& program, ScriptedPeer& server, bool offlineFolder) {
    if (offlineFolder) program.writeUserFile("buddy.ini", "[Options]\r\nUse Offline Folder=1\r\n");
    program.writeUserFile("BuddyList.dat", "TESSIVAR_BUDDYLIST\r\n1 1\r\n1\r\nFriends\r\n1\r\nBob\r\n1\r\n3\r\n"
                                           "1:bob@example.com:Bob\r\nBob\r\n");
    msn::MsnSettings settings;
    settings.prefs.setPrefText(msn::SERVER, std::string("127.0.0.1"));
    settings.prefs.setPrefText(msn::PORT, std::to_string(server.port("ds")));
    settings.prefs.setPrefInt(msn::AUTO_CONNECT_MSN, 1);
    settings.prefs.setPrefText(msn::AUTO_CONNECT_MSN_UNAME, std::string("alice@example.com"));
    settings.prefs.setPrefInt(msn::AUTO_RECONNECT, 0);
    settings.accounts.addSavedAccount("alice@example.com", "secret", "Alice");
    ASSERT_TRUE(settings.saveSettings(program.userDir()));
}

TEST(SwitchlinkInTheBuddyList, ABuddysPresenceChangesItsRow) {
    ScriptedPeer server(FAKE_MSN_SERVER, {"--account", "alice@example.com:secret:Alice"});
    ASSERT_TRUE(server.ready());
    ASSERT_TRUE(server.commandAndWait("list FL bob@example.com Bob"));
    BuddyProgram program({"switchlink.dll"});
    prepare(program, server, true);

    program.run([&](Session& session) {
        auto row = [&] { return rowOf(session.rows(), "Bob"); };
        EXPECT_EQ(parentOf(session.rows(), "Bob"), "Offline Buddies");
        ASSERT_TRUE(waitFor(session, [&] { return server.count("RECV NS REA") > 0 && server.count("SEND NS REA") > 0; }))
            << "signed on";
        EXPECT_EQ(server.count("RECV NS ADD"), 0u) << "the announced buddy is on the forward list already";
        EXPECT_EQ(server.count("RECV NS REM"), 0u);

        ASSERT_TRUE(server.commandAndWait("online bob@example.com NLN"));
        ASSERT_TRUE(waitFor(session, [&] { return session.listShows(kOnlineGreen); })) << row();
        EXPECT_EQ(parentOf(session.rows(), "Bob"), "Bob (1/1)");

        ASSERT_TRUE(server.commandAndWait("online bob@example.com AWY"));
        ASSERT_TRUE(waitFor(session, [&] { return session.listShows(kAwayAmber); })) << row();
        session.snapshot("msn_buddy_away");

        // Gone, then after its moment in red, offline.
        ASSERT_TRUE(server.commandAndWait("offline bob@example.com"));
        ASSERT_TRUE(waitFor(session, [&] { return session.listShows(kGoneRed); })) << row();
        session.ticks(60);
        ASSERT_TRUE(waitFor(session, [&] { return parentOf(session.rows(), "Bob") == "Offline Buddies"; })) << row();
    });
}

TEST(SwitchlinkInTheBuddyList, TheBuddyWizardAddsToTheForwardListAndARowsMenuOpensTheProfile) {
    ScriptedPeer server(FAKE_MSN_SERVER, {"--account", "alice@example.com:secret:Alice"});
    ASSERT_TRUE(server.ready());
    ASSERT_TRUE(server.commandAndWait("list FL bob@example.com Bob"));
    BuddyProgram program({"switchlink.dll"});
    prepare(program, server, false);
    testapi::setMessageBoxHandler([](const testapi::MessageBoxRecord&) { return IDOK; });
    program.run([&](Session& session) {
        ASSERT_TRUE(waitFor(session, [&] { return server.count("SEND NS REA") > 0; })) << "signed on";

        MediumWizardAdd add{"Bob (0/1)", "MSN", IDC_BUDDY_NAME, IDC_BUDDY_ADD, "Error: Please enter a username!",
                            "erin@example.com", "msn_buddy_wizard_page", "Erin@Example.com"};
        ASSERT_NO_FATAL_FAILURE(addOnMediumWizardPage(session, add, [&](HWND name) {
            ASSERT_TRUE(waitFor(session, [&] { return server.count("FL 11 erin@example.com erin%40example%2Ecom") == 1; }))
                << "added on the server, which confirms it";
            ASSERT_TRUE(waitFor(session, [&] { return parentOf(session.rows(), "erin@example.com") == "Bob (0/2)"; }))
                << "the row follows the server's confirmation";
            EXPECT_EQ(GetWindowTextLength(name), 0) << "cleared for the next buddy";
        }));
        EXPECT_EQ(server.count("RECV NS ADD"), 1u);

        // The entry's row menu, opened with a right click.
        testapi::queuePopupMenuChoice(testapi::MenuChoice::byText("View Profile..."));
        session.clickRow("Bob", testapi::MouseButton::Right);
        session.pump();
        auto opened = testapi::shellExecutions();
        ASSERT_FALSE(opened.empty());
        EXPECT_EQ(opened.back().file, "http://members.msn.com/bob@example.com?lc=1033&mid=2260");
    });
}

}  // namespace
