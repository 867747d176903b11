// Building sent packets and framing received ones.
#include "wire/pager_packet.h"

#include <string.h>

namespace yahoo {

namespace {

// Writes the lowest byte first, whatever the machine's own order: 1128 goes out as 68 04 00 00 in
// hex. The string must already reach past the four bytes.
void putLe32(std::string& out, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

uint32_t le32(std::string_view in, size_t offset) {
    uint32_t value = 0;
    // Reads from the highest byte down. The cast to an unsigned byte keeps values from 0x80 up
    // from spreading their sign over the upper bits.
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(in[offset + i]);
    return value;
}

// The high byte comes first here, unlike in le32: the bytes 01 2C give 300.
uint32_t be16(std::string_view in, size_t offset) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(in[offset])) << 8) | static_cast<uint8_t>(in[offset + 1]);
}

// A text into its fixed field, cut so that a NUL always ends it.
void putText(std::string& out, size_t offset, size_t fieldSize, std::string_view text) {
    // The last byte of the field is never written. It ends the text only because the packet was
    // created filled with zeros.
    size_t length = std::min(text.size(), fieldSize - 1);
    memcpy(&out[offset], text.data(), length);
    // The text ends at its first NUL, as the server reads it.
    size_t nul = std::string_view(&out[offset], length).find('\0');
    // Clears whatever was copied behind an inner NUL, so "ab", a NUL and "cd" leave only "ab" in
    // the field.
    if (nul != std::string_view::npos) memset(&out[offset + nul], 0, length - nul);
}

constexpr const char* kUnknownHeader = "Lost connection to Yahoo! Messenger (Unknown header)!";
constexpr const char* kInvalidHeader = "Lost connection to Yahoo! Messenger (invalid header size)!";

}  // namespace

std::string encodePagerPacket(uint32_t service, std::string_view loginId, std::string_view screenName,
                              std::string_view text, uint32_t messageType) {
    // The zero fill is what ends each text and gives the header bytes not set below their value.
    std::string packet(kSentPacketSize, '\0');
    memcpy(&packet[0], "YPNS2.0", 7);
    putLe32(packet, 8, static_cast<uint32_t>(kSentPacketSize));
    putLe32(packet, 12, service);
    putLe32(packet, 28, messageType);
    putText(packet, 32, kNameFieldSize, loginId);
    putText(packet, 68, kNameFieldSize, screenName);
    putText(packet, kPacketHeaderSize, kPacketTextSize, text);
    return packet;
}

// Dropping the fault as well is what makes the reader usable again, since next() refuses all work
// while one is set.
void PacketReader::clear() {
    m_buffer.clear();
    m_start = 0;
    m_fault.clear();
}

FrameResult PacketReader::next(ReceivedPacket& packet) {
    if (!m_fault.empty()) return FrameResult::Malformed;
    std::string_view rest = std::string_view(m_buffer).substr(m_start);
    if (rest.size() < 4) return FrameResult::NeedMore;
    bool v2 = rest.starts_with("YMSG");
    if (!v2 && !rest.starts_with("YHOO")) {
        m_fault = kUnknownHeader;
        return FrameResult::Malformed;
    }
    size_t headerSize = v2 ? kV2HeaderSize : kPacketHeaderSize;
    if (rest.size() < headerSize) return FrameResult::NeedMore;
    // A YHOO length counts the whole packet; a YMSG one the body after its
    // 20-byte header, as the servers sent it.
    size_t bodySize;
    if (v2) {
        // A 16-bit length is at most 65,535, so this branch needs no limit check.
        bodySize = be16(rest, 8);
    } else {
        size_t length = le32(rest, 8);
        // The lower bound must hold before the header size is subtracted, or the unsigned result
        // would wrap to a huge body. A length of 110 leaves a body of 6.
        if (length < kPacketHeaderSize || length > kPacketLengthLimit) {
            m_fault = kInvalidHeader;
            return FrameResult::Malformed;
        }
        bodySize = length - kPacketHeaderSize;
    }
    // Nothing has been consumed yet, so the next call reads the same header again once more bytes
    // have been appended.
    if (rest.size() < headerSize + bodySize) return FrameResult::NeedMore;

    packet = ReceivedPacket();
    packet.v2 = v2;
    packet.header.assign(rest.substr(0, headerSize));
    std::string_view body = rest.substr(headerSize, bodySize);
    if (!v2) {
        packet.service = le32(rest, 12);
        packet.messageType = le32(rest, 28);
        if (body.size() > kBodyLimit) {
            // Only the kept text is cut; bodySize stays whole, so the position still moves past
            // the full packet. A body of 2,000 bytes keeps 1,023 and reports 977 dropped.
            packet.droppedBytes = body.size() - kBodyLimit;
            body = body.substr(0, kBodyLimit);
        }
        // The body is a text: it ends at its first NUL.
        body = body.substr(0, body.find('\0'));
    }
    // The body is copied before the buffer is cleared or erased below, because the views point
    // into that buffer.
    packet.body.assign(body);
    m_start += headerSize + bodySize;
    if (m_start == m_buffer.size()) {
        m_buffer.clear();
        m_start = 0;
    } else if (m_start > 64 * 1024) {
        // Read bytes are erased only after more than 64 KB of them have gathered, so small packets
        // do not each shift the remainder.
        m_buffer.erase(0, m_start);
        m_start = 0;
    }
    return FrameResult::Packet;
}

}  // namespace yahoo
