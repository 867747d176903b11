// The MSN medium as a person meets it: the host program with switchlink.dll
// and the conversation component against the fake MSN server, signing on
// through the dispatch redirect and the MD5 challenge, chatting both ways
// with typing notices and a third person, mail notices, and the ways a
// session ends or comes back.
#include <gtest/gtest.h>

#include "msn_program.h"

using namespace msn::testing;

namespace {

// The \\r\\n pairs are backslash escapes in the text, not real line breaks, so the whole mail
// stays on one line of the ns-msg command that carries it. The 3 and 1 in it come back in the
// console line "You have 3 unread messages in your inbox and 1 unread folders."
const std::string kInitialMail =
    "MIME-Version: 1.0\\r\\nContent-Type: text/x-msmsgsinitialemailnotification; charset=UTF-8\\r\\n\\r\\n"
    "Inbox-Unread: 3\\r\\nFolders-Unread: 1\\r\\nInbox-URL: /i\\r\\nFolders-URL: /f\\r\\nPost-URL: /p\\r\\n";

// Counts lines, not occurrences: a line that holds the part twice counts once. The tests use it to
// prove that a notice was shown an exact number of times, which a plain "has" check cannot do.
size_t countWith(const std::vector<std::string>& lines, const std::string& part) {
    size_t found = 0;
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos) ++found;
    return found;
}

}  // namespace

// The steps build on one session and one server log, so their order matters: counts are running
// totals since the start. An ASSERT inside the lambda returns from the lambda only; run still
// finishes, and the checks after it are still made.
TEST(MsnEndToEnd, SignsOnChatsBothWaysWithAThirdPersonAndTakesMail) {
    MsnProgram msn;
    auto& server = msn.server();
    ASSERT_TRUE(server.ready());
    ASSERT_TRUE(msn.seed({"list FL bob@example.com Bob", "list FL dave@example.com Dave D",
                          "list RL carol@example.com Carol", "online bob@example.com AWY"}));

    // Negative means no window yet. It is declared outside the lambda and captured by reference,
    // so every later step addresses the same conversation.
    int32_t window = -1;
    EXPECT_EQ(msn.run([&](HWND) {
        // Sign-on: the dispatch server's redirect, the challenge, the lists.
        ASSERT_TRUE(server.waitForLine("LOGIN alice@example.com ok"));
        // Together the three counts trace the redirect: one VER and one USR at the dispatch
        // server, then a login at the notification server that skips VER.
        EXPECT_EQ(server.count("RECV DS VER"), 1u);
        EXPECT_EQ(server.count("RECV DS USR"), 1u);
        EXPECT_EQ(server.count("RECV NS VER"), 0u) << "no version negotiation at the notification server";
        ASSERT_TRUE(msn.signedOn());
        EXPECT_TRUE(msn.consoleHas("Forward List:"));
        EXPECT_TRUE(msn.consoleHas("dave@example.com Dave D"));
        EXPECT_TRUE(msn.consoleHas("\"Bob\" signed on at")) << "online at sign-on although away";
        // The wait has to come first, because count reads the log as it stands at that moment. The
        // && keeps the count from being read if the ADD never arrived.
        EXPECT_TRUE(server.waitForLine("RECV NS ADD") && server.count("AL carol@example.com Carol") == 1)
            << "a new reverse-list user is allowed";
        EXPECT_EQ(server.count("RECV NS REM"), 0u) << "imported buddies stay on the forward list";
        // Two buddies, bob and dave, come from the server's forward list, yet a single box is
        // expected for both.
        EXPECT_EQ(testapi::shownMessageBoxes().size(), 1u) << "one import notice for the transfer";

        // A conversation the user opens: a switchboard, the buddy invited.
        OpenConversationRecord open{0, "Bob", MEDIUM_MSN, 0, 1};
        msn.route(CONNECT_OPEN_CONVERSATION, &open);
        // The predicate stores the window as it polls. The inner parentheses are needed: without
        // them window would take the result of the comparison, 0 or 1, instead of the
        // conversation's number.
        ASSERT_TRUE(msn.eventually([&] { return (window = msn.conversation("Bob")) >= 0; }));
        ASSERT_TRUE(server.waitForLine("CAL bob@example.com"));
        // The number in the XFR request is the window's own, so for window 2 the log would hold
        // "RECV NS XFR 2 SB". This ties the switchboard request to the conversation that needs it.
        EXPECT_EQ(server.count("RECV NS XFR " + std::to_string(window) + " SB"), 1u);
        // The invitation is out but nobody has joined, so there is no one to deliver to yet. The
        // text must be held and sent after the join below, where the log is checked for it.
        msn.type(window, "early");  // before the buddy joined: kept, not lost
        ASSERT_TRUE(server.commandAndWait("join bob@example.com Bob"));
        ASSERT_TRUE(msn.eventually(
            [&] { return msn.conversationHas(window, "bob@example.com (Bob) has joined the conversation."); }));
        // The log shows line ends as backslash escapes. Matching from the blank line that ends the
        // headers pins "early" to the start of the message body.
        EXPECT_TRUE(server.waitForLine("charset=UTF-8\\r\\n\\r\\nearly"));
        msn.type(window, "hello");
        EXPECT_TRUE(server.waitForLine("RECV SB MSG ") && server.waitForLine(" U 67 | MIME-Version: 1.0"));
        EXPECT_TRUE(server.waitForLine("charset=UTF-8\\r\\n\\r\\nhello"));
        msn.typing(window);
        EXPECT_TRUE(server.waitForLine("TypingUser: alice@example.com"));
        ASSERT_TRUE(server.commandAndWait("sb-msg-split bob@example.com 3 hi there"));
        // The \x06 follows the blank in the window's text. A hex escape swallows every hex digit
        // after it; "there" is fine because t is not one, but a word starting with a digit or a to
        // f would need the literal split in two.
        ASSERT_TRUE(msn.eventually([&] { return msn.conversationHas(window, "<Bob> hi \x06there"); }));
        ASSERT_TRUE(server.commandAndWait("sb-typing bob@example.com"));
        msn.type(window, "/me waves");
        ASSERT_TRUE(msn.eventually([&] { return msn.conversationHas(window, "* me waves"); }));
        // The command is turned into an action only for display: the window shows "* me waves",
        // with "me" as the user's name there, while the server receives the typed text unchanged.
        EXPECT_TRUE(server.waitForLine("\\r\\n\\r\\n/me waves"));

        // A third person joins and leaves; the conversation goes on.
        ASSERT_TRUE(server.commandAndWait("join erin@example.com Erin"));
        ASSERT_TRUE(msn.eventually(
            [&] { return msn.conversationHas(window, "erin@example.com (Erin) has joined the conversation."); }));
        // Bob is still in the switchboard, so one departure must not close it. The message typed
        // next proves that it still carries text.
        ASSERT_TRUE(server.commandAndWait("bye erin@example.com"));
        msn.type(window, "still here");
        EXPECT_TRUE(server.waitForLine("\\r\\n\\r\\nstill here"));

        // The buddy invites the user while the first window is busy: a second one.
        ASSERT_TRUE(server.commandAndWait("ring bob@example.com Bob B"));
        int32_t invited = -1;
        ASSERT_TRUE(msn.eventually([&] { return (invited = msn.conversation("Bob B")) >= 0; }));
        ASSERT_TRUE(server.waitForLine("RECV SB ANS"));
        ASSERT_TRUE(msn.eventually([&] { return msn.conversationHas(invited, "Users currently in conversation:"); }));
        ASSERT_TRUE(server.commandAndWait("sb-msg bob@example.com from the other side"));
        // Shown with the conversation's blank markers.
        ASSERT_TRUE(msn.eventually([&] { return msn.conversationHas(invited, "<Bob B> from \x06the"); }));
        // Read after the message has appeared in the second window, this shows that it was not
        // also put into the first one.
        EXPECT_FALSE(msn.conversationHas(window, "<Bob B>"));

        // Mail notices reach the console only from the mailbox service.
        ASSERT_TRUE(server.commandAndWait("ns-msg Bob Bob " + kInitialMail));
        ASSERT_TRUE(server.commandAndWait("ns-msg Hotmail Hotmail " + kInitialMail));
        ASSERT_TRUE(msn.eventually(
            [&] { return msn.consoleHas("You have 3 unread messages in your inbox and 1 unread folders."); }));
        EXPECT_EQ(countWith(msn.consoleLines(), "unread messages"), 1u);
        msn.onGui([] { program_fixture::saveScreenSnapshot("msn_console"); });
        HWND shown = msn.talkWindow(window);
        msn.onGui([&] {
            // The two flags make Windows ignore the zeros for position and size, so only the
            // stacking order changes and the conversation is on top when the screen is captured.
            SetWindowPos(shown, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            program_fixture::saveScreenSnapshot("msn_conversation");
        });
    }), 0);
    // Checked once run has returned, so it also covers whatever was sent while the session was
    // ending.
    EXPECT_EQ(server.count("MALFORMED"), 0u);
}

// The second constructor argument of 1 turns reconnecting on. Without it, the missing second
// connection would prove nothing about this kind of sign-off.
TEST(MsnEndToEnd, LeavesForGoodWhenLoggedInElsewhere) {
    MsnProgram msn({}, 1);
    auto& server = msn.server();
    ASSERT_TRUE(server.ready());
    EXPECT_EQ(msn.run([&](HWND) {
        ASSERT_TRUE(msn.signedOn());
        ASSERT_TRUE(server.commandAndWait("ns OUT OTH"));
        ASSERT_TRUE(msn.eventually([&] { return msn.consoleHas("*** Session down"); }));
        EXPECT_TRUE(msn.consoleHas("someone at another computer has logged in with your account."));
        // With reconnects on, a first attempt would go out at once.
        testapi::advanceClock(60 * 1000);
        // The last two arguments are the longest wait in seconds and which occurrence to wait for.
        // The first CONNECT DS belongs to the sign-on, so a second would be a retry; the clock has
        // already moved 60 seconds, well past the 15 second interval.
        EXPECT_FALSE(server.waitForLine("CONNECT DS", 0.5, 2));
        EXPECT_EQ(countWith(msn.consoleLines(), "*** Session down"), 1u) << "announced once, not every cycle";
    }), 0);
}

// Reconnecting is on here too, so what keeps the client quiet is the failed login itself.
TEST(MsnEndToEnd, AWrongPasswordEndsTheSessionWithoutRetrying) {
    MsnProgram msn({{}, "another"}, 1);
    auto& server = msn.server();
    ASSERT_TRUE(server.ready());
    EXPECT_EQ(msn.run([&](HWND) {
        ASSERT_TRUE(server.waitForLine("LOGIN alice@example.com bad-digest"));
        // Both lines are required in one predicate, so the test does not depend on which of them
        // reaches the console first.
        ASSERT_TRUE(msn.eventually([&] {
            return msn.consoleHas("Server Error: Authentication Failed!  Please check your settings and try again.") &&
                   msn.consoleHas("*** Session down");
        }));
        testapi::advanceClock(60 * 1000);
        EXPECT_FALSE(server.waitForLine("CONNECT DS", 0.5, 2));
    }), 0);
}

// Covers two drops in a row: the first is retried at once through the dispatch server, the second
// only after the interval and straight at the notification server.
TEST(MsnEndToEnd, ADroppedConnectionComesBackOnTheSchedule) {
    MsnProgram msn({}, 1);
    auto& server = msn.server();
    ASSERT_TRUE(server.ready());
    EXPECT_EQ(msn.run([&](HWND) {
        ASSERT_TRUE(server.waitForLine("LOGIN alice@example.com ok"));
        ASSERT_TRUE(msn.signedOn());
        // The first attempt goes out at once, through the dispatch server.
        ASSERT_TRUE(server.commandAndWait("drop-ns"));
        // The first login is still in the log, so the second occurrence has to be asked for;
        // waiting for the first would succeed at once without any reconnect.
        ASSERT_TRUE(server.waitForLine("LOGIN alice@example.com ok", 10, 2));
        EXPECT_EQ(server.count("CONNECT DS"), 2u);
        // The console lines went out before the login; they may reach the console after it.
        for (const char* line : {"Reconnecting to MSN as \"alice@example.com\".",
                                 "Will attempt 10 connections with 15 second intervals.",
                                 "Connecting to MSN as \"alice@example.com\", attempt #1."})
            EXPECT_TRUE(msn.eventually([&] { return msn.consoleHas(line); })) << line;
        // Dropped again soon after: the next attempt waits its 15 seconds.
        ASSERT_TRUE(msn.signedOn(2));
        // The second drop comes only after the second sign-on is complete, so it hits an
        // established session and not a login under way.
        ASSERT_TRUE(server.commandAndWait("drop-ns"));
        ASSERT_TRUE(msn.eventually([&] { return countWith(msn.consoleLines(), "Lost connection to server.") == 2; }));
        // Two notification connections exist by now, the sign-on and the first reconnect, so a
        // third would be the early attempt. The test clock stands still during these 0.3 seconds.
        EXPECT_FALSE(server.waitForLine("CONNECT NS", 0.3, 3));
        ASSERT_TRUE(msn.advanceUntil(15 * 1000, [&] { return server.count("LOGIN alice@example.com ok") == 3; }));
        EXPECT_TRUE(msn.eventually([&] { return msn.consoleHas("attempt #2."); }));
        EXPECT_EQ(server.count("CONNECT DS"), 2u) << "the second attempt goes back to the notification server";
    }), 0);
}

// Each switch makes the fake server deviate in one way, and all four are active in the same
// session, so the client has to cope with them together.
TEST(MsnEndToEnd, ReadsTheWaysServersDifferedTolerantly) {
    MsnProgram msn({{"--redirect-with-challenge", "--settings-after-lists", "--extra-fields", "--opaque-session-ids"}});
    auto& server = msn.server();
    ASSERT_TRUE(server.ready());
    ASSERT_TRUE(msn.seed(
        {"list FL bob@example.com Bob", "list RL carol@example.com Carol", "gtc A", "online bob@example.com NLN"}));
    EXPECT_EQ(msn.run([&](HWND) {
        // The first server takes the login itself: no redirect.
        ASSERT_TRUE(server.waitForLine("LOGIN alice@example.com ok"));
        ASSERT_TRUE(msn.signedOn());
        // With no redirect the first connection carries the whole session. That is why the log
        // check for ADD below looks for the DS prefix and not NS.
        EXPECT_EQ(server.count("CONNECT NS"), 0u);
        EXPECT_TRUE(msn.consoleHas("\"Bob\" signed on at"));
        // GTC "A" came after the lists: carol is asked about, not allowed.
        EXPECT_EQ(server.count("RECV DS ADD"), 0u);
        // A notice without a list version.
        ASSERT_TRUE(server.commandAndWait("ns ADD 0 RL erin@example.com Erin%20E"));
        ASSERT_TRUE(msn.eventually(
            [&] { return msn.consoleHas("User erin@example.com (\"Erin E\") has added you as a contact."); }));
        // An invitation whose session id is a word.
        ASSERT_TRUE(server.commandAndWait("ring bob@example.com Bob"));
        ASSERT_TRUE(server.waitForLine("SBLOGIN alice@example.com ok"));
        ASSERT_TRUE(server.commandAndWait("sb-msg bob@example.com word"));
        int32_t window = -1;
        // The && stops before the text check while there is no window, so conversationHas is not
        // called with a negative number. A one-word message also keeps the blank marker out of the
        // expected text.
        ASSERT_TRUE(msn.eventually(
            [&] { return (window = msn.conversation("Bob")) >= 0 && msn.conversationHas(window, "<Bob> word"); }));
        EXPECT_EQ(server.linesWith("RECV SB ANS").size(), 1u);
        // The session id must go back in the answer as the word it was, starting with "sb"; a
        // client that read it as a number would lose it.
        EXPECT_NE(server.linesWith("RECV SB ANS")[0].find(" sb"), std::string::npos);
    }), 0);
    EXPECT_EQ(server.count("MALFORMED"), 0u);
}

TEST(MsnEndToEnd, ShortAndUnknownServerLinesAreReportedNotTrusted) {
    MsnProgram msn;
    auto& server = msn.server();
    ASSERT_TRUE(server.ready());
    EXPECT_EQ(msn.run([&](HWND) {
        ASSERT_TRUE(msn.signedOn());
        // The bad redirect last: it ends the connection.
        for (const char* line : {"XFR 5", "RNG 1", "LST 1 FL 9 1 1", "JOI", "ILN 1 NLN", "QNG 50", "600 12",
                                 "999 13 x<y", "XFR 7 NS nocolon 0"})
            ASSERT_TRUE(server.commandAndWait(std::string("ns ") + line));
        // The eight lines before the bad redirect were sent ahead of it on the same connection.
        // Once the session is down their reports are expected to be there, so the checks below
        // read the console without waiting.
        ASSERT_TRUE(msn.eventually([&] { return msn.consoleHas("*** Session down"); }));
        EXPECT_TRUE(msn.consoleHas("Ignored an incomplete XFR line from the server."));
        EXPECT_TRUE(msn.consoleHas("Ignored an incomplete RNG line from the server."));
        EXPECT_TRUE(msn.consoleHas("Ignored an incomplete LST line from the server."));
        EXPECT_TRUE(msn.consoleHas("unknown notification data packet \"QNG\""));
        EXPECT_TRUE(msn.consoleHas("data: QNG 50"));
        EXPECT_TRUE(msn.consoleHas("Server Error: Server busy."));
        // The server sent x<y and the console text holds x<<y: a doubled < stands for a literal
        // one.
        EXPECT_TRUE(msn.consoleHas("Unknown server error: 999 13 x<<y")) << "server text shown, not taken as markup";
        EXPECT_TRUE(msn.consoleHas("Error: invalid ip in redirect!  No NS, terminating session."));
    }), 0);
}

// The server is held back so that the buddy list can speak first. Bob is on both sides, dave only
// on the server and erin only in the buddy list, which gives one case each of known, imported and
// added.
TEST(MsnEndToEnd, FollowsPresenceAndTheBuddyListsEntries) {
    MsnProgram msn({{"--hold"}});
    auto& server = msn.server();
    ASSERT_TRUE(server.ready());
    ASSERT_TRUE(
        msn.seed({"list FL bob@example.com Bob", "list FL dave@example.com Dave", "online bob@example.com NLN"}));
    EXPECT_EQ(msn.run([&](HWND) {
        // The buddy list announces its MSN entries before the lists arrive.
        msn.announce("1:bob@example.com:Bob", "Bob");
        msn.announce("erin@example.com", "erin@example.com");
        // The client has connected but gets no further until "go", which guarantees that both
        // announcements above come before the lists.
        ASSERT_TRUE(server.waitForLine("RECV DS VER"));
        ASSERT_TRUE(server.commandAndWait("go"));
        ASSERT_TRUE(msn.signedOn());
        EXPECT_EQ(testapi::shownMessageBoxes().size(), 1u) << "dave is imported, bob is known";
        // The buddy list's entries become the forward list, and only they.
        EXPECT_TRUE(server.waitForLine("RECV NS ADD") && server.count("FL erin@example.com erin@example.com") == 1);
        EXPECT_EQ(server.count("RECV NS REM"), 0u);

        // A null line marks a step that has no console line of its own to wait for.
        struct Step {
            const char* command;
            const char* line;
        };
        // Each step starts from the state the one before left: NLN after AWY gives "returned at",
        // but NLN after IDL gives "returned from an idle state at". The new name is sent before
        // that second return, which still prints "Bob"; "New Bob" appears from the sign-off on.
        const Step steps[] = {
            {"online bob@example.com AWY", "\"Bob\" went away at"},
            {"online bob@example.com NLN", "\"Bob\" returned at"},
            {"online bob@example.com IDL", "\"Bob\" went idle at"},
            {"friendly bob@example.com New Bob", nullptr},
            {"online bob@example.com NLN", "\"Bob\" returned from an idle state at"},
            {"offline bob@example.com", "\"New Bob\" signed off at"},
            {"online bob@example.com NLN", "\"New Bob\" signed on at"},
        };
        for (const Step& step : steps) {
            ASSERT_TRUE(server.commandAndWait(step.command));
            if (step.line) { EXPECT_TRUE(msn.eventually([&] { return msn.consoleHas(step.line); })) << step.line; }
        }
        EXPECT_EQ(countWith(msn.consoleLines(), "went away"), 1u) << "idle is not away";
        // "returned from an idle state at" does not contain "returned at", so only the return from
        // away is counted.
        EXPECT_EQ(countWith(msn.consoleLines(), "returned at"), 1u);

        // The buddy list removes an entry: it leaves the server's forward list.
        BuddyEntryRecord removed{"Imported", "Dave", "1:dave@example.com:Dave", MEDIUM_MSN, "Dave"};
        msn.route(CONNECT_ENTRY_REMOVED, &removed);
        EXPECT_TRUE(server.waitForLine("RECV NS REM") && server.count("FL dave@example.com") == 1);
    }), 0);
}

// The log keeps everything from the first switchboard, so from the reopening on the waits ask for
// the second occurrence of the same lines.
TEST(MsnEndToEnd, AConversationComesBackAfterTheLastOneLeft) {
    MsnProgram msn;
    auto& server = msn.server();
    ASSERT_TRUE(server.ready());
    ASSERT_TRUE(msn.seed({"list FL bob@example.com Bob", "online bob@example.com NLN"}));
    EXPECT_EQ(msn.run([&](HWND) {
        ASSERT_TRUE(msn.signedOn());
        OpenConversationRecord open{0, "Bob", MEDIUM_MSN, 0, 1};
        msn.route(CONNECT_OPEN_CONVERSATION, &open);
        int32_t window = -1;
        ASSERT_TRUE(msn.eventually([&] { return (window = msn.conversation("Bob")) >= 0; }));
        msn.typing(window);  // a switchboard is already asked for
        ASSERT_TRUE(server.waitForLine("CAL bob@example.com"));
        // The typing notice above came while the switchboard was still being set up. The count
        // stays at 1 because a pending request must not be repeated.
        EXPECT_EQ(server.count("RECV NS XFR"), 1u);
        ASSERT_TRUE(server.commandAndWait("join bob@example.com Bob"));
        ASSERT_TRUE(server.commandAndWait("bye bob@example.com"));
        ASSERT_TRUE(server.waitForLine("CLOSED SB")) << "the last one gone, the switchboard closes";
        // What is typed now waits for a new switchboard, which typing asks for.
        msn.type(window, "after");
        // The text is shown in the window at once, although no switchboard exists to send it
        // through.
        ASSERT_TRUE(msn.eventually([&] { return msn.conversationHas(window, "<me> after"); }));
        msn.typing(window);
        ASSERT_TRUE(server.waitForLine("RECV NS XFR", 10, 2));
        ASSERT_TRUE(server.waitForLine("CAL bob@example.com", 10, 2));
        ASSERT_TRUE(server.commandAndWait("join bob@example.com Bob"));
        EXPECT_TRUE(server.waitForLine("\\r\\n\\r\\nafter"));
        // The held message must be sent exactly once after the join, not again when the
        // conversation resumes.
        EXPECT_EQ(server.count("\\r\\n\\r\\nafter"), 1u);
        // Closing the window ends its switchboard.
        msn.closeConversation(window);
        EXPECT_TRUE(server.waitForLine("CLOSED SB", 10, 2));
    }), 0);
}

TEST(MsnEndToEnd, SignsOnAndChatsThroughASocks5Proxy) {
    MsnProgram msn({.throughSocks5 = true});
    auto& server = msn.server();
    ASSERT_TRUE(server.ready());
    ASSERT_TRUE(msn.seed({"list FL bob@example.com Bob", "online bob@example.com NLN"}));
    EXPECT_EQ(msn.run([&](HWND) {
        ASSERT_TRUE(msn.signedOn());
        ASSERT_TRUE(server.commandAndWait("ring bob@example.com Bob"));
        ASSERT_TRUE(server.waitForLine("SBLOGIN alice@example.com ok"));
        // Each of the three connections has to pass through the proxy. The switchboard login was
        // awaited first, so the last of them is already in the log.
        EXPECT_EQ(server.linesWith("SOCKS5 connect 127.0.0.1:").size(), 3u) << "dispatch, notification, switchboard";
        EXPECT_EQ(server.count("SOCKS5 bad"), 0u);
    }), 0);
}

// Nothing accepts connections here, so every attempt fails. The opening connect plus nine numbered
// attempts make ten failures, which is where the limit of 10 is reached.
TEST(MsnEndToEnd, GivesUpAfterNineAttemptsFifteenSecondsApart) {
    MsnProgram msn({.nobodyListening = true}, 1);
    EXPECT_EQ(msn.run([&](HWND) {
        ASSERT_TRUE(msn.eventually([&] { return msn.consoleHas("attempt #1."); }));
        EXPECT_TRUE(msn.consoleHas("Will attempt 10 connections with 15 second intervals."));
        for (int attempt = 2; attempt <= 9; ++attempt) {
            // The closing full stop matters: without it "attempt #1" would also match "attempt
            // #10".
            std::string line = "attempt #" + std::to_string(attempt) + ".";
            // The first connect and every attempt before this one failed, and
            // the session went down: the next attempt is prepared.
            ASSERT_TRUE(msn.eventually(
                [&] { return countWith(msn.consoleLines(), "*** Session down") == static_cast<size_t>(attempt); }));
            // Fourteen seconds must not be enough and one more must be, which brackets the
            // interval at 15. Before attempt 2, for example, the console shows two "Session down"
            // lines: the opening connect and attempt 1.
            testapi::advanceClock(14 * 1000);
            EXPECT_FALSE(msn.eventually([&] { return msn.consoleHas(line); }, 0.05)) << "not before 15 seconds";
            ASSERT_TRUE(msn.advanceUntil(1000, [&] { return msn.consoleHas(line); })) << line;
        }
        // Nine attempts and the opening connect have now failed, hence 10. One more interval then
        // brings the closing notice in place of a tenth attempt.
        ASSERT_TRUE(msn.eventually([&] { return countWith(msn.consoleLines(), "*** Session down") == 10; }));
        ASSERT_TRUE(msn.advanceUntil(15 * 1000, [&] {
            return msn.consoleHas("Reached maximum reconnect attempts (10) for session \"alice@example.com\", aborting.");
        }));
        EXPECT_FALSE(msn.consoleHas("attempt #10."));
        EXPECT_EQ(countWith(msn.consoleLines(), "Reconnecting to MSN as"), 1u);
    }), 0);
}

// The limit is 1800 seconds since the last message. "one" is sent at 1000, so at 2000 only 1000
// have counted and the user is still active; 800 more reach the limit.
TEST(MsnEndToEnd, MarksTheUserIdleAfterHalfAnHourUntilTheNextMessage) {
    MsnProgram msn;
    auto& server = msn.server();
    ASSERT_TRUE(server.ready());
    ASSERT_TRUE(msn.seed({"list FL bob@example.com Bob", "online bob@example.com NLN"}));
    EXPECT_EQ(msn.run([&](HWND) {
        ASSERT_TRUE(msn.signedOn());
        ASSERT_TRUE(server.commandAndWait("ring bob@example.com Bob"));
        int32_t window = -1;
        ASSERT_TRUE(msn.eventually([&] { return (window = msn.conversation("Bob")) >= 0; }));
        ASSERT_TRUE(server.waitForLine("SBLOGIN alice@example.com ok"));
        // Chatting keeps the user active.
        testapi::advanceClock(1000 * 1000);
        msn.type(window, "one");
        // The message must have gone out before the clock moves again, or the idle time would not
        // be measured from second 1000.
        ASSERT_TRUE(server.waitForLine("\\r\\n\\r\\none"));
        testapi::advanceClock(1000 * 1000);
        EXPECT_FALSE(server.waitForLine("IDL", 0.3));
        ASSERT_TRUE(msn.advanceUntil(800 * 1000, [&] { return server.count(" IDL") > 0; }));
        ASSERT_TRUE(msn.eventually([&] { return msn.consoleHas("You have been marked as being idle."); }));
        EXPECT_FALSE(msn.consoleHas("You have been marked as being away.")) << "the idle answer is not away";
        msn.type(window, "back");
        ASSERT_TRUE(server.waitForLine("\\r\\n\\r\\nback"));
        // The third status change is the one wanted: sign-on sent the first and going idle the
        // second.
        ASSERT_TRUE(server.waitForLine("RECV NS CHG", 10, 3));
        std::vector<std::string> changes = server.linesWith("RECV NS CHG");
        // This has to be an ASSERT, since changes[2] below is valid only if there are three
        // entries.
        ASSERT_EQ(changes.size(), 3u);
        EXPECT_TRUE(changes[2].ends_with(" NLN")) << "online again before the message: " << changes[2];
    }), 0);
}
