// The bytes of a connection as they arrive, in arbitrary pieces: frames cut
// from the receive buffer and handled on a BOS connection.
#include <stddef.h>
#include <stdint.h>

#include <fuzzer/FuzzedDataProvider.h>

#include "dispatch.h"
#include "oscar_session.h"

using namespace oscar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    fuzz::OscarSession medium;
    Connection& connection = medium.connection(input.ConsumeBool() ? KIND_BOS : KIND_LOGIN);
    while (input.remaining_bytes() > 0 && !connection.closed) {
        std::string piece = input.ConsumeRandomLengthString(2048);
        connection.received.append(piece.data(), piece.size());
        {
            OscarCore::Guard guard(medium.core());
            processFrames(medium.core(), medium.session(), connection);
        }
        medium.drainPeers();
    }
    return 0;
}
