// The OSCAR medium in the real program: oscarlink.dll signs its accounts on
// against the fake server, and conversations happen in the conversation
// stand-in (talk.dll) as the user types into its windows.
#include "oscar_in_program.h"

namespace {

using namespace oscar_in_program;

// Covers one round trip: the server sends a message, the user types a reply into the window it
// opened, and the server's configured answer comes back as the third line.
TEST_F(OscarInTheProgram, AimMessagesTypedAndAnsweredInAConversation) {
    ASSERT_TRUE(m_server->configure("answering pal Fine, see www.example.com"));
    run([&](HWND, TalkView& talk) {
        m_server->command("im me pal hi there");
        int32_t window = -1;
        // The lambda stores the id as it polls. A negative value means that the conversation does
        // not exist yet.
        ASSERT_TRUE(pumpUntil([&] { return (window = talk.conversation(MEDIUM_AIM, kAimCid, "pal")) >= 0; }));
        // The window can exist before its first line is in it, so the two are waited for
        // separately.
        ASSERT_TRUE(pumpUntil([&] { return !talk.lines(window).empty(); }));
        typeInto(talk.window(window), "how are you?");
        ASSERT_TRUE(m_server->waitForLine("IM me -> pal normal text=how are you?"));
        ASSERT_TRUE(pumpUntil([&] { return talk.lines(window).size() >= 3; }));
        // Each \x06 stands before a word that follows a blank. The literal is split before "are"
        // because a hex escape takes in every hex digit after it, and "a" is one; "there" and
        // "you" need no split.
        EXPECT_EQ(talk.lines(window), (std::vector<std::string>{
                                          "<pal> hi \x06there",
                                          "<me> how \x06" "are \x06you?",
                                          "<pal> Fine, \x06see \x06<fc000000255<u<lc1.0:web:\"www.example.com\":1:1:"
                                          "www.example.com\x01www.example.com<\\l<fc000000000<\\u",
                                      }));
        saveScreenSnapshot("oscar_aim_conversation");
    });
}

// The stored message comes from 1002 and the live one from 1001, so each conversation's lines can
// be checked without the other's.
TEST_F(OscarInTheProgram, IcqMessagesBothWaysAndOfflineOnesAtSignOn) {
    ASSERT_TRUE(m_server->configure("offline 1000 1002 2001 2 3 9 5 1 sent while you were away"));
    ASSERT_TRUE(m_server->configure("answering 1001 got it"));
    run([&](HWND, TalkView& talk) {
        int32_t stored = -1;
        ASSERT_TRUE(pumpUntil([&] { return (stored = talk.conversation(MEDIUM_ICQ, kIcqCid, "1002")) >= 0; }));
        ASSERT_TRUE(pumpUntil([&] { return !talk.lines(stored).empty(); }));
        // The configured 2001 2 3 9 5 is shown as 2/3/2001 [9:5]. The literals are split after
        // \x03 so that the digits 4 and 1 stay text and do not join the escape.
        EXPECT_EQ(talk.lines(stored)[0],
                  "<1002> sent while you were away [\x03" "4Offline Message (2/3/2001 [9:5])\x03" "1]");
        EXPECT_TRUE(m_server->waitForLine("ICQ 1000 offline-delete seq=7"));

        m_server->command("icqmsg 1000 1001 1 hello from icq");
        int32_t window = -1;
        ASSERT_TRUE(pumpUntil([&] { return (window = talk.conversation(MEDIUM_ICQ, kIcqCid, "1001")) >= 0; }));
        typeInto(talk.window(window), "hi back");
        ASSERT_TRUE(m_server->waitForLine("IM 1000 -> 1001 normal text=hi back"));
        ASSERT_TRUE(pumpUntil([&] { return talk.lines(window).size() >= 3; }));
        // The message sent by icqmsg is shown without \x06 marks, while the typed line and the
        // server's answer carry them.
        EXPECT_EQ(talk.lines(window), (std::vector<std::string>{"<1001> hello from icq", "<me> hi \x06" "back",
                                                                "<1001> got \x06it"}));
        saveScreenSnapshot("oscar_icq_conversation");
    });
}

// Two messages in one away period draw one automatic reply. Leaving and setting away again lets
// the same conversation have another.
TEST_F(OscarInTheProgram, WhileAwayEachConversationGetsOneAutomaticReply) {
    ASSERT_TRUE(m_server->configure("answering pal ok"));
    run([&](HWND main, TalkView& talk) {
        route(main, "connect", CONNECT_AWAY, -1, 1);
        // The state must be confirmed before the server sends anything, or the first message could
        // arrive while the account is not yet away.
        ASSERT_TRUE(pumpUntil([&] { return contains(talk.console(MEDIUM_AIM, kAimCid), "marked as being away"); }));
        m_server->command("im me pal are you there?");
        m_server->command("im me pal hello?");
        int32_t window = -1;
        ASSERT_TRUE(pumpUntil([&] {
            window = talk.conversation(MEDIUM_AIM, kAimCid, "pal");
            return window >= 0 && talk.lines(window).size() >= 3;
        }));
        ASSERT_TRUE(m_server->waitForLine("IM me -> pal auto text=I'm away right now."));
        // The reply stands between the two messages, and "hello?" is followed by none.
        EXPECT_EQ(talk.lines(window), (std::vector<std::string>{"<pal> are \x06you \x06there?",
                                                                "Auto-response sent to pal: I'm away right now.",
                                                                "<pal> hello?"}));
        // Switching away off and on again starts a new away period, so "back?" is answered
        // although this conversation already had its reply.
        route(main, "connect", CONNECT_AWAY, -1, 0);
        route(main, "connect", CONNECT_AWAY, -1, 1);
        m_server->command("im me pal back?");
        ASSERT_TRUE(m_server->waitForLine("IM me -> pal auto text=I'm away right now.", 10, 2));
        ASSERT_TRUE(pumpUntil([&] { return talk.lines(window).size() >= 5; }));
        // Three messages came in and two replies went out, one for each away period.
        EXPECT_EQ(m_server->count(" auto text="), 2u);
        saveScreenSnapshot("oscar_away_reply");
    });
}

}  // namespace
