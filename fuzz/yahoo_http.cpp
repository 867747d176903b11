// The account web server's answers in arbitrary pieces: bounded lines, the
// login cookie and its n value, and the configuration's sections.
#include <fuzzer/FuzzedDataProvider.h>
#include <stddef.h>
#include <stdint.h>

#include <string>

#include "wire/http.h"

using namespace yahoo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    HttpLineReader reader;
    LoginReply login;
    ConfigReply config;
    bool reading = true;
    while (input.remaining_bytes() > 0) {
        // A piece can come out empty, but its end marker still uses up input, so the loop
        // finishes.
        reader.append(input.ConsumeRandomLengthString(8192));
        while (std::optional<std::string> line = reader.next()) {
            if (line->size() > HttpLineReader::kLineLimit) __builtin_trap();
            // Once login.line() returns false the login reply gets no further lines, while the
            // configuration reply is given every line, those of the login part included.
            if (reading) reading = login.line(*line);
            config.line(*line);
        }
    }
    if (login.cookie() && login.cookieN() && login.cookieN()->size() > login.cookie()->size()) __builtin_trap();
    for (const auto& [group, ids] : config.groups)
        if (group.empty()) __builtin_trap();
    // Encodes the whole raw input, whatever the pieces above were. A space or a '-' left as it is
    // in the result would trap.
    std::string encoded = urlEncode(std::string(reinterpret_cast<const char*>(data), size));
    for (char c : encoded)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '%'))
            __builtin_trap();
    return 0;
}
