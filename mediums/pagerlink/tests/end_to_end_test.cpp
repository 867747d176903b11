// The Yahoo! medium as a person meets it: the host program with
// pagerlink.dll and the conversation component against the fake account web
// server and pager server, logging in over HTTP, getting the buddy groups,
// chatting both ways, away and back, offline messages, and the ways a
// session ends or comes back.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "yahoo_program.h"

using namespace yahoo::testing;

namespace {

size_t countWith(const std::vector<std::string>& lines, const std::string& part) {
    size_t found = 0;
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos) ++found;
    return found;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// The recording buddy list's calls for one event number.
size_t buddyEvents(int event) {
    return countWith(recorderLines(), "buddy.addCompPtr(" + std::to_string(event) + ",");
}

}  // namespace

TEST(YahooEndToEnd, LogsInChatsBothWaysGoesAwayAndComesBack) {
    YahooProgram yahoo({{"--identities", "me,me2,ME"}});
    auto& server = yahoo.server();
    ASSERT_TRUE(server.ready());
    ASSERT_TRUE(server.commandAndWait("group Friends alice,bob"));
    ASSERT_TRUE(server.commandAndWait("ignore spam1"));
    testapi::setMessageBoxHandler([](const testapi::MessageBoxRecord&) { return IDOK; });

    EXPECT_EQ(yahoo.run([&](HWND) {
        // The HTTP login, the configuration, then the pager logon.
        ASSERT_TRUE(server.waitForLine("LOGIN me ok"));
        EXPECT_EQ(server.count("HTTP HEADER User-Agent: Mozilla/4.6 (tessivar/0.61)"), 1u);
        ASSERT_TRUE(server.waitForLine("CONFIG served"));
        ASSERT_TRUE(server.waitForLine("PAGER LOGON ok"));
        EXPECT_EQ(server.count("text=abc123\\x01me,me2"), 1u) << "each other identity once, in order";
        ASSERT_TRUE(yahoo.eventually([&] { return yahoo.consoleHas("You have successfully connected to Yahoo! Messenger."); }));
        for (const char* line : {"Creating connection \"me\"", "Fetching cookies...", "Loading config..."})
            EXPECT_TRUE(yahoo.consoleHas(line)) << line;
        EXPECT_TRUE(yahoo.eventually([] { return buddyEvents(BUDDY_NEW_ENTRY) == 2u; })) << "alice and bob reach the buddy list";
        auto notices = [] {
            size_t shown = 0;
            for (const testapi::MessageBoxRecord& box : testapi::shownMessageBoxes()) shown += box.caption == "Buddy Notice!";
            return shown;
        };
        ASSERT_TRUE(yahoo.eventually([&] { return notices() >= 1; }));
        EXPECT_EQ(notices(), 1u) << "one notice for the whole configuration";

        // Presence: alice signs on, goes away and comes back.
        ASSERT_TRUE(server.commandAndWait("packet 1 0 alice(0),a,b,c,d,e,"));
        ASSERT_TRUE(yahoo.eventually([&] { return yahoo.consoleHas("\"alice\" signed on at"); }));
        ASSERT_TRUE(server.commandAndWait("packet 3 0 2,alice(99),fishing\\x01,a,b,c,d,e,stranger(0),a,b,c,d,e,"));
        ASSERT_TRUE(yahoo.eventually([&] { return yahoo.consoleHas("\"alice\" went away at"); }));
        ASSERT_TRUE(server.commandAndWait("packet 4 0 alice(0),a,b,c,d,e,"));
        ASSERT_TRUE(yahoo.eventually([&] { return yahoo.consoleHas("\"alice\" returned at"); }));
        EXPECT_TRUE(yahoo.eventually([] {
            return buddyEvents(BUDDY_SIGNED_ON) == 1u && buddyEvents(BUDDY_AWAY) == 1u && buddyEvents(BUDDY_BACK) == 1u;
        }));

        // A message from alice opens a conversation; the answer goes out.
        ASSERT_TRUE(server.commandAndWait("split 50 6 0 alice,,hello there"));
        int32_t window = -1;
        ASSERT_TRUE(yahoo.eventually([&] {
            return (window = yahoo.conversation("alice")) >= 0 && yahoo.conversationHas(window, "hello \x06there");
        }));
        yahoo.type(window, "hi back");
        ASSERT_TRUE(server.waitForLine("PAGER RECV service=6 type=0 login=me name=me text=alice,hi back"));
        ASSERT_TRUE(yahoo.eventually([&] { return yahoo.conversationHas(window, "hi \x06" "back"); }));
        ASSERT_TRUE(server.commandAndWait("packet 6 0 alice,,/me waves"));
        ASSERT_TRUE(yahoo.eventually([&] { return yahoo.conversationHas(window, "* alice waves"); }));

        // Away: Busy for the server, one automatic reply per conversation.
        yahoo.route(CONNECT_AWAY, reinterpret_cast<void*>(intptr_t{1}));
        ASSERT_TRUE(server.waitForLine("PAGER RECV service=3 type=0 login=me name=me text=2"));
        ASSERT_TRUE(server.commandAndWait("packet 6 0 alice,,are you there"));
        ASSERT_TRUE(server.commandAndWait("packet 6 0 alice,,hello?"));
        ASSERT_TRUE(yahoo.eventually([&] { return yahoo.conversationHas(window, "hello?"); }));
        ASSERT_TRUE(server.waitForLine("text=alice,I'm away right now."));
        EXPECT_EQ(server.count("text=alice,I'm away right now."), 1u);
        EXPECT_TRUE(yahoo.eventually(
            [&] { return yahoo.conversationHas(window, "Auto-response sent to alice: I'm away right now."); }));
        yahoo.route(CONNECT_AWAY, reinterpret_cast<void*>(intptr_t{0}));
        ASSERT_TRUE(server.waitForLine("PAGER RECV service=4 type=0 login=me name=me text=0\\x01"));
        ASSERT_TRUE(yahoo.eventually([&] { return yahoo.consoleHas("You have returned."); }));

        // Signed off: what is typed goes out as an offline message.
        ASSERT_TRUE(server.commandAndWait("packet 2 0 alice(0),a,b,c,d,e,"));
        ASSERT_TRUE(yahoo.eventually([&] { return yahoo.consoleHas("\"alice\" signed off at"); }));
        yahoo.type(window, "later then");
        ASSERT_TRUE(server.waitForLine("type=1515563606 login=me name=me text=alice,later then"));

        // Messages stored while the user was away arrive as a bundle.
        ASSERT_TRUE(server.commandAndWait(
            "packet 6 5 6,6,me,carol,978307200,stored one\\x016,6,me,carol,978307260,and two\\x01"));
        int32_t carol = -1;
        ASSERT_TRUE(yahoo.eventually([&] {
            return (carol = yahoo.conversation("carol")) >= 0 && yahoo.conversationHas(carol, "and \x06two");
        }));
        std::vector<std::string> lines = yahoo.conversationLines(carol);
        EXPECT_EQ(countWith(lines, "\x03" "4Offline Message ("), 2u);
        EXPECT_EQ(countWith(lines, "2001"), 2u) << "each with its own time";
        EXPECT_EQ(server.count("text=carol,"), 0u) << "no automatic reply to offline messages";

        // What the medium does not read is said, and does not end the session.
        ASSERT_TRUE(server.commandAndWait("packet 77 0 x"));
        ASSERT_TRUE(server.commandAndWait("packet 11 0 x"));
        ASSERT_TRUE(server.commandAndWait("raw 594d53470000000000030001000000000000000041424300"));
        ASSERT_TRUE(yahoo.eventually([&] { return yahoo.consoleHas("Unknown packet 77."); }));
        ASSERT_TRUE(yahoo.eventually([&] { return yahoo.consoleHas("packet of the wrong version type"); }));
        EXPECT_FALSE(yahoo.consoleHas("Unknown packet 11."));
        EXPECT_FALSE(yahoo.consoleHas("Lost connection"));

        // Keep-alive after a minute, idle after the idle time.
        ASSERT_TRUE(yahoo.advanceUntil(60 * 1000, [&] { return server.count("PAGER RECV service=18") > 0; }));
        ASSERT_TRUE(yahoo.advanceUntil(15 * 60 * 1000, [&] {
            return server.count("PAGER RECV service=3 type=0 login=me name=me text=999") > 0;
        }));
        ASSERT_TRUE(yahoo.eventually([&] { return yahoo.consoleHas("You have been marked as idle."); }));
        yahoo.onGui([] { program_fixture::saveScreenSnapshot("yahoo_conversation"); });
    }), 0);
    EXPECT_EQ(server.count("MALFORMED"), 0u);
    // Released at the end: logged off, and pagerlink.ini saved whole.
    EXPECT_TRUE(server.waitForLine("PAGER RECV service=2 type=0 login=me name=me text=me"));
    std::string ini = readFile(yahoo.program().root / "users" / "default" / "pagerlink.ini");
    EXPECT_NE(ini.find("[profile 0]"), std::string::npos);
    EXPECT_NE(ini.find("away msg=I'm away right now."), std::string::npos);
}

TEST(YahooEndToEnd, BuddyEditsReachTheServersGroupsAndIgnoreList) {
    YahooProgram yahoo({{"--login-id", "me2", "--identities", "me,me2"}});
    auto& server = yahoo.server();
    ASSERT_TRUE(server.ready());
    ASSERT_TRUE(server.commandAndWait("group Friends alice"));
    ASSERT_TRUE(server.commandAndWait("group Work dave"));
    testapi::setMessageBoxHandler([](const testapi::MessageBoxRecord&) { return IDOK; });
    EXPECT_EQ(yahoo.run([&](HWND) {
        ASSERT_TRUE(server.waitForLine("PAGER LOGON ok"));
        EXPECT_TRUE(server.waitForLine("LOGIN me ok", 10, 2)) << "another login ID logs in once more";
        ASSERT_TRUE(server.waitForLine("login=me2 name=me"));

        // dave is on the buddy list already: the server's group is kept for him.
        BuddyEntryRecord dave{"Work", "dave", "1:dave:Dave", MEDIUM_YAHOO, "Dave"};
        yahoo.route(CONNECT_ENTRY_ANNOUNCED, &dave);
        yahoo.command(0, 4001);
        ASSERT_TRUE(yahoo.eventually([&] { return yahoo.consoleHas("Disconnected."); }));
        yahoo.command(0, 4002);
        ASSERT_TRUE(server.waitForLine("PAGER LOGON ok", 10, 2));
        ASSERT_TRUE(yahoo.eventually([&] { return yahoo.consoleCount("You have successfully connected") == 2; }));
        yahoo.route(CONNECT_ENTRY_REMOVED, &dave);
        ASSERT_TRUE(server.waitForLine("GROUP DEL Work dave"));
        EXPECT_EQ(server.count("GROUP DEL-MISSING"), 0u);
        EXPECT_TRUE(server.waitForLine("CONFIG served", 10, 3)) << "a group edit asks for the configuration again";
        BuddyEntryRecord alice{"Friends", "alice", "1:alice:alice", MEDIUM_YAHOO, "alice"};
        yahoo.route(CONNECT_ENTRY_REMOVED, &alice);
        ASSERT_TRUE(server.waitForLine("GROUP DEL Friends alice"));
        EXPECT_EQ(server.linesWith("HTTP QUERY .l=").back(), "HTTP QUERY .l=me");

        // A buddy-list entry under its bare ID is re-keyed.
        BuddyEntryRecord bare{"Friends", "erin", "erin", MEDIUM_YAHOO, "erin"};
        size_t rekeys = buddyEvents(BUDDY_REKEY);
        yahoo.route(CONNECT_ENTRY_ANNOUNCED, &bare);
        EXPECT_TRUE(yahoo.eventually([&] { return buddyEvents(BUDDY_REKEY) == rekeys + 1; }));

        // A profile page opens with the ID encoded.
        yahoo.command(-1, 4031, "1:a&b:a&b");
        ASSERT_FALSE(testapi::shellExecutions().empty());
        EXPECT_NE(testapi::shellExecutions().back().file.find("show_identity?user=a%26b&.src=pg"), std::string::npos);
        // With one session online a row opens its conversation.
        BuddyEntryRecord bob{"Friends", "bob", "1:bob:Bobby", MEDIUM_YAHOO, "Bobby"};
        yahoo.route(CONNECT_ENTRY_ANNOUNCED, &bob);
        yahoo.command(-1, 4028, "1:bob:Bobby");
        EXPECT_LT(yahoo.conversation("Bobby"), 0) << "bob is no buddy of the session yet";
    }), 0);
}

TEST(YahooEndToEnd, AStalledWebServerFailsTheLoginWithoutFreezingTheWindow) {
    YahooProgram yahoo;
    auto& server = yahoo.server();
    ASSERT_TRUE(server.ready());
    ASSERT_TRUE(server.commandAndWait("http-stall on"));
    EXPECT_EQ(yahoo.run([&](HWND) {
        ASSERT_TRUE(server.waitForLine("HTTP GET /config/ncclogin"));
        // The GUI thread answers while the web server says nothing.
        ASSERT_TRUE(yahoo.eventually([&] { return yahoo.consoleHas("Fetching cookies..."); }));
        ASSERT_TRUE(yahoo.advanceUntil(31 * 1000, [&] {
            return yahoo.consoleHas("did not answer within 30 seconds") &&
                   yahoo.consoleHas("Failure while fetching cookies.  Disconnecting.");
        }));
        EXPECT_EQ(server.count("PAGER CONNECT"), 0u);
    }), 0);
}

TEST(YahooEndToEnd, ARefusedPasswordHoldsTheSession) {
    YahooProgram yahoo({{}, "wrong", 1});
    auto& server = yahoo.server();
    ASSERT_TRUE(server.ready());
    EXPECT_EQ(yahoo.run([&](HWND) {
        ASSERT_TRUE(server.waitForLine("LOGIN me refused"));
        ASSERT_TRUE(yahoo.eventually([&] {
            return yahoo.consoleHas("*** invalid password.") &&
                   yahoo.consoleHas("Failure while fetching cookies.  Disconnecting.");
        }));
        // Held down: no retry, even with reconnects on.
        testapi::advanceClock(60 * 1000);
        EXPECT_FALSE(server.waitForLine("LOGIN me refused", 0.5, 2));
        EXPECT_EQ(server.count("PAGER CONNECT"), 0u);
    }), 0);
}

TEST(YahooEndToEnd, ADroppedConnectionComesBackOnTheSchedule) {
    YahooProgram yahoo({{}, kPassword, 1});
    auto& server = yahoo.server();
    ASSERT_TRUE(server.ready());
    EXPECT_EQ(yahoo.run([&](HWND) {
        ASSERT_TRUE(server.waitForLine("PAGER LOGON ok"));
        ASSERT_TRUE(yahoo.eventually([&] { return yahoo.consoleHas("You have successfully connected"); }));
        // The first attempt goes out at once, with the cookie kept.
        ASSERT_TRUE(server.commandAndWait("drop"));
        ASSERT_TRUE(server.waitForLine("PAGER LOGON ok", 10, 2));
        EXPECT_EQ(server.count("LOGIN me ok"), 1u) << "the cookie's n value is kept";
        EXPECT_EQ(server.count("CONFIG served"), 2u);
        // The console lines went out before the logon; they may reach the console after it.
        for (const char* line : {"Reconnecting to Yahoo as \"me\".", "Will attempt 10 connections with 15 second intervals.",
                                 "Connecting to Yahoo as \"me\", attempt #1."})
            EXPECT_TRUE(yahoo.eventually([&] { return yahoo.consoleHas(line); })) << line;
        // Bad bytes drop it again; the next attempt waits its 15 seconds.
        ASSERT_TRUE(yahoo.eventually([&] { return yahoo.consoleCount("You have successfully connected") == 2; }));
        ASSERT_TRUE(server.commandAndWait("raw 58585858"));
        ASSERT_TRUE(yahoo.eventually([&] { return yahoo.consoleHas("(Unknown header)!"); }));
        EXPECT_FALSE(server.waitForLine("PAGER LOGON ok", 0.3, 3));
        ASSERT_TRUE(yahoo.advanceUntil(15 * 1000, [&] { return server.count("PAGER LOGON ok") == 3; }));
        EXPECT_TRUE(yahoo.eventually([&] { return yahoo.consoleHas("attempt #2."); }));
    }), 0);
}
