// The URL coding friendly names travel in.
#pragma once

#include <stddef.h>

#include <string>
#include <string_view>

namespace msn {

// Longest decoded text: longer ones are cut there.
constexpr size_t kDecodedLimit = 1023;

// "+" becomes a blank and "%" with two characters one byte (each character
// counting as a hexadecimal digit, letters of either case); a "%" with fewer
// than two characters after it stays as it is.
std::string urlDecode(std::string_view text);
// Letters, digits and "_" stay; every other byte becomes "%XX".
std::string urlEncode(std::string_view text);

}  // namespace msn
