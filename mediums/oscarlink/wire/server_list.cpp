// Reading a server-side list reply.
#include "server_list.h"

#include "byte_reader.h"

namespace oscar {

bool readServerListReply(std::string_view body, ServerListReply& reply) {
    constexpr size_t kHead = 3, kStamp = 4;
    if (body.size() < kHead + kStamp) return false;
    ByteReader reader(body.substr(0, body.size() - kStamp));
    reply.version = reader.u8();
    reply.count = reader.u16();
    reply.stamp = ByteReader(body, body.size() - kStamp).u32();
    // The items never reach into the stamp; one that would is cut off.
    while (reader.remaining() > 0 && reply.items.size() < reply.count) {
        ServerListItem item;
        uint16_t nameLength = reader.u16();
        item.name.assign(reader.bytes(nameLength));
        item.groupId = reader.u16();
        item.itemId = reader.u16();
        item.type = reader.u16();
        uint16_t dataLength = reader.u16();
        item.data.assign(reader.bytes(dataLength));
        if (reader.failed()) {
            reply.cut = true;
            break;
        }
        reply.items.push_back(std::move(item));
    }
    return true;
}

}  // namespace oscar
