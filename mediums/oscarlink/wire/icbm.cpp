// ICBM bodies.
#include "icbm.h"

#include "byte_writer.h"
#include "icq_block.h"
#include "tlv.h"

namespace oscar {

namespace {

// Writes and reads the bodies of instant messages. Both encoders start with cookie, channel and
// name, then add TLVs: text fragments on channel 1, a little-endian ICQ block on channel 4.
// decodeIncomingIm reads the cookie, channel and sender first, then walks the remaining TLVs and
// hands the message to readTextFragment or readIcqData according to the channel.
constexpr uint16_t kMessageTlv = 0x02;
constexpr uint16_t kAckRequestTlv = 0x03;
constexpr uint16_t kAutoReplyTlv = 0x04;
constexpr uint16_t kIcqDataTlv = 0x05;
constexpr uint16_t kStoreOfflineTlv = 0x06;
constexpr uint8_t kFeaturesFragment = 0x05;
constexpr uint8_t kTextFragment = 0x01;
constexpr uint16_t kUcs2Charset = 0x0002;

// One message fragment after the features: the text in its character set.
bool readTextFragment(std::string_view value, std::string& text) {
    ByteReader reader(value);
    while (reader.remaining() >= 4) {
        uint8_t id = reader.u8();
        reader.u8();  // fragment version
        uint16_t length = reader.u16();
        std::string_view fragment = reader.bytes(length);
        if (reader.failed()) return false;
        if (id != kTextFragment) continue;
        if (fragment.size() < 4) return false;
        ByteReader charset(fragment);
        uint16_t set = charset.u16();
        charset.u16();  // subset
        std::string_view raw = fragment.substr(4);
        text.clear();
        if (set == kUcs2Charset) {
            // Two bytes, high one first, make a character: 00 41 becomes 'A', 20 AC becomes '?'.
            // An odd last byte is dropped.
            for (size_t at = 0; at + 1 < raw.size(); at += 2) {
                unsigned code = (static_cast<uint8_t>(raw[at]) << 8) | static_cast<uint8_t>(raw[at + 1]);
                text += code <= 0xFF ? static_cast<char>(code) : '?';
            }
        } else {
            text.assign(raw);
        }
        return true;
    }
    return false;
}

bool readIcqData(std::string_view value, IncomingIm& message) {
    ByteReader reader(value);
    message.senderUin = reader.u32le();
    // encodeIcqMessageBody writes the type as a little-endian u16, so this byte is its low half
    // and the flags byte its high half.
    message.icqType = reader.u8();
    reader.u8();  // message flags
    if (reader.failed()) return false;
    return readLEString(reader, message.icqText);
}

}  // namespace

std::string encodeImBody(std::string_view cookie, std::string_view name, std::string_view text, int32_t flags) {
    bool offline = flags & IM_ICQ_OFFLINE;
    ByteWriter message;
    message.putU8(kFeaturesFragment).putU8(0x01);
    if (offline)
        message.putU16(1).putU8(0x01);
    else
        message.putU16(4).putU32(0x01010102);
    // The length also covers the four bytes of character set and subset, and the '.' added to
    // offline messages: "hi" gives 6, or 7 when offline.
    message.putU8(kTextFragment).putU8(0x01).putU16(static_cast<uint16_t>(text.size() + (offline ? 5 : 4)));
    message.putU16(0).putU16(0).putBytes(text);
    if (offline) message.putU8('.');
    ByteWriter body;
    // A longer cookie is cut to 8 bytes but a shorter one is not padded, which would shift all
    // that follows, so callers must pass at least 8.
    body.putBytes(cookie.substr(0, kIcbmCookieSize)).putU16(1).putShortText(name);
    body.putTlv(kMessageTlv, message.bytes());
    if (flags & IM_AUTO_REPLY) body.putTlv(kAutoReplyTlv, {});
    if (offline) body.putTlv(kStoreOfflineTlv, {});
    return body.bytes();
}

std::string encodeIcqMessageBody(std::string_view cookie, std::string_view uinText, uint32_t ownUin,
                                 uint16_t type, std::string_view text) {
    ByteWriter data;
    data.putU32LE(ownUin).putU16LE(type);
    putLEText(data, text);
    ByteWriter body;
    body.putBytes(cookie.substr(0, kIcbmCookieSize)).putU16(4).putShortText(uinText);
    body.putTlv(kIcqDataTlv, data.bytes()).putTlv(kStoreOfflineTlv, {});
    return body.bytes();
}

ImRead decodeIncomingIm(std::string_view body, IncomingIm& message) {
    ByteReader reader(body);
    message.cookie.assign(reader.bytes(kIcbmCookieSize));
    message.channel = reader.u16();
    // One check covers both reads, since a failed reader stays failed.
    if (reader.failed() || !parseUserInfo(reader, message.sender)) return ImRead::Short;
    // The cookie, channel and sender are already filled in when this returns.
    if (message.channel != 1 && message.channel != 4) return ImRead::OtherChannel;
    // The TLVs after the block, read by type: servers put the flags before
    // or after the message.
    bool found = false;
    message.kind = ImKind::Normal;
    TlvNode tlv;
    while (reader.remaining() > 0) {
        TlvRead result = readTlv(reader, tlv, false);
        // A message found before the overrun still counts.
        if (result == TlvRead::Overrun) break;
        if (message.channel == 4) {
            if (tlv.type == kIcqDataTlv && !found) found = readIcqData(tlv.value, message);
            continue;
        }
        // An automatic reply wins in either order: TLV 4 overwrites AckRequested, while TLV 3
        // changes only Normal.
        if (tlv.type == kAutoReplyTlv)
            message.kind = ImKind::AutoReply;
        else if (tlv.type == kAckRequestTlv && message.kind == ImKind::Normal)
            message.kind = ImKind::AckRequested;
        else if (tlv.type == kMessageTlv && !found)
            found = readTextFragment(tlv.value, message.text);
    }
    return found ? ImRead::Ok : ImRead::NoMessage;
}

}  // namespace oscar
