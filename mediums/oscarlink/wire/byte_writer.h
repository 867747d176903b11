// Builds the payload of an outgoing frame: big-endian integers, the
// little-endian ones of ICQ blocks, TLVs and SNAC headers.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <string_view>

namespace oscar {

class ByteWriter {
public:
    ByteWriter& putU8(uint8_t value) {
        m_bytes += static_cast<char>(value);
        return *this;
    }
    ByteWriter& putU16(uint16_t value) { return putBigEndian(value, 2); }
    ByteWriter& putU32(uint32_t value) { return putBigEndian(value, 4); }
    ByteWriter& putU16LE(uint16_t value) { return putLittleEndian(value, 2); }
    ByteWriter& putU32LE(uint32_t value) { return putLittleEndian(value, 4); }
    ByteWriter& putBytes(std::string_view bytes) {
        m_bytes.append(bytes);
        return *this;
    }
    ByteWriter& putSnacHeader(uint16_t family, uint16_t subtype, uint16_t flags, uint32_t requestId) {
        return putU16(family).putU16(subtype).putU16(flags).putU32(requestId);
    }
    // A value longer than a TLV can announce is cut at 65535 bytes.
    ByteWriter& putTlv(uint16_t type, std::string_view value) {
        if (value.size() > 0xFFFF) value = value.substr(0, 0xFFFF);
        putU16(type).putU16(static_cast<uint16_t>(value.size()));
        return putBytes(value);
    }
    ByteWriter& putTlvU16(uint16_t type, uint16_t value) { return putU16(type).putU16(2).putU16(value); }
    ByteWriter& putTlvU32(uint16_t type, uint32_t value) { return putU16(type).putU16(4).putU32(value); }
    // A u8-length-prefixed name; names longer than 255 bytes are cut.
    ByteWriter& putShortText(std::string_view text) {
        if (text.size() > 0xFF) text = text.substr(0, 0xFF);
        putU8(static_cast<uint8_t>(text.size()));
        return putBytes(text);
    }

    const std::string& bytes() const { return m_bytes; }
    size_t size() const { return m_bytes.size(); }

private:
    ByteWriter& putBigEndian(uint32_t value, int count) {
        for (int shift = (count - 1) * 8; shift >= 0; shift -= 8) m_bytes += static_cast<char>((value >> shift) & 0xFF);
        return *this;
    }
    ByteWriter& putLittleEndian(uint32_t value, int count) {
        for (int i = 0; i < count; ++i) m_bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
        return *this;
    }

    std::string m_bytes;
};

}  // namespace oscar
