// The pager packets, status and message bodies and the account web server's
// answers, as tables of what servers sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wire/bodies.h"
#include "wire/http.h"
#include "wire/pager_packet.h"

using namespace yahoo;

namespace {

// Feeds hand-built bytes and text to the pager packet reader, the body parsers and the HTTP
// helpers, and compares the results with tables of expected values. Packet tests build their input
// with yhoo and may drain a PacketReader through frameAll; body tests pass plain strings straight
// to the parse functions. The HTTP tests check request text exactly, then feed answers line by
// line to LoginReply and ConfigReply. Cutting the same input at different places shows that the
// readers keep unfinished data between appends.
std::string yhoo(uint32_t service, const std::string& body, uint32_t messageType = 0, uint32_t length = 0) {
    // Header bytes that are not set below stay zero.
    std::string packet(kPacketHeaderSize, '\0');
    packet.replace(0, 4, "YHOO");
    // Writes the lowest byte first: 200 goes out as C8 00 00 00.
    auto put = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i) packet[at + i] = static_cast<char>(value >> (8 * i));
    };
    // A nonzero length replaces the true one, which lets a test claim a size that does not match
    // the bytes. Zero means computed, so a packet claiming length 0 cannot be made here.
    put(8, length ? length : static_cast<uint32_t>(kPacketHeaderSize + body.size()));
    put(12, service);
    put(28, messageType);
    return packet + body;
}

// Takes packets until the reader gives something else, and leaves that result in last, so the
// caller can tell waiting for more bytes from a malformed stream.
std::vector<ReceivedPacket> frameAll(PacketReader& reader, FrameResult& last) {
    std::vector<ReceivedPacket> packets;
    ReceivedPacket packet;
    while ((last = reader.next(packet)) == FrameResult::Packet) packets.push_back(packet);
    return packets;
}

}  // namespace

// The layout adds up to 1128 bytes: 32 bytes of header fields, two names of 36 bytes each at 32
// and 68, and 1024 bytes of text from 104. Each of these strings gives up its last byte to a NUL,
// so 50 letters are cut to 35 and 2000 to 1023.
TEST(PagerPacket, SentPacketsAreFixedSizeWithCutNames) {
    std::string longName(50, 'n');
    std::string text(2000, 't');
    std::string packet = encodePagerPacket(6, longName, "me", text, kOfflineMessageType);
    ASSERT_EQ(packet.size(), 1128u);
    EXPECT_EQ(packet.substr(0, 8), std::string("YPNS2.0\0", 8));
    // 1128 is 0x468, sent as 68 then 04. The casts matter where char is signed, since a byte of
    // 0x80 or more would otherwise turn negative.
    EXPECT_EQ(static_cast<uint8_t>(packet[8]) | static_cast<uint8_t>(packet[9]) << 8, 1128);
    EXPECT_EQ(packet[12], 6);
    EXPECT_EQ(static_cast<uint8_t>(packet[28]), 0x56);
    EXPECT_EQ(static_cast<uint8_t>(packet[31]), 0x5A);
    EXPECT_EQ(packet.substr(32, 36), std::string(35, 'n') + '\0') << "the login ID is cut and ends in a NUL";
    EXPECT_EQ(packet.substr(68, 3), std::string("me\0", 3));
    EXPECT_EQ(packet.substr(104, 1023), std::string(1023, 't'));
    EXPECT_EQ(packet[1127], '\0');
}

// The stream holds two YHOO packets and one YMSG packet. The last has its length in bytes 8 and 9,
// high byte first, as 00 03 for "abc", unlike the low-byte-first length that yhoo writes.
TEST(PagerPacket, FramesPacketsSplitAtEveryByte) {
    std::string stream = yhoo(6, "alice,,hello") + yhoo(1, "alice(0),a,b,c,d,e,", 5) +
                         std::string("YMSG\0\x0a\0\0\0\x03\0\x01", 12) + std::string(8, '\0') + "abc";
    // Both ends are included, so one of the two appends is empty in the first and last rounds.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        PacketReader reader;
        FrameResult last;
        reader.append(stream.substr(0, cut));
        std::vector<ReceivedPacket> packets = frameAll(reader, last);
        reader.append(stream.substr(cut));
        // This call overwrites last, so the check below is about the state after the whole stream,
        // not after the first part.
        for (ReceivedPacket& packet : frameAll(reader, last)) packets.push_back(packet);
        ASSERT_EQ(last, FrameResult::NeedMore) << cut;
        ASSERT_EQ(packets.size(), 3u) << cut;
        EXPECT_EQ(packets[0].service, 6u);
        EXPECT_EQ(packets[0].body, "alice,,hello");
        EXPECT_EQ(packets[1].messageType, 5u);
        EXPECT_TRUE(packets[2].v2);
        EXPECT_EQ(packets[2].body, "abc") << "a v2 length counts the body after its 20-byte header";
    }
}

TEST(PagerPacket, RefusesWhatCannotBeFramedAndBoundsLongBodies) {
    struct Case {
        const char* name;
        std::string stream;
        FrameResult result;
        const char* fault;
    };
    // YPNS opens the packets the medium sends, yet it is refused on receipt. The last case claims
    // 200 bytes but brings just the header, which is a reason to wait and not a fault.
    const std::vector<Case> cases = {
        {"unknown magic", "YPNS" + std::string(200, '\0'), FrameResult::Malformed,
         "Lost connection to Yahoo! Messenger (Unknown header)!"},
        {"length below the header", yhoo(1, "", 0, 50), FrameResult::Malformed,
         "Lost connection to Yahoo! Messenger (invalid header size)!"},
        {"length past any packet", yhoo(1, "", 0, 1 << 20), FrameResult::Malformed,
         "Lost connection to Yahoo! Messenger (invalid header size)!"},
        {"no body yet", yhoo(1, "", 0, 200), FrameResult::NeedMore, ""},
    };
    for (const Case& c : cases) {
        PacketReader reader;
        reader.append(c.stream);
        ReceivedPacket packet;
        EXPECT_EQ(reader.next(packet), c.result) << c.name;
        EXPECT_EQ(reader.fault(), c.fault) << c.name;
    }
    PacketReader reader;
    // The first body is 3001 bytes. The excess over kBodyLimit must be counted and also consumed,
    // or the reader would look for the second header in the middle of the y's.
    reader.append(yhoo(6, "x" + std::string(3000, 'y')) + yhoo(2, "alice(0),a,b,c,d,e,"));
    ReceivedPacket packet;
    ASSERT_EQ(reader.next(packet), FrameResult::Packet);
    EXPECT_EQ(packet.body.size(), kBodyLimit);
    EXPECT_EQ(packet.droppedBytes, 3001u - kBodyLimit);
    ASSERT_EQ(reader.next(packet), FrameResult::Packet) << "the stream stays framed after a long body";
    EXPECT_EQ(packet.service, 2u);
}

TEST(StatusBody, ReadsEntriesAndStopsInsideTheBody) {
    struct Case {
        const char* body;
        std::vector<std::pair<std::string, int32_t>> entries;
        const char* awayText;  // of the last entry
    };
    // An entry is a name, a code in parentheses and five more fields. A single digit before the
    // first name is a count, but "12," is not taken as one and becomes part of the name. A count
    // of 3 with one entry present yields that one. Code 99 brings away text ended by \x01: without
    // the end mark the entry is dropped, and with it the entry counts even when the fields after
    // it are absent.
    const std::vector<Case> cases = {
        {"alice(0),a,b,c,d,e,", {{"alice", 0}}, ""},
        {"2,alice(0),a,b,c,d,e,bob(2),a,b,c,d,e,", {{"alice", 0}, {"bob", 2}}, ""},
        {"2,alice(99),gone fishing\x01,a,b,c,d,e,bob(999),a,b,c,d,e,", {{"alice", 99}, {"bob", 999}}, ""},
        {"alice(99),gone fishing\x01,a,b,c,d,e,", {{"alice", 99}}, "gone fishing"},
        {"alice(99),no end of text", {}, ""},
        {"2,alice(0),a,b", {{"alice", 0}}, ""},  // cut inside its fields: counted, the rest skipped
        {"3,alice(1),a,b,c,d,e,", {{"alice", 1}}, ""},
        {"alice(x),a,b,c,d,e,", {{"alice", STATUS_UNKNOWN}}, ""},
        {"no parenthesis", {}, ""},
        {"12,alice(0),a,b,c,d,e,", {{"12,alice", 0}}, ""},
        {"", {}, ""},
        {"alice(99),", {}, ""},
        {"alice(99),t\x01", {{"alice", 99}}, "t"},
    };
    for (const Case& c : cases) {
        std::vector<StatusEntry> entries = parseStatusBody(c.body);
        // Must stop the test on a mismatch, because the loop indexes both lists by the same i.
        ASSERT_EQ(entries.size(), c.entries.size()) << c.body;
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].id, c.entries[i].first) << c.body;
            EXPECT_EQ(entries[i].code, c.entries[i].second) << c.body;
        }
        if (!entries.empty()) {
            EXPECT_EQ(entries.back().awayText, c.awayText) << c.body;
        }
    }
}

TEST(MessageBodies, LiveMessagesAndOfflineBundles) {
    // The text is all that follows the second comma, so its own commas survive. A body with one
    // comma, or with empty text, gives no message.
    EXPECT_EQ(parseLiveMessage("alice,,hello, there")->text, "hello, there");
    EXPECT_EQ(parseLiveMessage("alice,x,hi")->from, "alice");
    EXPECT_FALSE(parseLiveMessage("alice,hello"));
    EXPECT_FALSE(parseLiveMessage("alice,,"));

    struct Case {
        std::string body;
        std::vector<std::string> texts;
    };
    // A record is 6,6,to,from,time,text and ends in \x01. Parsing stops at the first bad record:
    // the good one after "5,6" is not returned, while those read before an unended one are kept.
    // The literals are split after \x01 because a following 6 would be read as part of the escape.
    const std::vector<Case> cases = {
        {"6,6,me,alice,978307200,hi\x01", {"hi"}},
        {"6,6,me,alice,978307200,hi, you\x01" "6,6,me,bob,978307260,second\x01", {"hi, you", "second"}},
        {"6,6,me,alice,978307200,hi\x01" "6,6,me,bob,978307260,no end", {"hi"}},
        {"6,6,me,alice,978307200,hi", {}},
        {"5,6,me,alice,1,hi\x01" "6,6,me,bob,2,x\x01", {}},
        {"6,6,me,alice\x01", {}},
        {"6\x01", {}},
    };
    for (const Case& c : cases) {
        std::vector<OfflineMessage> messages = parseOfflineBundle(c.body);
        ASSERT_EQ(messages.size(), c.texts.size()) << c.body;
        for (size_t i = 0; i < messages.size(); ++i) EXPECT_EQ(messages[i].text, c.texts[i]);
    }
    std::vector<OfflineMessage> two = parseOfflineBundle("6,6,me,alice,978307200,a\x01" "6,6,me,bob,99,b\x01");
    EXPECT_EQ(two[0].from, "alice");
    EXPECT_EQ(two[0].sent, 978307200);
    EXPECT_EQ(two[1].sent, 99);
    EXPECT_FALSE(timeText(978307200).empty());
    // ctime ends its text with a newline, which must not reach the result.
    EXPECT_EQ(timeText(978307200).find('\n'), std::string::npos);
    EXPECT_FALSE(timeText(std::numeric_limits<time_t>::max()).empty()) << "a time ctime cannot show has a text";
}

TEST(Http, EncodesAsTheServerDecodes) {
    // The underscore stays as it is, while the dot and hyphen are encoded too. The byte E9 must
    // come out as two digits, with no sign extension.
    EXPECT_EQ(urlEncode("a b.c_d\xE9-"), "a%20b%2Ec_d%E9%2D");
    std::string login = loginRequest("web:8080", "me", "p&ss word");
    // An unencoded & in the password would end the passwd parameter early and begin another one.
    EXPECT_EQ(login,
              "GET /config/ncclogin?login=me&passwd=p%26ss%20word&n=1 HTTP/1.0\r\n"
              "User-Agent: Mozilla/4.6 (tessivar/0.61)\r\nHost: web:8080\r\n\r\n");
    // The cookie goes out as given; encoding its & and = would change it.
    EXPECT_EQ(configRequest("Y=v=1&n=x"), "GET /config/get_buddylist?.src=bl HTTP/1.0\r\nCookie: Y=v=1&n=x\r\n\r\n");
    // False selects .cmd=d and true, in the ignore request below, .cmd=a. The empty message still
    // sends its .amsg= key.
    EXPECT_EQ(groupEditRequest(false, "h", "My Friends", "bob", "me", "me", "", "Y=c"),
              "GET /config/set_buddygrp?.bg=My%20Friends&.src=bl&.cmd=d&.bdl=bob&.id=me&.l=me&.amsg= HTTP/1.0\r\n"
              "User-Agent: Mozilla/4.6 (tessivar/0.61)\r\nHost: h\r\nCookie: Y=c\r\n\r\n");
    // 66 characters are exactly the request line without its line end.
    EXPECT_EQ(ignoreEditRequest(true, "h", "spam", "me", "Y=c").substr(0, 66),
              "GET /config/set_ignorelist?.src=bl&.cmd=a&.cil=spam&.l=me HTTP/1.0");
    // Port 80 is the HTTP default, so it is left out of the host text.
    EXPECT_EQ(hostHeader("web", "80"), "web");
}

TEST(Http, LoginAnswers) {
    struct Case {
        std::vector<std::string> lines;
        bool refused;
        const char* cookie;  // "" for none
        const char* n;       // "" for none
    };
    // The cookie value runs to the semicolon or the end of the line, and n is cut out of it up to
    // the next &. Header names match in either case and a later cookie replaces an earlier one, so
    // reading must go on after the first. The refusal line comes before a cookie that must not be
    // picked up.
    const std::vector<Case> cases = {
        {{"HTTP/1.0 200 OK\r", "Set-Cookie: Y=v=1&n=abc&l=x; path=/\r", "\r"}, false, "Y=v=1&n=abc&l=x", "abc"},
        {{"Set-Cookie: Y=v=1&n=first; path=/", "set-cookie: y=v=1&n=second&l=x; path=/"}, false,
         "y=v=1&n=second&l=x", "second"},
        {{"Set-Cookie: Y=v=1&n=last"}, false, "Y=v=1&n=last", "last"},
        {{"Set-Cookie: Y=v=1&l=x; path=/"}, false, "Y=v=1&l=x", ""},
        {{"HTTP/1.0 200 OK", "Content-Type: text/html"}, false, "", ""},
        {{"error: invalid ncc login\r", "Set-Cookie: Y=v=1&n=abc"}, true, "", ""},
    };
    for (const Case& c : cases) {
        LoginReply reply;
        for (const std::string& line : c.lines)
            if (!reply.line(line)) break;
        EXPECT_EQ(reply.refused(), c.refused);
        EXPECT_EQ(reply.cookie().value_or(""), c.cookie);
        EXPECT_EQ(reply.cookieN().value_or(""), c.n);
    }
}

TEST(Http, ConfigurationAnswerSplitAtEveryByteWithOverlongLines) {
    // Covers section marks in either case, empty names after "me2", a group without members, a
    // line without a group name, a comma in place of the colon, and a last line with no line end,
    // which must not be delivered.
    std::string answer =
        "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n"
        "BEGIN IDENTITIES\r\nme,me2,,\r\nEND IDENTITIES\r\n"
        "begin buddylist\r\nFriends:alice,bob\r\nCo Workers:carol\r\nEmpty\r\n:orphan\r\n" +
        std::string(70000, 'x') + "\r\nFamily,dave\r\nEND BUDDYLIST\r\n"
        "BEGIN IGNORELIST\r\nspam1,spam2\r\nEND IGNORELIST\r\nLogin=me2\r\ntrailing without end";
    // 100 falls inside "begin buddylist", 150 right after the line end of "Empty", and 70100
    // inside the run of x's, where the overlong line must still count as one dropped line.
    for (size_t cut : {size_t(0), size_t(1), size_t(100), size_t(150), size_t(70100), answer.size() - 1}) {
        HttpLineReader reader;
        ConfigReply reply;
        reader.append(answer.substr(0, cut));
        while (auto line = reader.next()) reply.line(*line);
        reader.append(answer.substr(cut));
        while (auto line = reader.next()) reply.line(*line);
        EXPECT_EQ(reader.droppedLines(), 1u) << cut;
        ASSERT_TRUE(reply.identities) << cut;
        EXPECT_EQ(*reply.identities, (std::vector<std::string>{"me", "me2"}));
        // Friends, Co Workers, Empty and Family; ":orphan" makes no group.
        ASSERT_EQ(reply.groups.size(), 4u) << cut;
        EXPECT_EQ(reply.groups[0].first, "Friends");
        EXPECT_EQ(reply.groups[0].second, (std::vector<std::string>{"alice", "bob"}));
        EXPECT_EQ(reply.groups[1].first, "Co Workers");
        EXPECT_EQ(reply.groups[2].second.size(), 0u);
        EXPECT_EQ(reply.groups[3].first, "Family");
        EXPECT_EQ(reply.ignored, (std::vector<std::string>{"spam1", "spam2"}));
        EXPECT_EQ(reply.loginId.value_or(""), "me2");
    }
    // Every byte on its own.
    HttpLineReader reader;
    ConfigReply reply;
    // Here each \r also arrives apart from its \n.
    for (char c : answer) {
        reader.append(std::string_view(&c, 1));
        while (auto line = reader.next()) reply.line(*line);
    }
    EXPECT_EQ(reply.groups.size(), 4u);

    ConfigReply none;
    none.line("HTTP/1.0 200 OK");
    // Identities that were not sent stay unset, which a caller can tell from an empty list.
    EXPECT_FALSE(none.identities);
    EXPECT_TRUE(none.groups.empty());
    EXPECT_FALSE(none.loginId);
}
