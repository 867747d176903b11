// The logins' MD5 digest against known answers, binary input included (a
// server's key may hold any byte).
#include "md5_digest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The bytes that hex (two digits a byte) spells.
std::string bytesOf(const std::string& hex) {
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

TEST(Md5Digest, MatchesKnownAnswers) {
    const struct {
        std::string input;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {std::string("k\0y", 3), "ec7b2bd4bc2146781e238f95c2d3b25e"},
        {std::string(1000, 'x'), "398533d48111e9f664b1f64cb10c4b63"},
    };
    for (const auto& c : cases) EXPECT_EQ(medium::md5Digest(c.input), bytesOf(c.digest)) << c.input.size();
}

}  // namespace
