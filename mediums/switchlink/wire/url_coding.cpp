// URL decoding and encoding.
#include "url_coding.h"

namespace msn {

namespace {

// Converts text to and from percent coding byte by byte, without regard to character sets.
int digitValue(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    // Clearing bit 0x20 folds lower case onto upper: 'e' is 101, becomes 69, and gives 14.
    return u >= 'A' ? (u & ~0x20) - 55 : u - 48;
}

}  // namespace

std::string urlDecode(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size() && out.size() < kDecodedLimit; ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size()) {
            // "%e9" gives 16 * 14 + 9 = 233, a single byte.
            out += static_cast<char>((16 * digitValue(text[i + 1]) + digitValue(text[i + 2])) & 0xFF);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string urlEncode(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // In the worst case every byte becomes three, so the string never has to grow.
    out.reserve(text.size() * 3);
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        bool plain = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_';
        if (plain) {
            out += c;
        } else {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

}  // namespace msn
