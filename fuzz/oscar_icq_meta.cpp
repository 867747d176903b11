// ICQ replies (0x15,3): blocks and LE texts read alone, where the block's
// data must stay within the body, then the reply handler on an ICQ session
// with a details request pending and a nickname lookup queued, mostly with
// the session's own UIN so that the readers behind it are reached.
#include <stddef.h>
#include <stdint.h>

#include <fuzzer/FuzzedDataProvider.h>

#include "handlers.h"
#include "oscar_session.h"
#include "wire/icq_block.h"

using namespace oscar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    std::string raw = input.ConsumeRandomLengthString(4096);
    IcqReply reply;
    if (decodeIcqReply(raw, reply) &&
        (reply.data.data() < raw.data() || reply.data.data() + reply.data.size() > raw.data() + raw.size()))
        __builtin_trap();
    ByteReader texts(raw);
    std::string text;
    while (readLEString(texts, text))
        if (text.size() > raw.size()) __builtin_trap();

    static const uint16_t types[] = {ICQ_OFFLINE_MESSAGE, ICQ_OFFLINE_MESSAGES_END, ICQ_META_REPLY, ICQ_META_REPLY,
                                     0x0077};
    fuzz::OscarSession medium("1000");
    Connection& bos = medium.connection(KIND_BOS);
    {
        OscarCore::Guard guard(medium.core());
        icqRequestFullInfo(medium.core(), medium.session(), bos, input.ConsumeBool() ? 1000 : 1001);
        queueNicknameLookup(medium.core(), medium.session(), "1001");
    }
    uint32_t detailsRequest = bos.snacRequestId - 1;
    while (input.remaining_bytes() > 0) {
        std::string body;
        if (input.ConsumeBool()) {
            body = input.ConsumeRandomLengthString(4096);
        } else {
            ByteWriter block;
            block.putU32LE(input.ConsumeBool() ? 1000 : input.ConsumeIntegral<uint32_t>());
            block.putU16LE(input.PickValueInArray(types)).putU16LE(input.ConsumeIntegral<uint16_t>());
            block.putBytes(input.ConsumeRandomLengthString(2048));
            ByteWriter sized;
            sized.putU16LE(static_cast<uint16_t>(block.size())).putBytes(block.bytes());
            ByteWriter wrapped;
            wrapped.putTlv(1, sized.bytes());
            body = wrapped.bytes();
        }
        ByteWriter snac;
        snac.putSnacHeader(0x15, 0x03, 0, input.ConsumeBool() ? detailsRequest : input.ConsumeIntegral<uint32_t>());
        snac.putBytes(body);
        medium.handleFrame(bos, FLAP_SNAC, snac.bytes());
    }
    return 0;
}
