// TLV chains and user-information blocks as a server may send them.
#include <stddef.h>
#include <stdint.h>

#include <string_view>

#include "wire/tlv.h"
#include "wire/user_info.h"

using namespace oscar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);

    TlvChain chain = TlvChain::parse(bytes);
    // Look up the types the chain may hold, and the ones its first words name.
    for (uint16_t type = 0; type < 0x30; ++type) {
        for (int occurrence = 1; occurrence <= 3; ++occurrence)
            if (const TlvNode* node = chain.find(type, occurrence)) (void)node->value.size();
        chain.findU16(type, 0);
        chain.findU32(type, 0);
    }

    ByteReader reader(bytes);
    TlvNode node;
    for (bool zeroWordRule : {true, false}) {
        ByteReader tlvs(bytes);
        while (tlvs.remaining() > 0 && readTlv(tlvs, node, zeroWordRule) != TlvRead::Overrun) {
        }
    }

    // Blocks follow each other as in an arrival SNAC holding several users.
    while (reader.remaining() > 0) {
        size_t before = reader.position();
        UserInfoBlock block;
        if (!parseUserInfo(reader, block) || reader.position() == before) break;
    }
    return 0;
}
