// The MD5 digest that the OSCAR and MSN logins answer their servers' keys with.
#pragma once

#include <string>
#include <string_view>

namespace medium {

// The 16 raw bytes of the digest of input.
std::string md5Digest(std::string_view input);

}  // namespace medium
