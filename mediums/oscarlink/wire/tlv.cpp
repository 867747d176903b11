// TLV chain parsing and single TLV reads.
#include "tlv.h"

namespace oscar {

// Splits a buffer into TLV nodes that own copies of their values, then looks them up by type. The
// parser steps over bad entries and goes on, while readTlv takes a single TLV from a reader and
// reports how it ended. The numeric lookups go through find, so they see the last TLV of a type.
TlvChain TlvChain::parse(std::string_view buffer) {
    TlvChain chain;
    size_t offset = 0;
    auto word = [&](size_t at) {
        return static_cast<uint16_t>((static_cast<uint8_t>(buffer[at]) << 8) | static_cast<uint8_t>(buffer[at + 1]));
    };
    while (offset + 2 <= buffer.size()) {
        uint16_t type = word(offset);
        if (type == 0) {
            offset += 2;
            continue;
        }
        if (offset + 4 > buffer.size()) break;  // no room for a length
        uint16_t length = word(offset + 2);
        offset += 4;
        // The offset already stands past the header, so continue resumes at the first value byte.
        // After 00 05 00 09 with two bytes left, those two are tried as the next type.
        if (offset + length > buffer.size() || (type == 0x13 && length != 2)) continue;
        chain.m_nodes.push_back({type, std::string(buffer.substr(offset, length))});
        offset += length;
    }
    return chain;
}

const TlvNode* TlvChain::find(uint16_t type, int occurrence) const {
    // occurrence drops only on a type match: with types 1, 2, 1, occurrence 2 of type 1 is the
    // first node.
    for (auto it = m_nodes.rbegin(); it != m_nodes.rend(); ++it)
        if (it->type == type && --occurrence == 0) return &*it;
    return nullptr;
}

uint16_t TlvChain::findU16(uint16_t type, uint16_t fallback) const {
    const TlvNode* node = find(type);
    if (!node || node->value.size() < 2) return fallback;
    ByteReader reader(node->value);
    return reader.u16();
}

uint32_t TlvChain::findU32(uint16_t type, uint32_t fallback) const {
    const TlvNode* node = find(type);
    if (!node || node->value.size() < 4) return fallback;
    ByteReader reader(node->value);
    return reader.u32();
}

TlvRead readTlv(ByteReader& reader, TlvNode& out, bool zeroWordRule) {
    out.type = reader.u16();
    if (reader.failed()) return TlvRead::Overrun;
    if (zeroWordRule && out.type == 0) return TlvRead::ZeroWord;
    uint16_t length = reader.u16();
    std::string_view value = reader.bytes(length);
    if (reader.failed()) return TlvRead::Overrun;
    out.value.assign(value);
    return length == 0 ? TlvRead::Empty : TlvRead::Value;
}

}  // namespace oscar
