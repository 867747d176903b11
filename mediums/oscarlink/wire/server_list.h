// One reply of the server-side buddy list (SNAC 0x13,6). A large list comes
// in several replies, each complete in form: a version byte, an item count,
// the items, and a non-zero time stamp at the end. Bit 0 of the SNAC flags
// says that more replies follow.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

namespace oscar {

constexpr uint16_t kSnacFlagMoreFollows = 0x0001;

enum ServerListItemType : uint16_t {
    SSI_BUDDY = 0,
    SSI_GROUP = 1,
};

struct ServerListItem {
    std::string name;
    uint16_t groupId = 0;
    uint16_t itemId = 0;
    uint16_t type = 0;
    std::string data;  // the item's TLVs, unread
};

struct ServerListReply {
    uint8_t version = 0;
    uint16_t count = 0;  // as the reply announces it
    std::vector<ServerListItem> items;
    uint32_t stamp = 0;
    bool cut = false;  // an item ran past the stamp: the items before it are kept
};

// Reads the reply's SNAC body (after the 10-byte header). False when it is
// too short for its version, count and stamp.
bool readServerListReply(std::string_view body, ServerListReply& reply);

}  // namespace oscar
