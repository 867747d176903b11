// Messaging end to end on loopback: accounts signed on through the network
// thread against the fake server exchange messages, and searches, details
// and a password change go through the service connections the server
// redirects to.
#include <gtest/gtest.h>

#include "conversations.h"
#include "connect_events.h"
#include "fake_server.h"
#include "messaging_fixture.h"
#include "network_thread.h"
#include "testapi/user.h"

using namespace oscar;
using namespace oscar::testing;

// Runs the real network thread against the fake server, with a RecordingSink in place of the
// program's windows. The core works on m_settings and m_sink and the thread on the core, so those
// members must outlive them; tests share the core with the thread and take its guard when touching
// sessions or dialogs.
class MessagingEndToEnd : public ::testing::Test {
protected:
    // The order matters: the server must be up before its port can go into the settings, the core
    // is built on those settings, and the thread starts last.
    void SetUp() override {
        m_server = std::make_unique<FakeOscarServer>(std::vector<std::string>{
            "--account", "me:secret", "--account", "you:other", "--account", "1000:icqpass"});
        ASSERT_TRUE(m_server->ready());
        m_settings.prefs.setPrefText(SERVER, std::string("127.0.0.1"));
        m_settings.prefs.setPrefText(PORT, std::to_string(m_server->authPort()));
        // Without this a lost connection could be retried in the middle of a test and add lines
        // that the checks count.
        m_settings.prefs.setPrefInt(AUTO_RECONNECT, 0);
        m_settings.prefs.setPrefInt(IDLE_TIME, 15);
        m_core = std::make_unique<OscarCore>(m_settings, &m_sink, 2);
        m_thread = std::make_unique<NetworkThread>(*m_core);
        ASSERT_TRUE(m_thread->start());
    }
    void TearDown() override {
        // The logs have to be printed first, because the server is gone after the resets below.
        if (HasFailure()) {
            for (const std::string& line : m_sink.lines()) printf("console: %s\n", line.c_str());
            for (const std::string& line : m_server->lines()) printf("server: %.200s\n", line.c_str());
        }
        // A test's callback refers to its local dialogs, which no longer exist here. It is removed
        // while the network thread still runs and could deliver to it.
        m_sink.onDelivery(nullptr);
        // The thread uses the core, so it goes first; the server goes last, so that the core's
        // connections still have their peer while they close.
        m_thread.reset();
        m_core.reset();
        m_server.reset();
    }
    // Fills of the test's own dialogs are sent to this thread: it pumps.
    bool waitFor(const std::function<bool()>& done) {
        // A message sent from another thread to a window waits until the owning thread handles
        // messages. Without the pump the network thread would hang while filling a list.
        return m_sink.waitFor(done, 10, [] { testapi::pumpMessages(); });
    }
    Session* signOn(const char* login, const char* password, const char* success) {
        // The sink keeps the lines of earlier sign-ons. When "you" follows "me", the count is
        // already 1 and must reach 2, so the older line is not taken for the new success.
        size_t before = m_sink.countLines(success);
        // The guard is a temporary that ends with this statement. Held through the wait below, it
        // would keep the network thread from completing the sign-on.
        Session* session = m_core->createSession(OscarCore::Guard(*m_core), login, password, "Tessivar User");
        if (!session || !waitFor([&] { return m_sink.countLines(success) > before; })) return nullptr;
        return session;
    }
    Session* signOnAim(const char* login, const char* password) {
        return signOn(login, password, "You have successfully connected to the AOL Instant Messenger service.");
    }
    // The first value of a routed message is the cid of the receiving session, which separates the
    // two accounts in one sink.
    std::vector<Routed> messagesTo(int32_t cid) {
        std::vector<Routed> out;
        for (const Routed& routed : m_sink.of("talk", TALK_INCOMING_MESSAGE))
            if (routed.values[0] == cid) out.push_back(routed);
        return out;
    }
    // Stands in for the talk window by passing the typed line straight to the handler. Callers
    // hold no guard at this point.
    void type(Session* session, const char* window, const char* text) {
        MessageRecord record{session->cid, window, text, session->medium(), nullptr, -1, 0};
        onTypedMessage(*m_core, record);
    }

    std::unique_ptr<FakeOscarServer> m_server;
    OscarSettings m_settings;
    RecordingSink m_sink;
    std::unique_ptr<OscarCore> m_core;
    std::unique_ptr<NetworkThread> m_thread;
};

// Each line is sent only after the one before has arrived, so the counts of exactly one message
// hold.
TEST_F(MessagingEndToEnd, TwoAccountsTalkThroughTheServer) {
    Session* me = signOnAim("me", "secret");
    Session* you = signOnAim("you", "other");
    ASSERT_TRUE(me && you);
    {
        OscarCore::Guard guard(*m_core);
        // The window is named "You" while the screen name is "you". Replies are later expected
        // under "You", which shows that an incoming message finds this conversation.
        ensureConversation(*m_core, *me, "You", "you");
    }
    type(me, "You", "hello you");
    ASSERT_TRUE(waitFor([&] { return messagesTo(you->cid).size() == 1; }));
    EXPECT_EQ(messagesTo(you->cid)[0].texts[0], "me");
    EXPECT_EQ(messagesTo(you->cid)[0].texts[1], "hello \x06you");
    type(you, "me", "hi there");
    ASSERT_TRUE(waitFor([&] { return messagesTo(me->cid).size() == 1; }));
    EXPECT_EQ(messagesTo(me->cid)[0].texts[0], "You");
    EXPECT_EQ(messagesTo(me->cid)[0].texts[1], "hi \x06there");
    // The command is taken off before sending and the line arrives as an action, so only "waves"
    // is left as its text.
    type(me, "You", "/me waves");
    ASSERT_TRUE(waitFor([&] { return m_sink.of("talk", TALK_INCOMING_ACTION).size() == 1; }));
    EXPECT_EQ(m_sink.of("talk", TALK_INCOMING_ACTION)[0].texts[1], "waves");
    EXPECT_TRUE(m_server->waitForLine("IM me -> you normal text=hello you"));
    EXPECT_EQ(m_server->count("SEQ-ERROR"), 0u);
}

// The stored message has to reach the sink with its date, and the client must ask the server to
// delete its copy, or it would come again at the next sign-on.
TEST_F(MessagingEndToEnd, OfflineIcqMessagesAreShownAtSignOnAndDeleted) {
    ASSERT_TRUE(m_server->configure("offline 1000 1001 2001 2 3 9 5 1 while you were out"));
    ASSERT_TRUE(signOn("1000", "icqpass", "You have successfully connected to ICQ."));
    ASSERT_TRUE(m_server->waitForLine("ICQ 1000 offline-delete seq=7"));
    ASSERT_TRUE(waitFor([&] { return m_sink.of("talk", TALK_INCOMING_MESSAGE).size() == 1; }));
    EXPECT_EQ(m_sink.of("talk", TALK_INCOMING_MESSAGE)[0].texts[1],
              "while you were out [\x03" "4Offline Message (2/3/2001 [9:5])\x03" "1]");
}

TEST_F(MessagingEndToEnd, ADirectorySearchWaitsForItsServiceAndFillsTheResults) {
    ASSERT_TRUE(m_server->configure("services me"));
    ASSERT_TRUE(m_server->configure("aim-user 9=annlee 1=Ann 2=Lee 8=Oslo 5=ann@example.com"));
    ASSERT_TRUE(m_server->configure("aim-user 9=bob 1=Bob 5=bob@example.com"));
    Session* me = signOnAim("me", "secret");
    ASSERT_TRUE(me);
    FakeDialog results({CTL_RESULTS_LIST, CTL_RESULTS_COUNT, CTL_RESULTS_LINE});
    // It needs no controls: only its handle is used, as the dialog that the search was started
    // from.
    FakeDialog byEmail({});
    // Puts the results window in place when the core asks for one, as opening the dialog would.
    // Replies find their window through dialogs().
    m_sink.onDelivery([&](const Routed& routed) {
        if (routed.event != CONNECT_SELF_EVENT || routed.values[0] != SELF_AIM_RESULTS_FIRST) return;
        OscarCore::Guard guard(*m_core);
        m_core->dialogs().aimResults = results.handle();
    });
    {
        OscarCore::Guard guard(*m_core);
        // The search dialog is registered and the request made under one guard, so no reply can be
        // handled between the two steps.
        m_core->dialogs().aimSearch[AIM_SEARCH_EMAIL] = byEmail.handle();
        ASSERT_TRUE(sendThroughService(*m_core, *me, SERVICE_SEARCH_EMAIL, {std::string("ann@example.com")}));
    }
    // The rows fill in from the network thread while this one pumps.
    std::vector<std::string> expected = {"annlee|Ann|Lee|Oslo||"};
    EXPECT_TRUE(waitFor([&] { return results.rows() == expected; })) << ::testing::PrintToString(results.rows());
    EXPECT_EQ(results.text(CTL_RESULTS_COUNT), "At least 1 members were found.");
    // The interest list is asked for once the directory is ready, before the
    // search that waited for it; the menu is built from the answer.
    std::vector<std::string> service;
    // Four characters are taken after "snac=", including the blank, so "f,4 " cannot be confused
    // with a longer subtype that starts with 4.
    for (const std::string& line : m_server->lines())
        if (line.rfind("RECV service me", 0) == 0 && line.find("snac=f,") != std::string::npos)
            service.push_back(line.substr(line.find("snac=") + 5, 4));
    EXPECT_EQ(service, (std::vector<std::string>{"f,4 ", "f,2 "}));
    // Taken only after the waits are over, since the network thread needs the guard to fill the
    // results.
    OscarCore::Guard guard(*m_core);
    EXPECT_NE(m_core->interests().menu, nullptr);
    EXPECT_EQ(findInterestName(*m_core, 5001).value_or("?"), "Tennis");
}

TEST_F(MessagingEndToEnd, APasswordChangeIsAnsweredThroughTheAdminService) {
    ASSERT_TRUE(m_server->configure("services me"));
    Session* me = signOnAim("me", "secret");
    ASSERT_TRUE(me);
    {
        OscarCore::Guard guard(*m_core);
        // Both changes are requested before any answer is in. The wrong old password must be
        // refused without stopping the second request, and the boxes must appear in the order of
        // the requests.
        ASSERT_TRUE(sendThroughService(*m_core, *me, SERVICE_PASSWORD_CHANGE,
                                       {std::string("wrong"), std::string("better")}));
        ASSERT_TRUE(sendThroughService(*m_core, *me, SERVICE_PASSWORD_CHANGE,
                                       {std::string("secret"), std::string("better")}));
    }
    // Keeps only the message box events among the core's own events and joins text and title, so
    // one comparison covers both.
    auto boxes = [&] {
        std::vector<std::string> texts;
        for (const Routed& routed : m_sink.of("connect", CONNECT_SELF_EVENT))
            if (routed.values[0] == SELF_MESSAGE_BOX) texts.push_back(routed.texts[0] + " / " + routed.texts[1]);
        return texts;
    };
    ASSERT_TRUE(waitFor([&] { return boxes().size() == 2; }));
    EXPECT_EQ(boxes(), (std::vector<std::string>{
                           "Password change rejected: Unknown error..  See http://127.0.0.1/password for more "
                           "information. / Password change error",
                           "Password successfully changed! / Success!"}));
    EXPECT_TRUE(m_server->waitForLine("PASSWORD me changed"));
    EXPECT_EQ(m_server->count("REDIRECT me family=7"), 1u);  // one admin connection served both
}

// Unlike the directory search, this goes straight out on the BOS connection and does not wait for
// a service connection.
TEST_F(MessagingEndToEnd, AnIcqSearchReturnsItsResults) {
    ASSERT_TRUE(m_server->configure("icq-user 1001 Annie Ann Lee ann@example.com 1"));
    ASSERT_TRUE(m_server->configure("icq-user 1002 Bo Bo Lee bo@example.com 0"));
    Session* icq = signOn("1000", "icqpass", "You have successfully connected to ICQ.");
    ASSERT_TRUE(icq);
    FakeDialog results({CTL_RESULTS_LIST, CTL_RESULTS_COUNT, CTL_RESULTS_LINE});
    FakeDialog byDetails({});
    m_sink.onDelivery([&](const Routed& routed) {
        // The event number carries the kind of search: it is the first results event plus
        // ICQ_SEARCH_DETAILS.
        if (routed.event != CONNECT_SELF_EVENT || routed.values[0] != SELF_ICQ_RESULTS_FIRST + ICQ_SEARCH_DETAILS)
            return;
        OscarCore::Guard guard(*m_core);
        m_core->dialogs().icqResults = results.handle();
    });
    {
        OscarCore::Guard guard(*m_core);
        m_core->dialogs().icqSearch[ICQ_SEARCH_DETAILS] = byDetails.handle();
        Connection* bos = m_core->findConnection(*icq, KIND_BOS);
        ASSERT_TRUE(bos);
        icqSearchByName(*m_core, *icq, *bos, std::nullopt, std::nullopt, std::string("Lee"));
    }
    // The last figure of each configured user becomes the final column: 1 gives "Always" and 0
    // gives "Authorize".
    std::vector<std::string> expected = {"1001|Annie|Ann|Lee|ann@example.com|Always",
                                         "1002|Bo|Bo|Lee|bo@example.com|Authorize"};
    EXPECT_TRUE(waitFor([&] { return results.rows() == expected; })) << ::testing::PrintToString(results.rows());
    EXPECT_EQ(results.text(CTL_RESULTS_COUNT), "At least 2 members were found.");
    // First and nickname absent: a length of 1 and a NUL each.
    EXPECT_TRUE(m_server->waitForLine("meta=0515 seq="));
    for (const std::string& line : m_server->lines()) {
        if (line.find("meta=0515") == std::string::npos) continue;
        // The data reads 0100 00, then 0400 with "Lee" and its NUL, then 0100 00. The lengths are
        // little-endian and count the NUL.
        EXPECT_NE(line.find("data=0100000400" "4c656500" "010000"), std::string::npos) << line;
    }
}
