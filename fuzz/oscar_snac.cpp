// Frames of every channel handed to the dispatcher, on each kind of
// connection, so that every SNAC handler in the table meets hostile bodies.
// Handlers answer through loopback peers; run it without a network
// (tools/fuzz.sh does) since a login reply may name any server.
#include <stddef.h>
#include <stdint.h>

#include <fuzzer/FuzzedDataProvider.h>

#include "oscar_session.h"

using namespace oscar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const uint16_t kinds[] = {KIND_LOGIN, KIND_BOS, KIND_ADS, KIND_DIRECTORY, KIND_MAIL};
    static const uint8_t channels[] = {FLAP_SIGNON, FLAP_SNAC, FLAP_CLOSE, FLAP_KEEPALIVE, FLAP_SNAC, FLAP_SNAC};
    FuzzedDataProvider input(data, size);
    fuzz::OscarSession medium;
    while (input.remaining_bytes() > 0) {
        Connection& connection = medium.connection(input.PickValueInArray(kinds));
        uint8_t channel = input.PickValueInArray(channels);
        medium.handleFrame(connection, channel, input.ConsumeRandomLengthString(4096));
    }
    return 0;
}
