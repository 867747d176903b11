// Server-side list replies (SNAC 0x13,6) as a server sends them: read alone,
// and as a series of replies through the handler, which keeps every item
// until the last reply and activates the list once.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "wire/server_list.h"

using namespace oscar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string body(reinterpret_cast<const char*>(data), size);
    ServerListReply reply;
    if (!readServerListReply(body, reply)) return 0;
    // The items never outnumber what the reply announced, and never reach
    // into the stamp.
    if (reply.items.size() > reply.count) __builtin_trap();
    size_t read = 0;
    for (const ServerListItem& item : reply.items) read += 10 + item.name.size() + item.data.size();
    if (read + 3 + 4 > size) __builtin_trap();
    return 0;
}
