// MSG payloads as peers and the mailbox service send them: split into
// headers and body, told apart from typing notices and invitations, and
// read as mail notices; friendly names through the URL coding, whose
// decoding is bounded and undoes the encoding.
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "wire/message_body.h"
#include "wire/url_coding.h"

using namespace msn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string payload(reinterpret_cast<const char*>(data), size);
    if (std::optional<MessageParts> parts = splitMessage(payload)) {
        if (parts->headers.size() + parts->body.size() + 1 != payload.size()) __builtin_trap();
        isControlMessage(*parts);
        if (std::optional<std::string> line = mailNoticeLine(*parts))
            if (line->size() > payload.size() + 128) __builtin_trap();
    }
    std::string decoded = urlDecode(payload);
    if (decoded.size() > kDecodedLimit) __builtin_trap();
    std::string short_text = payload.substr(0, kDecodedLimit);
    if (urlDecode(urlEncode(short_text)) != short_text) __builtin_trap();
    return 0;
}
