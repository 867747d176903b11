// End to end on loopback: AIM and ICQ accounts sign on against the scripted
// fake server through the network thread, follow presence, read the
// server-side list, refuse a bad login for good and reconnect on schedule.
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "fake_server.h"
#include "handlers.h"
#include "network_thread.h"
#include "refusing_port.h"
#include <chrono>
#include "testapi/clock.h"

using namespace oscar;
using namespace oscar::testing;

namespace {

// The SNACs the server received on one connection, as "family,subtype".
std::vector<std::string> snacsReceived(FakeOscarServer& server, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : server.lines()) {
        // Searching backwards from position 0 can match only at the start, so this is a
        // starts-with test.
        if (line.rfind(prefix, 0) != 0) continue;
        size_t at = line.find(" snac=");
        if (at == std::string::npos) continue;
        // Skips the six characters of " snac=" and takes what follows up to the next space, so "
        // snac=1,17 body=" gives "1,17". With no space after it the length is still huge and
        // substr stops at the end of the line.
        out.push_back(line.substr(at + 6, line.find(' ', at + 6) - at - 6));
    }
    return out;
}

}  // namespace

class EndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // Each account is given as name:password, and the tests sign on with the same pairs.
        m_server = std::make_unique<FakeOscarServer>(std::vector<std::string>{
            "--account", "me:secret", "--account", "1000:icqpass"});
        ASSERT_TRUE(m_server->ready());
        // The settings are filled before the core and its network thread exist, so nothing reads
        // them at the same time. Later changes in the tests have to reckon with the running
        // thread.
        m_settings.prefs.setPrefText(SERVER, std::string("127.0.0.1"));
        m_settings.prefs.setPrefText(PORT, std::to_string(m_server->authPort()));
        // Reconnecting is off by default here; a test that is about it switches it on before
        // signing on.
        m_settings.prefs.setPrefInt(AUTO_RECONNECT, 0);
        m_settings.prefs.setPrefInt(IM_BUDDY_STATUS, 1);
        m_settings.prefs.setPrefInt(IDLE_TIME, 15);
        m_core = std::make_unique<OscarCore>(m_settings, &m_sink, 2);
        // The guard is a temporary that lives until the end of the statement, so the lock covers
        // the whole call. The fourth argument, such as "1:pal:Pal", comes back as the first text
        // of the buddy events.
        m_core->addKnownBuddy(OscarCore::Guard(*m_core), "pal", "Pal", "1:pal:Pal", MEDIUM_AIM);
        m_core->addKnownBuddy(OscarCore::Guard(*m_core), "1001", "Friend", "1:1001:Friend", MEDIUM_ICQ);
        m_thread = std::make_unique<NetworkThread>(*m_core);
        ASSERT_TRUE(m_thread->start());
    }
    void TearDown() override {
        if (HasFailure()) {  // what both sides saw, for the failure's report
            for (const std::string& line : m_sink.lines()) printf("console: %s\n", line.c_str());
            for (const std::string& line : m_server->lines()) printf("server: %.200s\n", line.c_str());
        }
        testapi::useRealClock();
        // The thread was built on the core, so it goes first, then the core, then the server they
        // talk to.
        m_thread.reset();
        m_core.reset();
        m_server.reset();
    }
    // Counts the matching lines since the sink was last cleared, not since this call. A test that
    // waits for a second sign-on therefore asks for 2 occurrences, as the first one's line still
    // counts.
    bool waitForLine(const std::string& part, size_t occurrences = 1, double seconds = 10) {
        return m_sink.waitFor([&] { return m_sink.countLines(part) >= occurrences; }, seconds, m_tick);
    }
    bool signOnAim() {
        // A session that was not created fails at once instead of running into the timeout.
        if (!m_core->createSession(OscarCore::Guard(*m_core), "me", "secret", "Tessivar User")) return false;
        return waitForLine("You have successfully connected to the AOL Instant Messenger service.");
    }

    std::unique_ptr<FakeOscarServer> m_server;
    OscarSettings m_settings;
    RecordingSink m_sink;
    std::unique_ptr<OscarCore> m_core;
    std::unique_ptr<NetworkThread> m_thread;
    // Handed to each waitForLine and empty unless a test sets it. Two tests use it to move the
    // virtual clock while they wait.
    std::function<void()> m_tick;
};

TEST_F(EndToEnd, AimAndIcqSignOnAndFollowPresence) {
    ASSERT_TRUE(m_core->createSession(OscarCore::Guard(*m_core), "1000", "icqpass", "Tessivar User"));
    ASSERT_TRUE(signOnAim());
    ASSERT_TRUE(waitForLine("You have successfully connected to ICQ."));
    EXPECT_TRUE(m_server->waitForLine("LOGIN me ok"));  // the digest checked out
    EXPECT_TRUE(m_server->waitForLine("LOGIN 1000 ok"));  // so did the roasted password
    EXPECT_EQ(m_server->count("SEQ-ERROR"), 0u);
    // The server logs on its own time, so the console's success line does not prove that all 20
    // SNACs are in. This waits for the 20 lines that the list below compares. The server's
    // waitForLine takes seconds before the count, the reverse of the fixture's.
    ASSERT_TRUE(m_server->waitForLine("RECV bos me ch=2 seq", 10, 20));
    // The comparison holds the order and the repeats as well as the set, so a SNAC moved within
    // the sign-on fails here even when the sign-on itself still works.
    EXPECT_EQ(snacsReceived(*m_server, "RECV bos me "),
              (std::vector<std::string>{"1,17", "1,6",  "1,8",  "1,14", "1,e",  "13,2", "13,5", "2,2",
                                        "3,2",  "4,4",  "4,2",  "9,2",  "1,4",  "1,4",  "1,4",  "13,7",
                                        "3,4",  "2,4",  "9,7",  "1,2"}));
    // The offline messages asked for, and deleted once their end came.
    ASSERT_TRUE(m_server->waitForLine("ICQ 1000 offline-delete seq=7"));
    auto icq = snacsReceived(*m_server, "RECV bos 1000 ");
    // Stepping back six entries needs at least six in the vector; the wait for the delete line
    // comes first so that the log has grown that far.
    EXPECT_EQ(std::vector<std::string>(icq.end() - 6, icq.end()),
              (std::vector<std::string>{"3,4", "2,4", "9,7", "1,2", "15,2", "15,2"}));

    m_server->command("arrive me pal");
    m_server->command("arrive 1000 1001 away");
    // The two arrivals come over separate connections, so only their number is waited for, not
    // their order.
    ASSERT_TRUE(m_sink.waitFor([&] { return m_sink.of("buddy", BUDDY_SIGNED_ON).size() == 2; }));
    ASSERT_TRUE(waitForLine("\"Pal\" signed on at "));
    m_server->command("depart me pal");
    ASSERT_TRUE(m_sink.waitFor([&] { return m_sink.of("buddy", BUDDY_SIGNED_OFF).size() == 1; }));
    EXPECT_TRUE(waitForLine("\"Pal\" signed off at "));
    EXPECT_TRUE(waitForLine("\"Friend\" signed on at "));

    Session* aim = m_core->findSessionByName(OscarCore::Guard(*m_core), "me");
    std::vector<std::vector<std::string>> labels;
    for (const Routed& routed : m_sink.of("buddy", BUDDY_SIGNED_ON)) labels.push_back(routed.texts);
    EXPECT_EQ(labels.size(), 2u);
    auto off = m_sink.of("buddy", BUDDY_SIGNED_OFF)[0];
    // The values are the session's cid, the medium, the event and 0; the texts are the string
    // given to addKnownBuddy and a label of medium and account.
    EXPECT_EQ(off.values, (std::vector<int64_t>{aim->cid, MEDIUM_AIM, BUDDY_SIGNED_OFF, 0}));
    EXPECT_EQ(off.texts, (std::vector<std::string>{"1:pal:Pal", "AIM - me"}));
    bool icqArrival = false;
    // The ICQ arrival may be the first or the second event, so both are searched for its exact
    // pair of texts.
    for (const auto& texts : labels) icqArrival |= texts == std::vector<std::string>{"1:1001:Friend", "ICQ - 1000"};
    EXPECT_TRUE(icqArrival);
    // "1001" arrived already away, which gives an away event besides its signed-on event; "pal"
    // gives none.
    EXPECT_EQ(m_sink.of("buddy", BUDDY_AWAY).size(), 1u);
}

TEST_F(EndToEnd, AServerSideRosterCreatesKnownBuddies) {
    // Configured before the sign-on, since the list is read while signing on. It holds two groups
    // with three buddies, hence the three new entries awaited below.
    ASSERT_TRUE(m_server->configure("roster me split Friends=alice,bob Work=carol"));
    ASSERT_TRUE(signOnAim());
    ASSERT_TRUE(m_sink.waitFor([&] { return m_sink.of("buddy", BUDDY_NEW_ENTRY).size() == 3; }));
    ASSERT_TRUE(m_server->waitForLine("snac=13,7"));
    EXPECT_EQ(m_server->count("snac=13,7"), 1u);
    std::vector<std::string> groups;
    // Joins the group name, texts[0], with the buddy's own string, texts[2], so one comparison
    // checks grouping, naming and order together.
    for (const Routed& routed : m_sink.of("buddy", BUDDY_NEW_ENTRY)) groups.push_back(routed.texts[0] + "/" + routed.texts[2]);
    EXPECT_EQ(groups, (std::vector<std::string>{"Friends/1:alice:alice", "Friends/1:bob:bob", "Work/1:carol:carol"}));
    EXPECT_NE(m_core->findKnownBuddy(OscarCore::Guard(*m_core), "carol"), nullptr);
    EXPECT_EQ(m_sink.of("connect", CONNECT_SELF_EVENT).size(), 1u);  // one notice box
    // The fixture never added "carol", so a signed-on event for her shows that a buddy made from
    // the server's list is matched to presence like the others.
    m_server->command("arrive me carol");
    EXPECT_TRUE(m_sink.waitFor([&] { return m_sink.of("buddy", BUDDY_SIGNED_ON).size() == 1; }));
}

TEST_F(EndToEnd, AServerNameThatDoesNotResolveFallsBackToTheFallbackServer) {
    m_settings.prefs.setPrefText(SERVER, std::string(""));
    // Only the host is replaced; the port from SetUp stays, so the sign-on can still reach the
    // fake server.
    m_settings.fallbackServer = "127.0.0.1";
    ASSERT_TRUE(signOnAim());
    EXPECT_TRUE(m_sink.hasLine("Failure resolving \"\"!  Attempting to connect to a known server..."));
}

TEST_F(EndToEnd, ASocks5ProxyCarriesLoginAndBos) {
    {
        // All proxy settings are in place before the session is created, so its first connection
        // already goes through the proxy.
        OscarCore::Guard guard(*m_core);
        m_settings.prefs.setPrefInt(SOCKS_USE, 1);
    }
    {
        OscarCore::Guard guard(*m_core);
        m_settings.prefs.setPrefInt(SOCKS5_USE, 1);
    }
    m_settings.prefs.setPrefInt(SOCKS4_USE, 1);  // SOCKS5 wins
    {
        OscarCore::Guard guard(*m_core);
        m_settings.prefs.setPrefText(SOCKS_SERVER, std::string("127.0.0.1"));
    }
    {
        OscarCore::Guard guard(*m_core);
        m_settings.prefs.setPrefText(SOCKSPORT, std::to_string(m_server->socks5Port()));
    }
    ASSERT_TRUE(signOnAim());
    EXPECT_TRUE(m_server->waitForLine("SOCKS5 05010001", 10, 2));  // the login and the BOS connection
    EXPECT_TRUE(m_server->waitForLine("CONNECT socks5", 10, 2));
    // The waits above are content with two or more; this rules out a third connection through the
    // proxy.
    EXPECT_EQ(m_server->count("CONNECT socks5"), 2u);
    // The line goes on with a port that differs from run to run, so the text stops at the colon.
    EXPECT_TRUE(m_sink.hasLine("SOCKS session successful, your address will be: 127.0.0.1:"));
}

TEST_F(EndToEnd, AnAuthorisationErrorEndsTheSessionWithoutReconnect) {
    {
        OscarCore::Guard guard(*m_core);
        // With reconnecting on, a missing retry can only come from how the error is handled, not
        // from the preference.
        m_settings.prefs.setPrefInt(AUTO_RECONNECT, 1);
    }
    ASSERT_TRUE(m_server->configure("auth-error me 0x18 http://127.0.0.1/toosoon"));
    ASSERT_TRUE(m_core->createSession(OscarCore::Guard(*m_core), "me", "secret", "Tessivar User"));
    ASSERT_TRUE(waitForLine("Error logging into AIM: You are attempting to sign on again too soon."));
    ASSERT_TRUE(m_sink.waitFor([&] { return m_sink.of("talk", TALK_SESSION_DOWN).size() == 1; }));
    // That nothing happens cannot be waited for, so the loop gets a second in which a repeated
    // announcement or a retry would show.
    Sleep(1000);
    EXPECT_EQ(m_sink.of("talk", TALK_SESSION_DOWN).size(), 1u);  // announced once, not every cycle
    EXPECT_FALSE(m_sink.hasLine("Reconnecting"));
    // One connection to the login server in all: the refused login was not tried again.
    EXPECT_EQ(m_server->count("CONNECT auth"), 1u);
}

TEST_F(EndToEnd, AForcedSignOffIsNeverReconnected) {
    {
        OscarCore::Guard guard(*m_core);
        m_settings.prefs.setPrefInt(AUTO_RECONNECT, 1);
    }
    ASSERT_TRUE(signOnAim());
    // The page's address travels with the sign-off and has to come back in the console's "See"
    // line.
    m_server->command(std::string("signoff me ") + kNewLoginErrorPage);
    ASSERT_TRUE(waitForLine("Someone else has logged onto your AIM account from another computer."));
    EXPECT_TRUE(waitForLine(std::string("See ") + kNewLoginErrorPage + " for more details."));
    ASSERT_TRUE(m_sink.waitFor([&] { return m_sink.of("talk", TALK_SESSION_DOWN).size() == 1; }));
    Sleep(500);
    // The same preference makes a plainly dropped connection print this line, so its absence is
    // due to the forced sign-off.
    EXPECT_FALSE(m_sink.hasLine("Reconnecting"));
}

TEST_F(EndToEnd, ABadStartByteDropsTheConnection) {
    {
        OscarCore::Guard guard(*m_core);
        m_settings.prefs.setPrefInt(AUTO_RECONNECT, 1);
    }
    ASSERT_TRUE(signOnAim());
    // Six bytes, the size of a FLAP header, but starting with 2b where a frame starts with 2a. The
    // header is refused by its first byte, which the console line then quotes.
    m_server->command("raw me 2b0200000000");
    ASSERT_TRUE(waitForLine("tessivar-AIM: fatal error (command start 2b?)\n"));
    // Unlike a login error or a forced sign-off, a broken stream is worth another try, and the
    // first attempt brings the session back.
    EXPECT_TRUE(waitForLine("Connecting to AIM as \"me\", attempt #1."));
    EXPECT_TRUE(waitForLine("You have successfully connected to the AOL Instant Messenger service.", 2));
}

TEST_F(EndToEnd, ADroppedConnectionReconnectsOnTheSchedule) {
    {
        OscarCore::Guard guard(*m_core);
        m_settings.prefs.setPrefInt(AUTO_RECONNECT, 1);
    }
    ASSERT_TRUE(signOnAim());
    m_server->command("arrive me pal");
    ASSERT_TRUE(m_sink.waitFor([&] { return m_sink.of("buddy", BUDDY_SIGNED_ON).size() == 1; }));

    m_server->command("drop me");
    // The number after "Error Code " is left out of the match, since it depends on how the socket
    // reports the drop.
    ASSERT_TRUE(waitForLine("Fatal error (couldn't receive flap): Error Code "));
    ASSERT_TRUE(waitForLine("Reconnecting to AIM as \"me\"."));
    EXPECT_TRUE(waitForLine("Will attempt 10 connections with 15 second intervals."));
    EXPECT_TRUE(waitForLine("Connecting to AIM as \"me\", attempt #1."));
    ASSERT_TRUE(waitForLine("You have successfully connected to the AOL Instant Messenger service.", 2));
    // The drop itself signs off the buddy who was on; the server never sent a departure.
    EXPECT_EQ(m_sink.of("buddy", BUDDY_SIGNED_OFF).size(), 1u);
    EXPECT_TRUE(m_server->waitForLine("BOSLOGIN me", 10, 2));

    // Now the login server is gone: the attempts run out on the schedule.
    RefusingPort deadPort;
    // The virtual clock starts at the present time, so stamps the core has already taken from the
    // real clock still compare correctly with it.
    testapi::useVirtualClock(0, tvTime(nullptr));
    testapi::advanceClock(60 * 1000);  // a minute signed on: the count starts again
    {
        OscarCore::Guard guard(*m_core);
        // Changed while the connection is still up, and before the drop: a reconnect that began
        // earlier could still find the live login server.
        m_settings.prefs.setPrefText(PORT, std::to_string(deadPort.port()));
    }
    // Without this the "Reconnecting" and "attempt #" lines of the first drop would satisfy the
    // waits and be counted among the attempts below.
    m_sink.clear();
    m_server->command("drop me");
    ASSERT_TRUE(waitForLine("Reconnecting to AIM as \"me\"."));
    // Each tick of the wait adds half a second. The eight gaps of 15 seconds between nine attempts
    // come to 120 virtual seconds, or 240 ticks, instead of two real minutes.
    m_tick = [] { testapi::advanceClock(500); };
    ASSERT_TRUE(waitForLine("Reached maximum reconnect attempts (10) for session \"me\", aborting.", 1, 30));
    std::vector<time_t> attempts;
    for (const Routed& routed : m_sink.all())
        if (routed.event == TALK_TEXT_LINE && routed.texts[1].rfind("Connecting to AIM as \"me\", attempt #", 0) == 0)
            attempts.push_back(routed.at);
    // Nine, though the limit is 10: attempts #1 to #9 are made, and reaching ten ends the session
    // instead of connecting once more.
    ASSERT_EQ(attempts.size(), 9u);
    // Starts at the second attempt, as the first has none before it. The gap may be longer than 15
    // seconds because the clock moves in steps while the network thread runs on its own.
    for (size_t i = 1; i < attempts.size(); ++i) EXPECT_GE(attempts[i] - attempts[i - 1], 15) << i;
    EXPECT_TRUE(m_sink.hasLine("attempt #9."));
}

TEST_F(EndToEnd, ATenThousandBuddyListInManyStampedRepliesIsKeptWholeAndSentBackInFramesThatFit) {
    ASSERT_TRUE(m_server->configure("roster-many me Buddies 10000"));
    ASSERT_TRUE(signOnAim());
    ASSERT_TRUE(m_sink.waitFor([&] { return m_sink.of("buddy", BUDDY_NEW_ENTRY).size() == 10000; }, 20));
    ASSERT_TRUE(m_server->waitForLine("BUDDYLIST me total=10001", 20));  // "pal" and the 10,000
    EXPECT_EQ(m_server->count("snac=13,7"), 1u);  // activated once, after the last reply
    // The last name of the list, so the end of the last reply was taken in too, and under the
    // right medium.
    EXPECT_EQ(m_core->findKnownBuddy(OscarCore::Guard(*m_core), "buddy10000")->medium, MEDIUM_AIM);
    size_t adds = 0;
    for (const std::string& line : m_server->lines()) {
        // The space after the number keeps longer subtypes that also begin with 4 from matching.
        if (line.find("snac=3,4 ") == std::string::npos) continue;
        ++adds;
        // The body is the last field of the line and in hex, two digits a byte. What follows the
        // five characters of "body=" is halved: "body=0370616c" has 8 digits, so 4 bytes.
        EXPECT_LE((line.size() - line.find("body=") - 5) / 2, kBuddyListChunk);
    }
    // More than ten frames prove that the list was really split, so the size check above did not
    // pass for want of data.
    EXPECT_GT(adds, 10u);
    EXPECT_EQ(m_server->count("FRAME-TOO-LONG"), 0u);
    EXPECT_EQ(m_server->count("SEQ-ERROR"), 0u);
    Session* session = m_core->findSessionByName(OscarCore::Guard(*m_core), "me");
    // 10,000 buddies, one group and the root make 10,002. "pal" is missing from this sum because
    // he is known only locally, though he is part of the 10,001 sent to the server.
    EXPECT_EQ(session->profile->ssiCount, 10002);  // every reply's items: the buddies, their group and the root
}

TEST_F(EndToEnd, ARefusedServiceIsNamedByTheRequestItAnswers) {
    ASSERT_TRUE(m_server->configure("refuse-services me"));
    ASSERT_TRUE(signOnAim());
    // The session has several service requests open during sign-on, so each refusal must be traced
    // to its own request to name the right service.
    ASSERT_TRUE(waitForLine("General error when attempting service redirection on service 0x0f."));
    EXPECT_TRUE(waitForLine("General error when attempting service redirection on service 0x05."));
    EXPECT_TRUE(waitForLine("General error when attempting service redirection on service 0x18."));
    EXPECT_TRUE(waitForLine("Directory server may be down."));
    EXPECT_TRUE(m_sink.hasLine("Advertisement server may be down."));
    EXPECT_FALSE(m_sink.hasLine("on service 0x04."));  // the error code is no family
}

TEST_F(EndToEnd, AServerDroppingEveryConnectionAfterSignOnGetsTheSpacingAndTheCap) {
    {
        OscarCore::Guard guard(*m_core);
        m_settings.prefs.setPrefInt(AUTO_RECONNECT, 1);
    }
    ASSERT_TRUE(m_server->configure("drop-after-signon me"));
    // Virtual from before the sign-on, so the stamps the session takes are all on the one clock.
    testapi::useVirtualClock(0, 1000000000);
    // The clock moves only while the session waits for its next attempt, so a
    // sign-on takes no time on it, however slow the machine.
    auto drops = [&] { return m_sink.countLines("Fatal error (couldn't receive flap)"); };
    auto attempts = [&] { return m_sink.countLines("Connecting to AIM as \"me\", attempt #"); };
    m_tick = [&] {
        // A drop with no attempt yet means the session is waiting. After the first drop the counts
        // are 1 and 0 and the clock runs; "attempt #1" makes them equal and stops it until the
        // next drop.
        if (attempts() < drops()) testapi::advanceClock(1000);
    };
    ASSERT_TRUE(signOnAim());
    // Each attempt here gets as far as a full sign-on, yet the limit is still reached: a sign-on
    // that is dropped at once does not start the count again.
    ASSERT_TRUE(waitForLine("Reached maximum reconnect attempts (10) for session \"me\", aborting.", 1, 60));
    std::vector<time_t> tried;
    for (const Routed& routed : m_sink.all())
        if (routed.event == TALK_TEXT_LINE && routed.texts[1].rfind("Connecting to AIM as \"me\", attempt #", 0) == 0)
            tried.push_back(routed.at);
    ASSERT_EQ(tried.size(), 9u);
    for (size_t i = 1; i < tried.size(); ++i) EXPECT_GE(tried[i] - tried[i - 1], 15) << i;
    EXPECT_EQ(m_sink.countLines("Reconnecting to AIM as \"me\"."), 1u);  // one count, not a fresh one per drop
    // The first sign-on, which is no numbered attempt, and the nine attempts after it.
    EXPECT_EQ(m_server->count("BOSLOGIN me"), 10u);
}

TEST_F(EndToEnd, TheGuiThreadIsNotHeldWhileAPeerStopsReadingWithItsSocketFull) {
    {
        // One guard over the whole loop keeps the network thread out until the list is complete,
        // and is itself passed to each call.
        OscarCore::Guard guard(*m_core);
        for (int i = 0; i < 20000; ++i) {
            // Twelve letters and up to five digits each, some 329,000 bytes of names in all, to
            // outgrow what the sockets take once the peer stops reading.
            std::string name = "waitingbuddy" + std::to_string(i);
            m_core->addKnownBuddy(guard, name, name, "1:" + name + ":" + name, MEDIUM_AIM);
        }
    }
    ASSERT_TRUE(m_server->configure("stall me"));
    ASSERT_TRUE(signOnAim());
    ASSERT_TRUE(m_server->waitForLine("STALLED bos me"));
    // What every call from the GUI thread does first. Sending while holding
    // the lock would keep it here until a send timeout of many seconds.
    for (int call = 0; call < 5; ++call) {
        // The time is taken before the guard, so waiting for the lock is what gets measured; the
        // lookup is only a token use of it.
        auto started = std::chrono::steady_clock::now();
        {
            OscarCore::Guard guard(*m_core);
            EXPECT_NE(m_core->findSessionByName(guard, "me"), nullptr);
        }
        // Two seconds leave room for a slow machine and are still well short of a send timeout.
        // Five rounds make it less likely that each one falls between two sends.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    }
    Session* session;
    {
        OscarCore::Guard guard(*m_core);
        session = m_core->findSessionByName(guard, "me");
        // Read under the same guard as the lookup, since the network thread changes the queue.
        // Bytes still queued show that the stall was real and the quick locks above were not due
        // to an idle connection.
        EXPECT_GT(m_core->findConnection(*session, KIND_BOS)->net.queuedBytes(), 0u);  // the rest waits its turn
    }
}
