// Instant messages: (4,7) bodies read alone, where no text may come out
// longer than the bytes it was read from, then the ICBM handlers on an AIM
// and an ICQ session (conversations, automatic answers, ICQ message types).
#include <stddef.h>
#include <stdint.h>

#include <fuzzer/FuzzedDataProvider.h>

#include "oscar_session.h"
#include "wire/byte_writer.h"
#include "wire/icbm.h"

using namespace oscar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    std::string body = input.ConsumeRandomLengthString(8192);
    IncomingIm message;
    if (decodeIncomingIm(body, message) == ImRead::Ok &&
        (message.text.size() > body.size() || message.icqText.size() > body.size() ||
         message.cookie.size() != kIcbmCookieSize))
        __builtin_trap();

    static const uint16_t subtypes[] = {0x07, 0x07, 0x01, 0x0A, 0x0C};
    fuzz::OscarSession medium(input.ConsumeBool() ? "1000" : "me");
    {
        OscarCore::Guard guard(medium.core());
        medium.session().away = input.ConsumeBool();
        medium.session().idleReported = input.ConsumeBool();
    }
    Connection& bos = medium.connection(KIND_BOS);
    while (input.remaining_bytes() > 0) {
        ByteWriter snac;
        snac.putSnacHeader(0x04, input.PickValueInArray(subtypes), 0, input.ConsumeIntegral<uint32_t>());
        snac.putBytes(input.ConsumeBool() ? body : input.ConsumeRandomLengthString(4096));
        medium.handleFrame(bos, FLAP_SNAC, snac.bytes());
    }
    return 0;
}
