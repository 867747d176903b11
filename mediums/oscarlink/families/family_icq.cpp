// Family 0x0015 (ICQ) - requests wrapped as little-endian blocks in TLV 1.
#include <stdlib.h>

#include "handlers.h"

namespace oscar {

namespace {

constexpr uint16_t kOfflineMessagesRequest = 0x003C;

}  // namespace

void requestOfflineMessages(OscarCore& core, Session& session, Connection& bos) {
    ByteWriter block;
    block.putU16LE(8).putU32LE(static_cast<uint32_t>(strtoul(session.login.c_str(), nullptr, 10)));
    block.putU16LE(kOfflineMessagesRequest).putU16LE(2);
    ByteWriter body;
    body.putTlv(0x01, block.bytes());
    core.sendSnac(session, bos, 0x15, 0x02, body);
}

}  // namespace oscar
