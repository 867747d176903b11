// The ICBM and ICQ block codecs: every field both ways, and bad frames that
// must be refused rather than read past their end.
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "wire/icbm.h"
#include "wire/icq_block.h"

using namespace oscar;
using namespace oscar::testing;

namespace {

const std::string kCookie = fromHex("0102030405060708");
// This and kPalBlock are hex text, to be joined with more hex before one fromHex call, while
// kCookie already holds raw bytes. Mixing the two forms would give a wrong frame.
const std::string kPal = "03 70616c";  // u8 3, "pal"
const std::string kPalBlock = kPal + "0000 0000";  // warning 0, no TLVs

// Lays out the cookie, the channel, the sender block and the TLVs. A channel other than 1 or 2 is
// written as 4.
std::string incoming(uint16_t channel, const std::string& blockHex, const std::string& tlvsHex) {
    return kCookie + fromHex((channel == 1 ? "0001" : channel == 2 ? "0002" : "0004") + blockHex + tlvsHex);
}

}  // namespace

// The automatic reply differs from the normal form by an empty TLV 4 at the end. The ICQ offline
// form has one feature byte instead of four, adds 2E (a full stop) to the text and ends with an
// empty TLV 6.
TEST(IcbmCodec, OutgoingMessagesInEachForm) {
    struct Case {
        const char* what;
        int32_t flags;
        const char* text;
        // For "hi there" TLV 2 is 0x18, 24 bytes: 8 for the features fragment, 4 for the text
        // fragment's header, 4 for the character set and 8 of text. The inner length 0x0C counts
        // the last two parts only.
        std::string hex;
    } cases[] = {
        {"normal", IM_NORMAL, "hi there",
         kPal + "0002 0018 0501 0004 01010102 0101 000C 0000 0000 6869207468657265"},
        {"automatic reply", IM_AUTO_REPLY, "hi there",
         kPal + "0002 0018 0501 0004 01010102 0101 000C 0000 0000 6869207468657265 0004 0000"},
        {"ICQ offline form", IM_ICQ_OFFLINE, "hi there",
         kPal + "0002 0016 0501 0001 01 0101 000D 0000 0000 6869207468657265 2E 0006 0000"},
        {"empty text", IM_NORMAL, "", kPal + "0002 0010 0501 0004 01010102 0101 0004 0000 0000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toHex(encodeImBody(kCookie, "pal", c.text, c.flags)), toHex(kCookie + fromHex("0001" + c.hex)))
            << c.what;
}

// TLV 5 is 12 bytes here: the UIN 1000 as e8030000, type 7, flags 0, the length 0400 and "123"
// with its NUL. These inner numbers are little-endian, while the TLV headers are big-endian. An
// empty text still sends its NUL, with a length of 1.
TEST(IcbmCodec, AuthorizationDenialCarriesTheUinAsItsText) {
    std::string body = encodeIcqMessageBody(kCookie, "123", 1000, 7, "123");
    EXPECT_EQ(toHex(body), toHex(kCookie + fromHex("0004 03 313233 0005 000C e8030000 0700 0400 31323300 0006 0000")));
    std::string grant = encodeIcqMessageBody(kCookie, "123", 1000, 8, "");
    EXPECT_EQ(toHex(grant), toHex(kCookie + fromHex("0004 03 313233 0005 0009 e8030000 0800 0100 00 0006 0000")));
}

// The flag TLVs may stand before or after the message, so the kind cannot be settled until the
// whole list is read.
TEST(IcbmCodec, IncomingMessagesAreReadByTheirTlvs) {
    const std::string message = "0002 0012 0501 0004 01010102 0101 0006 0000 0000 6869";  // "hi"
    struct Case {
        const char* what;
        uint16_t channel;
        std::string tlvs;
        ImRead read;
        // The kind is set even when no message is found: an empty TLV 4 alone gives NoMessage
        // together with AutoReply.
        ImKind kind;
        // In the UCS-2 case 00e9 fits one byte and becomes \xE9, while 4e00 does not and becomes
        // "?".
        std::string text;
    } cases[] = {
        {"normal", 1, message, ImRead::Ok, ImKind::Normal, "hi"},
        {"automatic reply flag first", 1, "0004 0000" + message, ImRead::Ok, ImKind::AutoReply, "hi"},
        {"automatic reply flag after the message", 1, message + "0004 0000", ImRead::Ok, ImKind::AutoReply, "hi"},
        {"acknowledgement asked for", 1, "0003 0000" + message, ImRead::Ok, ImKind::AckRequested, "hi"},
        {"other TLVs around it", 1, "000B 0000" + message + "0016 0004 00000001", ImRead::Ok, ImKind::Normal, "hi"},
        {"UCS-2 text", 1, "0002 0015 0501 0001 01 0101 000C 0002 0000 00680069 00e9 4e00", ImRead::Ok,
         ImKind::Normal, "hi\xE9?"},
        {"empty text", 1, "0002 0010 0501 0004 01010102 0101 0004 0000 0000", ImRead::Ok, ImKind::Normal, ""},
        {"message TLV past the end", 1, "0002 0030 0501 0004 01010102", ImRead::NoMessage, ImKind::Normal, ""},
        {"text fragment past its TLV", 1, "0002 000C 0501 0004 01010102 0101 0040", ImRead::NoMessage,
         ImKind::Normal, ""},
        {"text fragment shorter than its character set", 1, "0002 000A 0501 0000 0101 0002 0000", ImRead::NoMessage,
         ImKind::Normal, ""},
        {"no message TLV", 1, "0004 0000", ImRead::NoMessage, ImKind::AutoReply, ""},
        {"rendezvous", 2, "0005 0002 0000", ImRead::OtherChannel, ImKind::Normal, ""},
    };
    for (const Case& c : cases) {
        // A new object for each case, so that no text or kind from the case before can pass a
        // check.
        IncomingIm im;
        ASSERT_EQ(decodeIncomingIm(incoming(c.channel, kPalBlock, c.tlvs), im), c.read) << c.what;
        // The sender is read before the TLVs, so it is filled in even for the frames that are
        // refused.
        EXPECT_EQ(im.sender.name, "pal") << c.what;
        EXPECT_EQ(im.kind, c.kind) << c.what;
        EXPECT_EQ(im.text, c.text) << c.what;
    }
}

// On channel 4 the sender's UIN and the text come from TLV 5, in little-endian order.
TEST(IcbmCodec, IcqMessagesOnChannelFour) {
    IncomingIm im;
    // UIN 1001, type 1 with flags 3, "hey" and its NUL.
    std::string block = "04 31303031 0000 0000";
    ASSERT_EQ(decodeIncomingIm(incoming(4, block, "0005 000C e9030000 01 03 0400 68657900"), im), ImRead::Ok);
    EXPECT_EQ(im.senderUin, 1001u);
    EXPECT_EQ(im.icqType, 1);
    EXPECT_EQ(im.icqText, "hey");
    IncomingIm cut;
    // The text length 4000 means 64 bytes, but only 2 are left in the TLV, so nothing is read.
    EXPECT_EQ(decodeIncomingIm(incoming(4, block, "0005 000A e9030000 01 00 4000 6865"), cut), ImRead::NoMessage);
    IncomingIm shortBlock;
    // The name claims 9 bytes and 3 follow. Short means that the frame ended before its sender
    // block, unlike NoMessage, where the sender is known.
    EXPECT_EQ(decodeIncomingIm(kCookie + fromHex("0001 09 70616c"), shortBlock), ImRead::Short);
    EXPECT_EQ(decodeIncomingIm(fromHex("0102"), shortBlock), ImRead::Short);
}

TEST(IcqBlockCodec, RequestsWrapTheirBlockInTlvOne) {
    // The block length 0800 does not count itself: 4 bytes of UIN, 2 of type and 2 of sequence.
    // TLV 1 is 2 bytes longer, 0x0A.
    EXPECT_EQ(toHex(encodeIcqRequest(1000, ICQ_OFFLINE_MESSAGES, 2, std::nullopt, {})),
              toHex(fromHex("0001 000A 0800 e8030000 3c00 0200")));
    // With a subtype and 4 bytes of data the block grows to 14, 0e00, and the TLV to 16. Sequence
    // 101 is written as 6500.
    EXPECT_EQ(toHex(encodeIcqRequest(1000, ICQ_META_REQUEST, 101, 0x051F, fromHex("e8030000"))),
              toHex(fromHex("0001 0010 0e00 e8030000 d007 6500 1f05 e8030000")));
}

// Two empty forms exist: an empty text written by putLEText has length 1 and a NUL, while
// putEmptyLEText writes a length of 0 and nothing after it.
TEST(IcqBlockCodec, LeTextsAreBoundedAndTerminated) {
    ByteWriter writer;
    putLEText(writer, "abc");
    putLEText(writer, "");
    putEmptyLEText(writer);
    EXPECT_EQ(toHex(writer.bytes()), toHex(fromHex("0400 61626300 0100 00 0000")));
    struct Case {
        const char* what;
        std::string hex;
        bool ok;
        std::string text;
    } cases[] = {
        {"with its NUL", "0400 61626300", true, "abc"},
        {"zero length", "0000", true, ""},
        {"no NUL inside its length", "0300 616263", true, "abc"},
        {"a NUL in the middle ends it", "0400 61006300", true, "a"},
        {"length past the end", "0900 616263", false, ""},
        {"no room for the length", "04", false, ""},
    };
    for (const Case& c : cases) {
        std::string data = fromHex(c.hex);
        ByteReader reader(data);
        // The starting value shows that the reader always sets the text: a failed read has to
        // leave it empty, not untouched.
        std::string text = "unset";
        EXPECT_EQ(readLEString(reader, text), c.ok) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
    }
}

TEST(IcqBlockCodec, RepliesAreReadWithinTheirBlock) {
    IcqReply reply;
    // The block length 0b00 is 11: 8 bytes of header and the 3 data bytes aa000a.
    std::string bytes = fromHex("0001 000D 0b00 e8030000 da07 0700 aa00 0a");
    ASSERT_TRUE(decodeIcqReply(bytes, reply));
    EXPECT_EQ(reply.uin, 1000u);
    EXPECT_EQ(reply.type, ICQ_META_REPLY);
    EXPECT_EQ(reply.sequence, 7);
    EXPECT_EQ(toHex(reply.data), "aa000a");
    // A block length past its TLV is cut to it; a block too short for its
    // header is refused.
    ASSERT_TRUE(decodeIcqReply(fromHex("0001 000A ff00 e8030000 4200 0200"), reply));
    // The same reply object still held aa000a from the call before, so this also shows that old
    // data is cleared.
    EXPECT_TRUE(reply.data.empty());
    // A block of 4 bytes has room for the UIN but not for the type and sequence.
    EXPECT_FALSE(decodeIcqReply(fromHex("0001 0006 0400 e8030000"), reply));
    EXPECT_FALSE(decodeIcqReply(fromHex("0001"), reply));
}
