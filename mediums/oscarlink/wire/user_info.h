// The user-information block several SNACs carry about a user.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

#include "byte_reader.h"

namespace oscar {

// Fields whose TLV is absent keep what the caller set.
struct UserInfoBlock {
    std::string name;
    uint16_t warningLevel = 0;
    uint16_t idleMinutes = 0;
    uint16_t userClass = 0;
    uint8_t capBits = 0;
    uint32_t memberSince = 0;
    uint32_t onlineSince = 0;
    uint32_t sessionLength = 0;
    uint32_t icqStatus = 0;
    uint32_t directAddress = 0;
    uint32_t directWord = 0;
    uint32_t externalAddress = 0;
    std::vector<uint16_t> unknownTypes;  // TLV types the block held that are not read
};

// Reads the block at the reader's position: u8-prefixed name, warning level,
// TLV count and that many TLVs (type-0 words not counted). A count claiming
// more TLVs than the buffer holds stops at its end. False when the block is
// cut off before its TLV count.
bool parseUserInfo(ByteReader& reader, UserInfoBlock& block);

}  // namespace oscar
