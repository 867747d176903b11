// Family 0x0017 and the ICQ login: what goes out for the server's hello and
// key, and what the login reply does to the session.
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "handlers.h"
#include "wire/tlv.h"

using namespace oscar;
using namespace oscar::testing;

namespace {

// Returns the TLV types in wire order, so a test can pin the order as well as the set. The loop
// ends at the end of the bytes or at the first TLV reported as Overrun, which is not added. A
// cut-off tail therefore shows as a missing entry in the comparison.
std::vector<uint16_t> tlvTypes(std::string_view bytes) {
    std::vector<uint16_t> types;
    ByteReader reader(bytes);
    TlvNode node;
    while (reader.remaining() > 0 && readTlv(reader, node, false) != TlvRead::Overrun) types.push_back(node.type);
    return types;
}

}  // namespace

class Login : public CoreFixture {};

// Walks the two-step AIM login: the server's sign-on frame draws our own sign-on and a key
// request, and the key reply then draws the login carrying the digest. All three frames are read
// together at the end.
TEST_F(Login, AimHelloAsksForTheKeyAndTheKeyGivesTheDigestLogin) {
    Session& session = makeSession("m e");
    Connection* login = m_core->findConnection(session, KIND_LOGIN);
    feed(session, *login, FLAP_SIGNON, fromHex("00000001"));
    // The body is a big-endian length of 3 followed by the bytes of "key".
    feedSnac(session, *login, 0x17, 0x07, fromHex("0003 6b6579"));
    auto frames = readPeerFrames(m_loginPeer, 3);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].channel, FLAP_SIGNON);
    EXPECT_EQ(toHex(frames[0].payload), "00000001");
    EXPECT_EQ(frames[1].family(), 0x17);
    EXPECT_EQ(frames[1].subtype(), 6);
    // TLV 1, length 2, then 6d65, which is "me".
    EXPECT_EQ(toHex(frames[1].body()), "000100026d65");  // blanks removed
    EXPECT_EQ(frames[2].subtype(), 2);
    EXPECT_EQ(frames[2].requestId(), 0u);
    // The 2 is the length of the name "me"; 144 covers the rest of the payload. Adding or resizing
    // a login TLV changes the 144.
    EXPECT_EQ(frames[2].payload.size(), 144u + 2);
    // The types do not ascend, so this list fixes the order in which the login writes them.
    EXPECT_EQ(tlvTypes(frames[2].body()),
              (std::vector<uint16_t>{1, 0x25, 3, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x0E, 0x0F, 0x14, 0x09}));
    TlvChain chain = TlvChain::parse(frames[2].body());
    // Uses the key fed above, which shows that the server's key reached the digest. The digest
    // routine itself is not tested here, since both sides come from it.
    EXPECT_EQ(chain.find(0x25)->value, computeLoginDigest("secret", "key"));
}

// The length says 0x0010, 16 bytes, but only the 3 bytes of "key" follow. The reply must be
// reported and no login sent.
TEST_F(Login, AKeyRunningPastItsPacketSendsNothing) {
    Session& session = makeSession();
    feedSnac(session, *m_core->findConnection(session, KIND_LOGIN), 0x17, 0x07, fromHex("0010 6b6579"));
    EXPECT_TRUE(m_sink.hasLine("runs past its packet"));
    // No hello was fed in this test, so any frame found here would have been caused by the bad key
    // reply.
    EXPECT_TRUE(readPeerFrames(m_loginPeer, 1, 0.1).empty());
}

// A numeric login has no key exchange: the hello alone is answered by one sign-on frame that holds
// the whole login.
TEST_F(Login, IcqHelloSendsOneLoginFrame) {
    Session& session = makeSession("123456");
    ASSERT_EQ(session.isIcq, 1);
    feed(session, *m_core->findConnection(session, KIND_LOGIN), FLAP_SIGNON, fromHex("00000001"));
    auto frames = readPeerFrames(m_loginPeer, 1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].channel, FLAP_SIGNON);
    // 117 bytes of fixed content, 6 for "123456" and 6 for "secret", as roasting keeps the
    // password's length.
    EXPECT_EQ(frames[0].payload.size(), 117u + 6 + 6);
    // The first 4 bytes are the 00000001 version that precedes the TLVs, so they are skipped
    // before parsing.
    EXPECT_EQ(tlvTypes(frames[0].payload.substr(4)),
              (std::vector<uint16_t>{1, 2, 3, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x14, 0x0F, 0x0E}));
    std::string roasted;
    roastPassword("secret", roasted);
    EXPECT_EQ(TlvChain::parse(frames[0].payload.substr(4)).find(2)->value, roasted);
}

// Leading digits are not enough, as "123abc" shows, and neither are digits alone: "000" is also
// expected to be an AIM login.
TEST_F(Login, OnlyAllDigitLoginsAreIcq) {
    EXPECT_EQ(makeSession("123abc").isIcq, 0);
    EXPECT_EQ(m_core->createSession(OscarCore::Guard(*m_core), "000", "x", "p")->isIcq, 0);
    // The session was created directly on the core, so the test itself takes its connection off
    // the listener and closes it.
    closesocket(m_listener.accept());
}

// TLV 5 holds the BOS address and TLV 6 the cookie to present there. An address without a port
// gets 5190.
TEST_F(Login, ReplyRedirectsToBosOnTheGivenOrDefaultPort) {
    struct Case {
        const char* address;
        uint16_t port;
    } cases[] = {{"127.0.0.1:5191", 5191}, {"127.0.0.1", 5190}};
    for (const Case& c : cases) {
        Session& session = makeSession();
        Connection* login = m_core->findConnection(session, KIND_LOGIN);
        ByteWriter reply;
        reply.putTlv(1, "me").putTlv(5, c.address).putTlv(6, "COOKIE");
        {
            // The handler is called directly with the guard held; the block ends the guard before
            // the lookups that follow.
            OscarCore::Guard guard(*m_core);
            EXPECT_EQ(onLoginReply(*m_core, session, *login, reply.bytes()), 0);
        }
        Connection* bos = m_core->findConnection(session, KIND_BOS);
        ASSERT_NE(bos, nullptr);
        EXPECT_EQ(bos->targetPort, c.port) << c.address;
        EXPECT_EQ(bos->targetAddress, 0x7F000001u);
        EXPECT_EQ(bos->cookie, "COOKIE");
        // The login connection is finished once the BOS connection has taken over.
        EXPECT_EQ(login->closed, 1);
    }
}

// An address alone is not a redirect. Without TLV 6 there is nothing to present to BOS, so no
// connection is made and the login one stays open.
TEST_F(Login, ReplyWithoutCookieChangesNothing) {
    Session& session = makeSession();
    Connection* login = m_core->findConnection(session, KIND_LOGIN);
    ByteWriter reply;
    reply.putTlv(5, "127.0.0.1:5191");
    feedSnac(session, *login, 0x17, 0x03, reply.bytes());
    EXPECT_EQ(m_core->findConnection(session, KIND_BOS), nullptr);
    EXPECT_EQ(login->closed, 0);
}

TEST_F(Login, RefusalsEndTheSessionForGoodWhateverTheReconnectSetting) {
    // Reconnecting is switched on so that the empty reconnect list below results from the refusal
    // and not from the setting.
    m_settings.prefs.setPrefInt(AUTO_RECONNECT, 1);
    struct Case {
        // Sent as a 16-bit TLV 8. A code without its own text is shown in decimal, so 0x42 appears
        // as 66.
        uint16_t code;
        const char* line;
    } cases[] = {
        {0x18, "Error logging into AIM: You are attempting to sign on again too soon."},
        {5, "Error logging into AIM: Invalid password."},
        {0x42, "Error logging into AIM: Unknown code 66"},
    };
    for (const Case& c : cases) {
        // Each case prints the same "See ..." line, so lines left from the case before would
        // satisfy the check.
        m_sink.clear();
        Session& session = makeSession();
        ByteWriter reply;
        reply.putTlv(1, "me").putTlvU16(8, c.code).putTlv(4, "http://127.0.0.1/why");
        feedSnac(session, *m_core->findConnection(session, KIND_LOGIN), 0x17, 0x03, reply.bytes());
        EXPECT_TRUE(m_sink.hasLine(c.line)) << c.line;
        EXPECT_TRUE(m_sink.hasLine("See http://127.0.0.1/why for more information.\n"));
        EXPECT_EQ(session.dropNow, 1);
        EXPECT_EQ(session.stayOffline, 1);
        EXPECT_EQ(session.reconnect.count(), 0);
    }
}

// The address must be dotted. A host name is not looked up: the error names it without its port,
// and the session is dropped.
TEST_F(Login, ANameInsteadOfADottedAddressIsReported) {
    Session& session = makeSession();
    ByteWriter reply;
    reply.putTlv(5, "bos.example:5190").putTlv(6, "C");
    feed(session, *m_core->findConnection(session, KIND_LOGIN), FLAP_CLOSE, reply.bytes());
    // Channel 4 on an AIM login connection is the ICQ form of the reply; both read it.
    EXPECT_TRUE(m_sink.hasLine("Couldn't connect to BOS (10049)"));
    EXPECT_TRUE(m_sink.hasLine("AOL tried to redirect us to \"bos.example\"!  Thanks alot, AOL!"));
    EXPECT_EQ(session.dropNow, 1);
}

// On a service connection the sign-on answer is the version, then TLV 6 with length 3 and "abc"
// (616263).
TEST_F(Login, ServiceConnectionsPresentTheirCookie) {
    Session& session = makeSession();
    SOCKET peer;
    Connection& mail = addConnection(session, KIND_MAIL, peer);
    mail.cookie = "abc";
    feed(session, mail, FLAP_SIGNON, fromHex("00000001"));
    auto frames = readPeerFrames(peer, 1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(toHex(frames[0].payload), "00000001" "00060003616263");
}
