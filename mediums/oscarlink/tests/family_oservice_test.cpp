// Family 0x0001 and the BOS sign-on: the requests each connection sends,
// the end of the sign-on, service redirects and the housekeeping notices.
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "handlers.h"

using namespace oscar;
using namespace oscar::testing;

namespace {

// Writes a frame as "family,subtype req=id body". Family and subtype are in hexadecimal and the
// request id is decimal, so "13,2" is family 0x13 and "1,14" is subtype 0x14.
std::string describe(const PeerFrame& frame) {
    char head[64];
    snprintf(head, sizeof head, "%x,%x req=%u ", frame.family(), frame.subtype(), frame.requestId());
    return head + toHex(frame.body());
}

std::vector<std::string> describeAll(const std::vector<PeerFrame>& frames) {
    std::vector<std::string> out;
    for (const PeerFrame& frame : frames) out.push_back(describe(frame));
    return out;
}

}  // namespace

class SignOn : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        // One buddy for each medium, so that the tests can show that a login announces only the
        // buddies of its own medium.
        m_core->addKnownBuddy(OscarCore::Guard(*m_core), "pal", "Pal", "1:pal:Pal", MEDIUM_AIM);
        m_core->addKnownBuddy(OscarCore::Guard(*m_core), "1001", "Friend", "1:1001:Friend", MEDIUM_ICQ);
    }
};

TEST_F(SignOn, RateInformationOnBosSendsTheSignOnRequests) {
    // A numeric login is an ICQ one; it sends the same ten requests but asks for no further
    // services.
    struct Case {
        const char* login;
        size_t serviceRequests;
    } cases[] = {{"me", 3}, {"1234", 0}};
    for (const Case& c : cases) {
        Session& session = makeSession(c.login);
        SOCKET peer;
        Connection& bos = addConnection(session, KIND_BOS, peer);
        // An empty rate packet is enough to start the requests, so they do not depend on its
        // contents.
        feedSnac(session, bos, 1, 7, "");
        auto sent = describeAll(readPeerFrames(peer, 10 + c.serviceRequests));
        // The order matters as well as the content. The two requests of family 0x13 use the fixed
        // ids 2 and 5, while the others count on from 1 without a gap. In the 4,2 request, 0x1f40
        // is 8000, the same number as the limit on typed messages.
        std::vector<std::string> expected = {
            "1,8 req=1 00010002000300040005",
            "1,14 req=2 00000003",
            "1,e req=3 ",
            "13,2 req=2 ",
            "13,5 req=5 000000000000",
            "2,2 req=4 ",
            "3,2 req=5 ",
            "4,4 req=6 ",
            "4,2 req=7 0000000000031f4003e703e700000000",
            "9,2 req=8 ",
        };
        if (c.serviceRequests) {
            expected.push_back("1,4 req=9 0005");
            expected.push_back("1,4 req=10 0018");
            expected.push_back("1,4 req=11 000f");
        }
        EXPECT_EQ(sent, expected) << c.login;
        // The sign-on is not finished yet: this connection becomes ready with the buddy rights, as
        // the next test shows.
        EXPECT_EQ(bos.ready, 0);
        EXPECT_NE(bos.keepAliveStamp, 0);
    }
}

TEST_F(SignOn, BuddyRightsFinishTheSignOnOnce) {
    Session& session = makeSession();
    SOCKET peer;
    Connection& bos = addConnection(session, KIND_BOS, peer);
    // Type 1 holds 0x00dc, which is 220, and type 2 holds 0x02ee, which is 750.
    feedSnac(session, bos, 3, 3, fromHex("0001 0002 00dc 0002 0002 02ee"));
    auto frames = readPeerFrames(peer, 4);
    ASSERT_EQ(frames.size(), 4u);
    // Only "pal" is announced, since the session is an AIM one and "1001" belongs to ICQ.
    EXPECT_EQ(describe(frames[0]), "3,4 req=1 0370616c");
    EXPECT_EQ(frames[1].family(), 2);
    EXPECT_EQ(frames[1].subtype(), 4);
    EXPECT_NE(frames[1].body().find("text/x-aolrtf; charset=\"us-ascii\""), std::string::npos);
    // The body ends with TLV 5, whose length 0x80 is 128. With its 4-byte header that makes the
    // 132 bytes counted back from the end.
    EXPECT_EQ(frames[1].body().substr(frames[1].body().size() - 132, 4), fromHex("0005 0080"));
    EXPECT_EQ(describe(frames[2]), "9,7 req=0 026d65");
    EXPECT_EQ(frames[3].subtype(), 2);
    // The 10-byte SNAC header and eleven family entries of 8 bytes each.
    EXPECT_EQ(frames[3].payload.size(), 98u);
    EXPECT_TRUE(m_sink.hasLine("Buddy rights: 220 buddies allowed, 750 watchers allowed."));
    EXPECT_TRUE(m_sink.hasLine("You have successfully connected to the AOL Instant Messenger service."));
    EXPECT_EQ(bos.ready, 1);

    m_sink.clear();
    // The connection is ready by now, so a repeated answer only prints the rights, with 0 for the
    // missing watcher limit, and sends nothing.
    feedSnac(session, bos, 3, 3, fromHex("0001 0002 00dc"));
    EXPECT_TRUE(m_sink.hasLine("Buddy rights: 220 buddies allowed, 0 watchers allowed."));
    EXPECT_TRUE(readPeerFrames(peer, 1, 0.1).empty());
}

TEST_F(SignOn, IcqSignOnAsksForOfflineMessages) {
    Session& session = makeSession("1000");
    SOCKET peer;
    Connection& bos = addConnection(session, KIND_BOS, peer);
    // Missing limits do not hold up the sign-on: an empty answer completes it too.
    feedSnac(session, bos, 3, 3, "");
    auto frames = describeAll(readPeerFrames(peer, 5));
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(frames[0], "3,4 req=1 0431303031");
    // The part inside TLV 1 is little-endian: length 8, then e8030000 for the login 1000, the
    // request type 0x3c and the number 2.
    EXPECT_EQ(frames[4], "15,2 req=4 0001000a0800e80300003c000200");
    EXPECT_TRUE(m_sink.hasLine("You have successfully connected to ICQ."));
}

TEST_F(SignOn, ServiceRedirectOpensAConnectionOnTheServicePort) {
    Session& session = makeSession();
    SOCKET peer;
    Connection& bos = addConnection(session, KIND_BOS, peer);
    // The redirect below gives an address without a port, so this port is used and leads the
    // connection to the test's own listener.
    m_core->setServicePort(m_listener.port());
    ByteWriter body;
    body.putTlvU16(0x0D, KIND_MAIL).putTlv(5, "127.0.0.1").putTlv(6, "MAILCOOKIE");
    feedSnac(session, bos, 1, 5, body.bytes());
    Connection* mail = m_core->findConnection(session, KIND_MAIL);
    ASSERT_NE(mail, nullptr);
    EXPECT_EQ(mail->targetPort, m_listener.port());
    EXPECT_EQ(mail->cookie, "MAILCOOKIE");
    EXPECT_EQ(mail->closed, 0);
    closesocket(m_listener.accept());

    ByteWriter named;
    // A host name that cannot be reached. The connection's entry has to remain, marked closed, and
    // the failure is reported by service number.
    named.putTlvU16(0x0D, KIND_ADS).putTlv(5, "ads.example").putTlv(6, "C");
    feedSnac(session, bos, 1, 5, named.bytes());
    EXPECT_TRUE(m_sink.hasLine("Error: Couldn't connect to service 05!"));
    EXPECT_EQ(m_core->findConnection(session, KIND_ADS)->closed, 1);

    // The address TLV claims 255 bytes and the packet ends there, so the redirect is dropped as a
    // whole.
    feedSnac(session, bos, 1, 5, fromHex("000d 0002 0018 0005 00ff"));
    EXPECT_TRUE(m_sink.hasLine("Ignored a service redirect that runs past its packet."));
}

TEST_F(SignOn, AServiceRedirectMayNameItsPort) {
    Session& session = makeSession();
    SOCKET peer;
    Connection& bos = addConnection(session, KIND_BOS, peer);
    // No service port is set in this test, so the connection can reach the listener only through
    // the port written in the address.
    const std::string address = "127.0.0.1:" + std::to_string(m_listener.port());
    ByteWriter body;
    body.putTlvU16(0x0D, KIND_DIRECTORY).putTlv(5, address).putTlv(6, "DIRCOOKIE");
    feedSnac(session, bos, 1, 5, body.bytes());
    Connection* directory = m_core->findConnection(session, KIND_DIRECTORY);
    ASSERT_NE(directory, nullptr);
    EXPECT_EQ(directory->targetPort, m_listener.port());
    EXPECT_EQ(directory->closed, 0);
    closesocket(m_listener.accept());
}

TEST(ServerAddress, HostAndPortAsServersGiveThem) {
    // The default port stands in only when there is no colon. With a colon, a port that is empty,
    // zero, above 65535 or not purely digits gives 0 and not the default, and the host is still
    // returned.
    struct Case {
        const char* value;
        std::string host;
        uint16_t port;
    } cases[] = {
        {"64.12.24.50", "64.12.24.50", 5190},
        {"64.12.24.50:443", "64.12.24.50", 443},
        {"10.0.0.1:", "10.0.0.1", 0},
        {"10.0.0.1:70000", "10.0.0.1", 0},
        {"10.0.0.1:12ab", "10.0.0.1", 0},
        {"10.0.0.1:0", "10.0.0.1", 0},
    };
    for (const Case& c : cases) {
        const ServerAddress address = parseServerAddress(c.value, 5190);
        EXPECT_EQ(address.host, c.host) << c.value;
        EXPECT_EQ(address.port, c.port) << c.value;
    }
    // The length 18 is given explicitly, because a plain literal would end at the zero byte and
    // leave nothing to cut: 13 characters, the zero byte and 4 more.
    const ServerAddress cut = parseServerAddress(std::string_view("10.0.0.1:5191\0junk", 18), 5190);
    EXPECT_EQ(cut.port, 5191) << "cut at the NUL";
}

TEST_F(SignOn, ServiceConnectionsAnnounceReadyAndAskForTheirService) {
    Session& session = makeSession();
    SOCKET peer;
    Connection& mail = addConnection(session, KIND_MAIL, peer);
    // Unlike the BOS connection, a service connection becomes ready at once on rate information:
    // it acknowledges, announces its families and then makes its service's own request.
    feedSnac(session, mail, 1, 7, "");
    auto frames = describeAll(readPeerFrames(peer, 3));
    ASSERT_EQ(frames.size(), 3u);
    // Two entries of 8 bytes, one for family 0x18 and one for family 1, each beginning with the
    // family and its version.
    EXPECT_EQ(frames[1], "1,2 req=2 00180001000400010001000300040" "76c");
    EXPECT_EQ(frames[2], "18,6 req=3 00015d5e170855aa11d3b1430060b0fb1ecb");
    EXPECT_EQ(mail.ready, 1);
}

TEST_F(SignOn, HousekeepingNotices) {
    Session& session = makeSession();
    SOCKET peer;
    Connection& bos = addConnection(session, KIND_BOS, peer);
    // 47 bytes in all: the disconnect level at 30, the current level at 34.
    std::string rateChange = std::string(20, '\0') + fromHex("000007d0 00000dac") + std::string(9, '\0');
    feedSnac(session, bos, 1, 0x0A, rateChange);
    // The length in the notice includes the 10-byte header, so an empty body is reported as
    // 0x000a.
    feedSnac(session, bos, 1, 0x0A, "");
    feedSnac(session, bos, 1, 0x01, fromHex("000f"));  // answers no service request: no line
    feedSnac(session, bos, 1, 0x13, fromHex("0002 000b 0005 68656c6c6f"));
    // A warning with no name after the level is an anonymous one; the next packet adds a 3-letter
    // name.
    feedSnac(session, bos, 1, 0x10, fromHex("0000"));
    feedSnac(session, bos, 1, 0x10, fromHex("0000 03 626164"));
    EXPECT_TRUE(m_sink.hasLine("Notice: rate change (3500 towards 2000)."));
    EXPECT_TRUE(m_sink.hasLine("Unknown rate change length 0x000a."));
    EXPECT_FALSE(m_sink.hasLine("General error when attempting service redirection"));
    EXPECT_TRUE(m_sink.hasLine("Message of the day: hello\n"));
    auto boxes = m_sink.of("connect", CONNECT_SELF_EVENT);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].values[0], SELF_MESSAGE_BOX);
    EXPECT_EQ(boxes[0].number, 3);  // the medium's own number
    EXPECT_EQ(boxes[0].texts, (std::vector<std::string>{"You've been anonymously warned!", "What did you do THIS time?!"}));
    EXPECT_EQ(boxes[1].texts[0], "You've been warned by bad!");
    auto acks = readPeerFrames(peer, 1);
    ASSERT_EQ(acks.size(), 1u);
    // The housekeeping packets draw the same acknowledgement as the rate information at sign-on.
    EXPECT_EQ(describe(acks[0]), "1,8 req=1 00010002000300040005");
}

TEST_F(SignOn, NewMailLightsTheMailIndicator) {
    Session& session = makeSession();
    SOCKET peer;
    Connection& mail = addConnection(session, KIND_MAIL, peer);
    // 26 zero bytes take the place of the fixed part, which the reader must skip to find the TLVs.
    // The text of type 7, "note", is what the indicator shows.
    std::string body(26, '\0');
    body += fromHex("0007 0004 6e6f7465 0008 0000 0080 0001 01");
    feedSnac(session, mail, 0x18, 7, body);
    auto marks = m_sink.of("talk", TALK_STATUS_INDICATOR);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].values[2], STATUS_NEW_MAIL);
    EXPECT_EQ(marks[0].texts[0], "note");
}
