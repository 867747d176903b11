// User-information blocks.
#include "user_info.h"

#include <string.h>

#include "capabilities.h"
#include "tlv.h"

namespace oscar {

namespace {

// Turns a user-information block into UserInfoBlock fields. parseUserInfo reads the fixed head,
// then takes TLVs one by one through readTlv and hands numeric values to small helpers, which
// return 0 for a value too short to hold the number. Types it doesn't read are collected in
// unknownTypes, empty ones included.
uint32_t valueU32(const std::string& value, size_t at) {
    if (value.size() < at + 4) return 0;
    ByteReader reader(value, at);
    return reader.u32();
}

uint16_t valueU16(const std::string& value) {
    if (value.size() < 2) return 0;
    ByteReader reader(value);
    return reader.u16();
}

uint8_t capabilityBits(const std::string& value) {
    uint8_t bits = 0;
    // Steps through whole 16-byte GUIDs: of 40 bytes, two are compared and the last 8 ignored.
    for (size_t at = 0; at + 16 <= value.size(); at += 16)
        for (size_t i = 0; i < kReadCapabilities; ++i)
            if (memcmp(value.data() + at, kCapabilities[i].guid.data(), 16) == 0) bits |= kCapabilities[i].bit;
    return bits;
}

// Must list the same types as the switch in parseUserInfo. It is asked only about empty TLVs,
// where a type missing here would be reported as unknown.
bool isReadType(uint16_t type) {
    switch (type) {
    case 0x01: case 0x02: case 0x03: case 0x04: case 0x06: case 0x0A: case 0x0C: case 0x0D:
    case 0x0E: case 0x0F: case 0x10: case 0x11: return true;
    default: return false;
    }
}

}  // namespace

bool parseUserInfo(ByteReader& reader, UserInfoBlock& block) {
    block.name = reader.shortText();
    block.warningLevel = reader.u16();
    uint16_t count = reader.u16();
    if (reader.failed()) return false;
    TlvNode tlv;
    for (uint16_t read = 0; read < count && reader.remaining() > 0;) {
        TlvRead result = readTlv(reader, tlv);
        if (result == TlvRead::Overrun) break;
        if (result == TlvRead::ZeroWord) continue;
        ++read;
        // An empty TLV of a read type leaves its field as it was instead of setting it to 0.
        if (result == TlvRead::Empty) {
            if (!isReadType(tlv.type)) block.unknownTypes.push_back(tlv.type);
            continue;
        }
        switch (tlv.type) {
        case 0x01: block.userClass = valueU16(tlv.value); break;
        case 0x02: block.memberSince = valueU32(tlv.value, 0); break;
        case 0x03: block.onlineSince = valueU32(tlv.value, 0); break;
        case 0x04: block.idleMinutes = valueU16(tlv.value); break;
        case 0x06: block.icqStatus = valueU32(tlv.value, 0); break;
        case 0x0A: block.externalAddress = valueU32(tlv.value, 0); break;
        case 0x0C:
            block.directAddress = valueU32(tlv.value, 0);
            // The u32 covers bytes 7 to 10, so a value under 11 bytes gives 0.
            block.directWord = valueU32(tlv.value, 7);
            break;
        case 0x0D: block.capBits |= capabilityBits(tlv.value); break;
        case 0x0F:
        case 0x10: block.sessionLength = valueU16(tlv.value); break;
        // Recognised but not stored, which keeps them out of unknownTypes.
        case 0x0E:
        case 0x11: break;
        default: block.unknownTypes.push_back(tlv.type); break;
        }
    }
    return true;
}

}  // namespace oscar
