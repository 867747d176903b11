// TLV chains as the server sends them, with the quirks the medium has always
// read them by, and the one-at-a-time TLV read of user-information blocks and
// server-side list items.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

#include "byte_reader.h"

namespace oscar {

struct TlvNode {
    uint16_t type = 0;
    std::string value;
};

// The TLVs of a buffer, found by type; when a type occurs more than once the
// last one in the buffer is occurrence 1.
class TlvChain {
public:
    // A lone zero word is skipped; a TLV whose value runs past the end, and a
    // type 0x13 whose length is not 2, lose their header and their value
    // bytes are read as further TLVs.
    static TlvChain parse(std::string_view buffer);

    const TlvNode* find(uint16_t type, int occurrence = 1) const;
    // The value's first u16 or u32, or `fallback` when absent or too short.
    uint16_t findU16(uint16_t type, uint16_t fallback) const;
    uint32_t findU32(uint16_t type, uint32_t fallback) const;
    size_t size() const { return m_nodes.size(); }

private:
    std::vector<TlvNode> m_nodes;  // wire order
};

enum class TlvRead {
    Value,    // a TLV with a value
    Empty,    // a TLV whose length is 0
    ZeroWord, // a type-0 word, 2 bytes consumed
    Overrun,  // the buffer ends inside the TLV; the reader has failed
};

// Reads one TLV at the reader's position. With `zeroWordRule` a type of 0 is
// a lone word of 2 bytes.
TlvRead readTlv(ByteReader& reader, TlvNode& out, bool zeroWordRule = true);

}  // namespace oscar
