// Family 0x0004: messages open conversations and arrive converted, the
// automatic answers go out once per window and period, typed messages go
// out and are echoed, and the server's errors and notices are shown.
#include <gtest/gtest.h>

#include "connect_events.h"
#include "messaging_fixture.h"
#include "wire/icbm.h"

using namespace oscar;
using namespace oscar::testing;

namespace {

// Builds the body of an incoming channel 1 message. The extra TLVs are given in hex and stand
// before the message TLV, so the reader must find the text behind them.
std::string imFrom(const std::string& name, const std::string& text, const std::string& extraTlvs = "") {
    ByteWriter message;
    // The text fragment's length includes the 4 character-set bytes written next, hence the added
    // 4.
    message.putBytes(fromHex("0501 0004 01010102 0101")).putU16(static_cast<uint16_t>(text.size() + 4));
    message.putU32(0).putBytes(text);
    ByteWriter body;
    body.putBytes(fromHex("0102030405060708")).putU16(1).putShortText(name).putU16(0).putU16(0);
    body.putBytes(fromHex(extraTlvs)).putTlv(2, message.bytes());
    return body.bytes();
}

// The (4,6) messages the BOS peer received: recipient, text, automatic.
struct SentIm {
    std::string name;
    std::string text;
    bool automatic;
    bool offline;
};

// Takes the sent messages apart by fixed offsets and skips every other kind of frame, so the
// sign-on's requests may be among the frames.
std::vector<SentIm> sentIms(const std::vector<PeerFrame>& frames) {
    std::vector<SentIm> out;
    for (const PeerFrame& frame : frames) {
        if (frame.family() != 4 || frame.subtype() != 6) continue;
        std::string body = frame.body();
        // The name's length follows the 8-byte message id and the 2-byte channel. The casts to
        // uint8_t here and below keep a byte of 0x80 or more from turning negative where char is
        // signed.
        size_t nameLength = static_cast<uint8_t>(body[10]);
        std::string name = body.substr(11, nameLength);
        std::string tail = body.substr(11 + nameLength);
        size_t tlvLength = (static_cast<uint8_t>(tail[2]) << 8) | static_cast<uint8_t>(tail[3]);
        std::string value = tail.substr(4, tlvLength);
        // The value starts with a features fragment whose length is in its bytes 2 and 3.
        size_t features = (static_cast<uint8_t>(value[2]) << 8) | static_cast<uint8_t>(value[3]);
        // Skips the 4-byte features header, the features, and 8 bytes of the text fragment: its
        // 2-byte id, 2-byte length and 4 bytes of character set.
        std::string text = value.substr(4 + features + 8);
        std::string after = tail.substr(4 + tlvLength);
        // A flag is seen only when its empty TLV comes directly behind the message: type 4 marks
        // an automatic reply, type 6 asks the server to store the text. If both were sent, only
        // the first would show.
        out.push_back({name, text, after.find(fromHex("00040000")) == 0, after.find(fromHex("00060000")) == 0});
    }
    return out;
}

}  // namespace

class Icbm : public MessagingFixture {};

TEST_F(Icbm, AMessageOpensOneConversationAndArrivesConverted) {
    Session& session = signOn("me");
    // Two messages from the same sender share one window, so three messages open two. The second
    // must arrive as an action, without its "/me ".
    feedSnac(session, *m_bos, 4, 7, imFrom("pal", "hi there<b>"));
    feedSnac(session, *m_bos, 4, 7, imFrom("pal", "/me waves"));
    feedSnac(session, *m_bos, 4, 7, imFrom("stranger", "who?"));

    auto opened = talk(TALK_OPEN_CONVERSATION);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0].texts[0], "Pal");  // a buddy's window goes by its display name
    EXPECT_EQ(opened[0].values, (std::vector<int64_t>{session.cid, MEDIUM_AIM, 0, 0}));
    EXPECT_EQ(opened[1].texts[0], "stranger");
    auto menus = talk(TALK_ITEM_MENU);
    ASSERT_FALSE(menus.empty());
    EXPECT_EQ(menus.back().texts[0], "stranger");
    EXPECT_EQ(menus.back().values[2], ITEM_MENU_CONVERSATION);

    auto messages = talk(TALK_INCOMING_MESSAGE);
    ASSERT_EQ(messages.size(), 2u);
    // The markup is gone, and the blank inside the text is followed by the marker \x06.
    EXPECT_EQ(messages[0].texts, (std::vector<std::string>{"Pal", "hi \x06there", "aim-query"}));
    EXPECT_EQ(messages[0].values[2], 77);  // the id the conversation component answered
    EXPECT_EQ(messages[1].values[2], 78);
    auto actions = talk(TALK_INCOMING_ACTION);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].texts[1], "waves");
    EXPECT_EQ(actions[0].values[2], 77);
}

TEST_F(Icbm, AnAwayReplyGoesOncePerWindowAndAwayPeriod) {
    Session& session = signOn("me");
    onAwayCommand(*m_core, 1);
    // The second message of this period gets no reply. Coming back and going away again starts a
    // new period, which allows one more, so three typed messages yield two replies.
    feedSnac(session, *m_bos, 4, 7, imFrom("pal", "are you there?"));
    feedSnac(session, *m_bos, 4, 7, imFrom("pal", "hello?"));
    onAwayCommand(*m_core, 0);
    onAwayCommand(*m_core, 2);  // neither away nor back
    onAwayCommand(*m_core, 1);
    feedSnac(session, *m_bos, 4, 7, imFrom("pal", "now?"));
    // An automatic reply from the peer is shown, and answered by nobody.
    feedSnac(session, *m_bos, 4, 7, imFrom("pal", "<i>gone</i>", "0004 0000"));

    std::vector<SentIm> sent = sentIms(bosSnacs());
    ASSERT_EQ(sent.size(), 2u);
    for (const SentIm& im : sent) {
        EXPECT_EQ(im.name, "pal");
        EXPECT_EQ(im.text, "I'm away right now.");
        EXPECT_TRUE(im.automatic);
    }
    EXPECT_EQ(m_sink.countLines("Auto-response sent to Pal: I'm away right now."), 2u);
    EXPECT_TRUE(m_sink.hasLine("Auto-response from pal: gone"));
    // Command 2 changes nothing: it adds neither a second return nor a third away line.
    EXPECT_EQ(m_sink.countLines("You have been marked as being away."), 2u);
    EXPECT_EQ(m_sink.countLines("You have returned."), 1u);
}

TEST_F(Icbm, TypedMessagesGoOutAndAreEchoed) {
    Session& session = signOn("me");
    // The incoming message opens the window, with id 77, that the typed messages below refer to.
    feedSnac(session, *m_bos, 4, 7, imFrom("pal", "hi"));
    MessageRecord typed{session.cid, "Pal", "/me waves", MEDIUM_AIM, nullptr, 77, 0};
    onTypedMessage(*m_core, typed);
    // Starts with "/me" but has no blank after it, so it must be echoed as a plain message and not
    // as the action "ow".
    typed.text = "/meow";
    onTypedMessage(*m_core, typed);
    // One character past the limit of 8000, the shortest text that has to be refused.
    std::string tooLong(kImTextLimit + 1, 'x');
    typed.text = tooLong.c_str();
    onTypedMessage(*m_core, typed);
    typed.name = "Nobody";  // no such window: nothing is sent
    typed.text = "lost";
    onTypedMessage(*m_core, typed);

    std::vector<SentIm> sent = sentIms(bosSnacs());
    // Four texts were typed; the overlong one and the one without a window must not be sent.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].name, "pal");
    EXPECT_EQ(sent[0].text, "/me waves");  // the server gets the whole text
    EXPECT_FALSE(sent[0].automatic);
    EXPECT_EQ(sent[1].text, "/meow");
    ASSERT_EQ(talk(TALK_OWN_ACTION).size(), 1u);
    EXPECT_EQ(talk(TALK_OWN_ACTION)[0].texts[1], "waves");
    ASSERT_EQ(talk(TALK_OWN_MESSAGE).size(), 1u);
    EXPECT_EQ(talk(TALK_OWN_MESSAGE)[0].texts[1], "/meow");
    EXPECT_EQ(talk(TALK_OWN_MESSAGE)[0].texts[2], "(null)");
    EXPECT_TRUE(m_sink.hasLine("Message to \"pal\" not sent: it is longer than 8000 characters."));
}

TEST_F(Icbm, IcqMessagesToOfflineBuddiesAreStoredByTheServer) {
    Session& session = signOn("1000");
    ByteWriter channel4;
    channel4.putBytes(std::string(8, '\x11')).putU16(4).putShortText("1001").putU16(0).putU16(0);
    // The TLV's fields are little-endian: e9030000 is the sender 1001, and 0900 is a text length
    // of 9, made up of 8 characters and the closing zero. The \x01 inside the text must come out
    // as a blank.
    channel4.putTlv(5, fromHex("e9030000 0100 0900") + "hi\x01there" + std::string(1, '\0'));
    feedSnac(session, *m_bos, 4, 7, channel4.bytes());
    auto messages = talk(TALK_INCOMING_MESSAGE);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].texts[0], "Friend");
    EXPECT_EQ(messages[0].texts[1], "hi there");  // ICQ texts carry no blank marker
    EXPECT_EQ(messages[0].values[1], MEDIUM_ICQ);

    MessageRecord typed{session.cid, "Friend", "see you", MEDIUM_ICQ, nullptr, 77, 0};
    onTypedMessage(*m_core, typed);
    {
        OscarCore::Guard guard(*m_core);
        // Set directly instead of feeding an arrival, so the same typed record is sent once to an
        // offline and once to an online buddy.
        m_core->findSessionBuddy(session, "1001")->online = 1;
    }
    onTypedMessage(*m_core, typed);
    std::vector<SentIm> sent = sentIms(bosSnacs());
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].name, "1001");
    // While the buddy is offline, the text gains a final dot and the store flag; once online, it
    // goes out as typed.
    EXPECT_EQ(sent[0].text, "see you.");
    EXPECT_TRUE(sent[0].offline);
    EXPECT_EQ(sent[1].text, "see you");
    EXPECT_FALSE(sent[1].offline);
}

TEST_F(Icbm, ErrorsAcknowledgementsAndNotices) {
    Session& session = signOn("me");
    feedSnac(session, *m_bos, 4, 7, imFrom("pal", "hi"));
    MessageRecord typed{session.cid, "Pal", "one", MEDIUM_AIM, nullptr, 77, 0};
    onTypedMessage(*m_core, typed);
    // An error names only the request it answers, so this id is what leads back to the window
    // "Pal".
    uint32_t requestId = bosSnacs(1)[0].requestId();
    // A code without a text of its own reads "unknown". A request id that belongs to no sent
    // message still gives its line, but without a window.
    struct Case {
        uint32_t requestId;
        const char* code;
        const char* line;
        const char* window;
    } cases[] = {
        {requestId, "0004", "Error while sending IM: Not logged on", "Pal"},
        {requestId, "001E", "Error while sending IM: unknown", "Pal"},
        {9999, "0018", "Error while sending IM: Not while on AOL", "(null)"},
    };
    for (const Case& c : cases) {
        // The server may answer the same request more than once here, so each case must see its
        // own line alone.
        m_sink.clear();
        feedSnac(session, *m_bos, 4, 1, fromHex(c.code), c.requestId);
        auto lines = talk(TALK_TEXT_LINE);
        ASSERT_EQ(lines.size(), 1u) << c.line;
        EXPECT_EQ(lines[0].texts, (std::vector<std::string>{c.window, c.line}));
    }
    m_sink.clear();
    feedSnac(session, *m_bos, 4, 0x0C, fromHex("0102030405060708 0001 03 70616c"));
    // A report of undelivered messages: after the sender come one TLV of the unknown type 0x99,
    // the count 3 and the reason 1. The unknown TLV is mentioned, but must not stop the reading of
    // the count and reason.
    feedSnac(session, *m_bos, 4, 0x0A, fromHex("0001 03 70616c 0000 0001 0099 0000 0003 0001"));
    feedSnac(session, *m_bos, 4, 7, fromHex("0102030405060708 0003 03 70616c 0000 0000"));
    // The message TLV claims 0x40, or 64, bytes and has 2. The sender could be read, so the notice
    // names it; in the next packet the name itself is cut, so that notice cannot.
    feedSnac(session, *m_bos, 4, 7, fromHex("0102030405060708 0001 03 70616c 0000 0000 0002 0040 0501"));
    feedSnac(session, *m_bos, 4, 7, fromHex("0102030405060708 0001 09 70616c"));
    // Compares the complete output, so an extra line or a changed order fails too.
    EXPECT_EQ(m_sink.lines(), (std::vector<std::string>{
                                  "Message to \"pal\" acknowledged.",
                                  "Unknown TLV type in packet 99\n",
                                  "Warning: 3 messages (to unknown SN(fixme)) could not be delivered: Message too large",
                                  "Unsupported channel 03, ignoring message.\n",
                                  "Ignored an instant message from pal whose text runs past its packet.",
                                  "Ignored an instant message that ends inside its sender's information.",
                              }));
}
