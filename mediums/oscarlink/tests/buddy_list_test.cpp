// oscarlink.dll signed on to the fake server inside the real host: a
// buddy's arrival, away, idle and departure change the buddy list's rows
// and their pixels, and what the user does with the row reaches the
// mediums as the buddy list's records.
#include <gtest/gtest.h>

#include <functional>

#include "buddy_program.h"
#include "fake_server.h"
#include "recorder.h"
#include "settings.h"

namespace {

using namespace buddy_test;
using oscar::testing::FakeOscarServer;

TEST(OscarlinkInTheBuddyList, ABuddysPresenceChangesItsRow)
{
    FakeOscarServer server({"--account", "me:secret"});
    ASSERT_TRUE(server.ready());
    // The session watches the buddies of its server-side list; this one is
    // the buddy list's entry, which the medium knows from the announcement.
    ASSERT_TRUE(server.configure("roster me Friends=alice"));
    BuddyProgram program({"oscarlink.dll"});
    program.writeUserFile("buddy.ini", "[Options]\r\nUse Offline Folder=1\r\n");
    program.writeUserFile("BuddyList.dat", "TESSIVAR_BUDDYLIST\r\n1 1\r\n1\r\nFriends\r\n1\r\nAlice\r\n1\r\n1\r\n"
                                           "1:alice:Alice\r\nAlice\r\n");
    oscar::OscarSettings settings;
    settings.setDefaultSettings();
    settings.prefs.setPrefText(oscar::SERVER, std::string("127.0.0.1"));
    settings.prefs.setPrefText(oscar::PORT, std::to_string(server.authPort()));
    settings.prefs.setPrefInt(oscar::AUTO_CONNECT_AIM, 1);
    settings.prefs.setPrefInt(oscar::IDLE_TIME, 15);
    settings.prefs.setPrefText(oscar::AUTO_CONNECT_AIM_SN, std::string("me"));
    settings.accounts.addSavedAccount("me", "secret", "me");
    ASSERT_TRUE(settings.saveSettings(program.userDir()));

    program.run([&](Session& session) {
        // The entry's row carries the medium's menu ("+menu").
        auto row = [&] { return rowOf(session.rows(), "Alice"); };
        EXPECT_EQ(parentOf(session.rows(), "Alice"), "Offline Buddies");
        // Signed on once the medium activates what it read of the server-side list.
        ASSERT_TRUE(waitFor(session, [&] { return server.count("snac=13,7") > 0; })) << "signed on";

        server.command("arrive me alice");
        ASSERT_TRUE(waitFor(session, [&] { return row() == "Alice <L4> <R0> +menu"; })) << row();
        EXPECT_EQ(parentOf(session.rows(), "Alice"), "Alice (1/1)");
        EXPECT_TRUE(session.listShows(kOnlineGreen));

        server.command("arrive me alice away");
        ASSERT_TRUE(waitFor(session, [&] { return row() == "Alice <L6> <R0> +menu"; })) << row();
        EXPECT_TRUE(session.listShows(kAwayAmber));
        EXPECT_FALSE(session.listShows(kIdleText));

        // A user information update: still away, idle for 30 minutes.
        server.command("snac me 3 0B 05616c69636500000003000100020030000300043b9aca0000040002001e");
        ASSERT_TRUE(waitFor(session, [&] { return row() == "Alice <L6> <R0> #7e8a9c +menu"; })) << row();
        EXPECT_TRUE(session.listShows(kIdleText));
        session.snapshot("oscar_idle_away");

        server.command("depart me alice");
        ASSERT_TRUE(waitFor(session, [&] { return row() == "Alice <L5> <R0> #7e8a9c +menu"; })) << row();
        EXPECT_TRUE(session.listShows(kGoneRed));
        session.ticks(60);
        EXPECT_EQ(row(), "Alice <L0> <R0> +menu");
        EXPECT_EQ(parentOf(session.rows(), "Alice"), "Offline Buddies");

        recorderClear();
        session.doubleClickRow("Alice");
        session.clickRow("Alice");
        testapi::queueMessageBoxAnswer(IDYES);
        session.clickButton("buddyremove");
        const auto boxes = testapi::shownMessageBoxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().text, "Are you sure you want to remove Server Entry (Alice)?");
        EXPECT_EQ(rowOf(session.rows(), "Alice"), "");
    });
    // The recording medium beside oscarlink shows what every medium got.
    EXPECT_EQ(recordedLines("medium.command"),
              (std::vector<std::string>{"medium.command 4028 medium=1 key=1:alice:Alice cid=-1 window=-1 name=(null) "
                                        "from-window"}));
    EXPECT_EQ(recordedLines("medium.removed"),
              (std::vector<std::string>{"medium.removed Friends|Alice|1:alice:Alice|1|Alice"}));
}

}  // namespace
