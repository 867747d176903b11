// pagerlink.dll signed on to the fake servers inside the real host with the
// real buddy list: the list's Yahoo! entry follows the buddy's presence, a
// buddy the server's groups hold and the list lacks arrives as a new row,
// and a buddy added on the medium's page of the buddy wizard reaches the
// server's groups of both sessions online and the list; removed from the
// list, it leaves the server's group again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "buddy_program.h"
#include "medium_wizard_page.h"
#include "pagerlink_resource_ids.h"
#include "resource_ids.h"
#include "scripted_peer.h"
#include "settings.h"
#include "testapi/dialogs.h"

namespace {

using namespace buddy_test;

TEST(PagerlinkInTheBuddyList, PresenceNewRowsAndTheBuddyWizardReachTheListAndTheServer) {
    ScriptedPeer server(FAKE_YAHOO_SERVER, {"--account", "me:secret", "--account", "bob:hidden"});
    ASSERT_TRUE(server.ready());
    ASSERT_TRUE(server.commandAndWait("group Friends alice,bob"));
    BuddyProgram program({"pagerlink.dll"});
    program.writeUserFile("BuddyList.dat", "TESSIVAR_BUDDYLIST\r\n1 1\r\n1\r\nFriends\r\n1\r\nAlice\r\n1\r\n4\r\n"
                                           "1:alice:alice\r\nalice\r\n");
    yahoo::PagerSettings settings;
    settings.prefs.setPrefText(yahoo::SERVER, std::string("127.0.0.1"));
    settings.prefs.setPrefText(yahoo::PORT, std::to_string(server.port("pager")));
    settings.prefs.setPrefText(yahoo::WEB_HOST, std::string("127.0.0.1"));
    settings.prefs.setPrefText(yahoo::WEB_PORT, std::to_string(server.port("http")));
    settings.prefs.setPrefInt(yahoo::AUTO_CONNECT, 1);
    settings.prefs.setPrefText(yahoo::AUTO_CONNECT_SN, std::string("me"));
    settings.prefs.setPrefInt(yahoo::AUTO_RECONNECT, 0);
    settings.accounts.addSavedAccount("me", "secret", nullptr);
    ASSERT_TRUE(settings.saveSettings(program.userDir()));

    program.run([&](Session& session) {
        ASSERT_TRUE(waitFor(session, [&] { return server.count("PAGER LOGON ok") > 0; })) << "signed on";
        // bob is only in the server's group: a new row of the list.
        ASSERT_TRUE(waitFor(session, [&] { return !rowOf(session.rows(), "bob").empty(); }));
        EXPECT_EQ(server.count("GROUP ADD"), 0u) << "the list's own entry is on the server already";

        // A second session, signed on in the Connection Manager.
        testapi::answerNextDialog([&](HWND manager) {
            ASSERT_TRUE(testapi::pickItem(manager, IDC_MANAGER_MEDIUM, "Y!"));
            HWND page = GetParent(testapi::dialogItem(manager, IDC_CONNECT_ID));
            testapi::typeText(page, IDC_CONNECT_ID, "bob");
            testapi::typeText(page, IDC_CONNECT_PASSWORD, "hidden");
            testapi::clickButton(manager, IDOK);
        });
        SendMessage(session.main(), WM_COMMAND, ID_CONNECTION_MANAGER, 0);
        ASSERT_TRUE(waitFor(session, [&] { return server.count("PAGER LOGON ok") == 2; })) << "bob signed on";

        auto alice = [&] { return rowOf(session.rows(), "alice"); };
        ASSERT_TRUE(server.commandAndWait("packet 1 0 alice(0),a,b,c,d,e,"));
        ASSERT_TRUE(waitFor(session, [&] { return session.listShows(kOnlineGreen); })) << alice();
        EXPECT_EQ(parentOf(session.rows(), "alice"), "Alice (1/1)");
        ASSERT_TRUE(server.commandAndWait("packet 3 0 1,alice(1),a,b,c,d,e,"));
        ASSERT_TRUE(waitFor(session, [&] { return session.listShows(kAwayAmber); })) << alice();
        session.snapshot("yahoo_buddy_away");

        // The buddy wizard on Alice, Yahoo! chosen: the medium's page.
        MediumWizardAdd add{"Alice (1/1)", "Y!", IDC_BUDDY_NAME, IDC_BUDDY_ADD, "Error: Please enter an ID!",
                            "carol", "yahoo_buddy_wizard_page", "carol"};
        ASSERT_NO_FATAL_FAILURE(addOnMediumWizardPage(session, add, [&](HWND) {
            // Once for each session online, in the wizard's group.
            ASSERT_TRUE(waitFor(session, [&] { return server.count("GROUP ADD Friends carol") == 2; }));
            EXPECT_EQ(server.count("HTTP QUERY .l=bob"), 1u);
            // The row follows once the medium's routes went out, which may be after the server logged the add.
            EXPECT_TRUE(waitFor(session, [&] { return parentOf(session.rows(), "carol") == "Alice (1/2)"; }))
                << parentOf(session.rows(), "carol");
            auto rows = session.rows();
            EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                                    [](const std::string& row) { return row.find("carol") != std::string::npos; }),
                      1)
                << "one entry for the buddy list";
        }));

        // Removed from the list, carol leaves the group the server keeps her in.
        session.clickRow("carol");
        testapi::queueMessageBoxAnswer(IDYES);
        session.clickButton("buddyremove");
        ASSERT_TRUE(waitFor(session, [&] { return server.count("GROUP DEL Friends carol") > 0; }));
        EXPECT_EQ(rowOf(session.rows(), "carol"), "");
    });
    EXPECT_EQ(server.count("GROUP DEL-MISSING"), 0u);
}

}  // namespace
