// The ANSI code page (Windows-1252) that every narrow string of the platform
// is written in: what GDI draws, and what wide texts from resources and skins
// become.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::codepage {

// The Unicode character of one ANSI byte.
char32_t fromAnsi(unsigned char byte);

// The ANSI byte of a Unicode character, or -1 when the page has none.
int toAnsi(char32_t character);

// UTF-16 to ANSI, unmappable characters (and stray surrogates) as '?'.
std::string ansiFromUtf16(std::u16string_view text);
std::u16string utf16FromAnsi(std::string_view text);

}  // namespace platform::codepage
