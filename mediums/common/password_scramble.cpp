// The saved-password scramble and its hexadecimal form.
#include "password_scramble.h"

namespace medium {

namespace {

// Turns a password into hexadecimal text and back, with one XOR pass serving both directions.
// Writing scrambles first and then spells out each byte; reading pairs the characters up and runs
// the same scramble over the result.
uint8_t hexDigit(char c) {
    if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
    return 0;
}

}  // namespace

std::string scrambleSavedPassword(std::string_view password) {
    std::string out(password);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(static_cast<uint8_t>(out[i]) ^ kSavedPasswordTable[i % kSavedPasswordTable.size()]);
    return out;
}

std::string scrambledPasswordHex(std::string_view password) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (char c : scrambleSavedPassword(password)) {
        // Unsigned before the shift: a negative char would give an index below 0 into kDigits.
        uint8_t byte = static_cast<uint8_t>(c);
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0x0F];
    }
    return out;
}

std::string passwordFromScrambledHex(std::string_view hex) {
    std::string scrambled;
    for (size_t i = 0; i < hex.size(); i += 2) {
        // "4F5" gives the bytes 0x4F and 0x50; a lower-case "4f" gives 0x40.
        uint8_t low = i + 1 < hex.size() ? hexDigit(hex[i + 1]) : 0;
        scrambled += static_cast<char>(hexDigit(hex[i]) << 4 | low);
    }
    // XOR is its own inverse.
    return scrambleSavedPassword(scrambled);
}

}  // namespace medium
