// The wire codec: TLV chains with their quirks, user-information blocks,
// capability bits, frame cutting and the send routine's numbering.
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "handlers.h"
#include "wire/capabilities.h"
#include "wire/tlv.h"
#include "wire/user_info.h"

using namespace oscar;
using namespace oscar::testing;

namespace {

// Feeds hand-written hex to the wire code and compares what comes back with values worked out by
// hand. The parsing tests call the codec directly, without a connection. The ReceiveBuffer tests
// build their input with flapFrame, so encodeFlap and take are checked against each other. The
// SendRoutine tests go through a core and a connection from CoreFixture, then look at the frames
// the peer received or at the session state a failed send leaves behind.
struct TlvCase {
    const char* what;
    const char* hex;
    uint16_t type;
    // Counted from the end of the chain: 1 is the last TLV of the type, 2 the one before it.
    int occurrence;
    const char* valueHex;  // null: not found
};

// In the overrun rows, type 2 announces 10 bytes but only 5 follow. Its four header bytes are
// dropped and reading resumes right behind them, where 0003 0001 33 forms a TLV of its own. An
// empty valueHex means found with no value, unlike null.
const TlvCase kTlvCases[] = {
    {"plain TLV", "0001 0002 abcd", 1, 1, "abcd"},
    {"lone zero word skipped", "0000 0005 0001 ff", 5, 1, "ff"},
    {"second of a type is occurrence 1", "0005 0001 aa 0005 0001 bb", 5, 1, "bb"},
    {"first of a type is occurrence 2", "0005 0001 aa 0005 0001 bb", 5, 2, "aa"},
    {"TLVs before an overrunning one are kept", "0001 0001 11 0002 000a 0003 0001 33", 1, 1, "11"},
    {"overrunning value is read as TLVs", "0001 0001 11 0002 000a 0003 0001 33", 3, 1, "33"},
    {"overrunning TLV itself is dropped", "0001 0001 11 0002 000a 0003 0001 33", 2, 1, nullptr},
    {"type 0x13 of length 4 is not kept", "0013 0004 0007 0000", 0x13, 1, nullptr},
    {"type 0x13 of length 4 is re-read", "0013 0004 0007 0000", 7, 1, ""},
    {"type 0x13 of length 2 is kept", "0013 0002 0102", 0x13, 1, "0102"},
    {"type without room for a length ends", "0001 0001 11 0009 00", 9, 1, nullptr},
    {"stray last byte ignored", "0001 0001 11 07", 1, 1, "11"},
};

}  // namespace

TEST(TlvChain, ParsesWithTheServerQuirks) {
    for (const TlvCase& c : kTlvCases) {
        TlvChain chain = TlvChain::parse(fromHex(c.hex));
        const TlvNode* node = chain.find(c.type, c.occurrence);
        if (!c.valueHex) {
            EXPECT_EQ(node, nullptr) << c.what;
        } else {
            // Has to be an ASSERT because the next line dereferences node; a failure here ends the
            // test and leaves the later rows unchecked.
            ASSERT_NE(node, nullptr) << c.what;
            EXPECT_EQ(toHex(node->value), toHex(fromHex(c.valueHex))) << c.what;
        }
    }
}

// A number is read only if the value is long enough for it. TLV 1 holds a single byte, so findU16
// gives the caller's default 77 rather than 5; type 9 is absent and gives its default 0.
TEST(TlvChain, NumbersNeedTheirWholeValue) {
    TlvChain chain = TlvChain::parse(fromHex("0001 0001 05 0002 0004 0000 0102"));
    EXPECT_EQ(chain.findU16(1, 77), 77);
    EXPECT_EQ(chain.findU32(2, 0), 0x102u);
    EXPECT_EQ(chain.findU16(9, 0), 0);
}

namespace {

// Builds TLV 0x0D from the 16-byte identifiers at the given table indexes, followed by a filler
// block that a parser has to pass over without setting a bit.
std::string capabilityTlv(std::initializer_list<size_t> indexes) {
    std::string value;
    for (size_t i : indexes) value.append(guidBytes(kCapabilities[i].guid));
    value.append(16, '\x55');  // a block that matches nothing
    ByteWriter writer;
    writer.putTlv(0x0D, value);
    return writer.bytes();
}

}  // namespace

// The block announces 6 TLVs: 1, 3, 4, 6, 0x0C and 0x0D. The lone zero word between the first two
// must not count as one, or the capabilities would be left unread.
TEST(UserInfo, ReadsFieldsCapabilitiesAndSkipsZeroWords) {
    std::string block = fromHex("03 70616c 0064 0006") + fromHex("0001 0002 0030") + fromHex("0000") +
                        fromHex("0003 0004 3b9aca00") + fromHex("0004 0002 0014") + fromHex("0006 0004 00010001") +
                        fromHex("000c 000b 7f000001 000000 12345678") + capabilityTlv({3, 5}) + fromHex("0099 0000");
    ByteReader reader(block);
    UserInfoBlock info;
    ASSERT_TRUE(parseUserInfo(reader, info));
    EXPECT_EQ(info.name, "pal");
    EXPECT_EQ(info.warningLevel, 100);
    EXPECT_EQ(info.userClass, 0x30);
    EXPECT_EQ(info.onlineSince, 1000000000u);
    EXPECT_EQ(info.idleMinutes, 20);
    EXPECT_EQ(info.icqStatus, 0x10001u);
    EXPECT_EQ(info.directAddress, 0x7F000001u);
    // TLV 0x0C is 11 bytes long: four of address, three that are passed over, then this word at
    // offset 7.
    EXPECT_EQ(info.directWord, 0x12345678u);
    // Each capability sets the bit of its table index: (1 << 3) | (1 << 5) = 0x28.
    EXPECT_EQ(info.capBits, 0x28);  // chat and send file
    EXPECT_EQ(reader.position(), block.size() - 4);  // the count stops before the last TLV
    EXPECT_TRUE(info.unknownTypes.empty());
}

// Ten TLVs are announced but one whole one is present. The second, type 1, claims 9 bytes with one
// left, so userClass stays as the caller set it and the parse still succeeds.
TEST(UserInfo, StopsAtTheBufferEndAndRefusesACutHeader) {
    UserInfoBlock info;
    info.userClass = 0xFFFF;  // absent TLVs keep the caller's value
    std::string claimsTen = fromHex("03 70616c 0000 000a 0004 0002 0005 0001 0009 00");
    ByteReader reader(claimsTen);
    EXPECT_TRUE(parseUserInfo(reader, info));
    EXPECT_EQ(info.idleMinutes, 5);
    EXPECT_EQ(info.userClass, 0xFFFF);

    // The cuts fall, in turn, before the name length, inside the name, inside the warning level
    // and inside the TLV count.
    for (const char* cut : {"", "05 7061", "03 70616c 00", "03 70616c 0000 00"}) {
        std::string bytes = fromHex(cut);
        ByteReader shortReader(bytes);
        UserInfoBlock none;
        EXPECT_FALSE(parseUserInfo(shortReader, none)) << cut;
    }
}

// The second u16 needs two bytes and finds one. The byte 03 is then out of reach even for u8,
// because the failure sticks and remaining reports 0.
TEST(ByteReader, AnOverrunFailsForGood) {
    std::string bytes = fromHex("0102 03");
    ByteReader reader(bytes);
    EXPECT_EQ(reader.u16(), 0x0102);
    EXPECT_EQ(reader.u16(), 0);
    EXPECT_TRUE(reader.failed());
    EXPECT_EQ(reader.u8(), 0);
    EXPECT_EQ(reader.remaining(), 0u);
}

// A frame for the tests; empty when it cannot be built.
static std::string flapFrame(uint8_t channel, uint16_t sequence, std::string_view payload) {
    std::string out;
    encodeFlap(channel, sequence, payload, out);
    return out;
}

TEST(EncodeFlap, RefusesAPayloadItsLengthCannotAnnounce) {
    std::string out = "untouched";
    EXPECT_TRUE(encodeFlap(2, 1, std::string(0xFFFF, 'x'), out));
    EXPECT_EQ(toHex(out.substr(0, 6)), "2a020001ffff");
    out = "untouched";
    EXPECT_FALSE(encodeFlap(2, 1, std::string(0x10000, 'x'), out));  // would go out as length 0
    EXPECT_EQ(out, "untouched");
}

// The stream is 16 + 6 + 10 = 32 bytes. Calling take after every byte makes it meet each possible
// split of header and payload, including the frame with no payload, which is complete as soon as
// its header is.
TEST(ReceiveBuffer, CutsFramesHoweverTheBytesArrive) {
    std::string stream = flapFrame(2, 7, fromHex("0001 0003 0000 00000000")) + flapFrame(5, 8, "") +
                         flapFrame(1, 9, fromHex("00000001"));
    ReceiveBuffer buffer;
    std::vector<FlapFrame> frames;
    FlapFrame frame;
    uint8_t bad = 0;
    for (char c : stream) {  // one byte at a time
        buffer.append(&c, 1);
        while (buffer.take(frame, bad) == FrameCut::Frame) frames.push_back(frame);
    }
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].channel, 2);
    EXPECT_EQ(frames[0].sequence, 7);
    EXPECT_EQ(frames[0].payload.size(), 10u);
    EXPECT_EQ(frames[1].channel, 5);
    EXPECT_TRUE(frames[1].payload.empty());
    EXPECT_EQ(toHex(frames[2].payload), "00000001");
    EXPECT_EQ(buffer.buffered(), 0u);
}

TEST(ReceiveBuffer, ReportsAStrayStartByteAndWaitsForAWholePayload) {
    ReceiveBuffer buffer;
    FlapFrame frame;
    uint8_t bad = 0;
    // 50 of 106 bytes: the whole header and 44 of the 100 payload bytes.
    std::string partial = flapFrame(2, 1, std::string(100, 'x')).substr(0, 50);
    buffer.append(partial.data(), partial.size());
    EXPECT_EQ(buffer.take(frame, bad), FrameCut::NeedMore);
    EXPECT_TRUE(buffer.holdsHeader());

    ReceiveBuffer stray;
    stray.append("+\x02", 2);
    // Two bytes are too few for a header, yet the result is BadStart and not NeedMore, since the
    // start byte is checked before the length.
    EXPECT_EQ(stray.take(frame, bad), FrameCut::BadStart);
    EXPECT_EQ(bad, '+');
}

// The first input is 9 bytes, one short of a header.
TEST(SnacHeader, NeedsTenBytes) {
    SnacHeader header;
    EXPECT_FALSE(readSnacHeader(fromHex("0001 0003 0000 000000"), header));
    ASSERT_TRUE(readSnacHeader(fromHex("0013 0006 0001 0000002a"), header));
    EXPECT_EQ(header.family, 0x13);
    EXPECT_EQ(header.subtype, 6);
    EXPECT_EQ(header.flags, 1);
    EXPECT_EQ(header.requestId, 42u);
}

// The password is the first argument although the key is hashed first, so swapping the two would
// change the digest.
TEST(LoginDigest, IsTheMd5OfKeyPasswordAndClientText) {
    // Worked out apart from the product: MD5("key" "secret" "AOL Instant Messenger (SM)").
    EXPECT_EQ(toHex(computeLoginDigest("secret", "key")), "d74c4bea6e1e3ad13ba83813c4abb7f0");
}

// The table the ICQ servers undo, written out here apart from the code.
const std::string kIcqServerTable = fromHex("f3 26 81 c4 39 86 db 92 71 a3 b9 e6 53 7a 95 7c");

TEST(RoastPassword, CoversSixteenCharactersAndRefusesMore) {
    std::string out = "untouched";
    EXPECT_FALSE(roastPassword(std::string(17, 'p'), out));
    EXPECT_EQ(out, "untouched");
    ASSERT_TRUE(roastPassword("abcdefghijklmnop", out));
    ASSERT_EQ(out.size(), 16u);
    // The XOR works on promoted ints and char may be signed, so both sides are narrowed to a byte
    // before they are compared.
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(static_cast<uint8_t>(out[i]), static_cast<uint8_t>("abcdefghijklmnop"[i] ^ kIcqServerTable[i])) << i;
}

class SendRoutine : public CoreFixture {};

// flapSequence is the number the next frame takes: the keep-alive goes out as 65535 and the first
// SNAC as 0. Request ids count separately, and the keep-alive uses none.
TEST_F(SendRoutine, NumbersFramesAndWrapsAt65536) {
    Session& session = makeSession();
    SOCKET peer;
    Connection& bos = addConnection(session, KIND_BOS, peer);
    bos.flapSequence = 65535;
    {
        OscarCore::Guard guard(*m_core);
        m_core->sendKeepAlive(session, bos);
        m_core->sendSnac(session, bos, 1, 6, ByteWriter());
        m_core->sendSnac(session, bos, 1, 6, ByteWriter());
    }
    auto frames = readPeerFrames(peer, 3);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].sequence, 65535);
    EXPECT_EQ(frames[0].channel, 5);
    EXPECT_TRUE(frames[0].payload.empty());
    EXPECT_EQ(frames[1].sequence, 0);
    EXPECT_EQ(frames[1].requestId(), 1u);  // the counter starts at 1
    EXPECT_EQ(frames[2].requestId(), 2u);
}

TEST_F(SendRoutine, AFailedSendAppliesTheDropPolicy) {
    m_settings.prefs.setPrefInt(AUTO_RECONNECT, 1);
    Session& session = makeSession();
    SOCKET peer;
    Connection& bos = addConnection(session, KIND_BOS, peer);
    // Closing the sending half of the socket makes the next send on it fail, while the connection
    // object itself still looks open to the core.
    shutdown(bos.net.handle(), SD_SEND);
    {
        OscarCore::Guard guard(*m_core);
        EXPECT_FALSE(m_core->sendFlap(session, bos, FLAP_KEEPALIVE, ""));
    }
    EXPECT_TRUE(m_sink.hasLine("Fatal error while sending packet ("));
    // With AUTO_RECONNECT set to 1, a failed send must mark the session for dropping without also
    // keeping it offline.
    EXPECT_EQ(session.dropNow, 1);
    EXPECT_EQ(session.stayOffline, 0);
}
