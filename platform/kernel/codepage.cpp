// The ANSI code page and the Win32 conversions between it, UTF-8 and UTF-16.
#include "internal/codepage.h"

#include <algorithm>
#include <cstring>

#include "winbase.h"

namespace platform::codepage {
namespace {

// Bytes 0x80-0x9F; the rest of the page is Latin-1. Unassigned bytes map to
// the C1 control of the same number, as the Win32 conversion does.
const char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

// Only the 32 bytes from 0x80 to 0x9F go through the table; any other byte is its own code point.
// Byte 0x80 gives U+20AC, while 0xE9 gives U+00E9.
char32_t fromAnsi(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : byte;
}

// The reverse of fromAnsi, with -1 for a character the page lacks; callers choose the replacement.
// U+2122 sits at table index 25, so it gives 0x80 + 25 = 0x99. U+0080 gives -1, because byte 0x80
// already means U+20AC.
int toAnsi(char32_t character) {
    if (character < 0x80 || (character >= 0xA0 && character < 0x100)) return static_cast<int>(character);
    const auto* found = std::find(std::begin(kHighControls), std::end(kHighControls), character);
    return found == std::end(kHighControls) ? -1 : static_cast<int>(0x80 + (found - std::begin(kHighControls)));
}

std::string ansiFromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // Surrogates have no byte in the page. A pair must advance the index twice, or one
        // character would come out as two question marks; a lone surrogate also gives one.
        if (unit >= 0xD800 && unit < 0xE000) {
            // A pair stands for one character outside the page.
            if (unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) ++i;
            out += '?';
            continue;
        }
        const int byte = toAnsi(unit);
        out += byte < 0 ? '?' : static_cast<char>(byte);
    }
    return out;
}

std::u16string utf16FromAnsi(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (unsigned char byte : text) out += static_cast<char16_t>(fromAnsi(byte));
    return out;
}

}  // namespace platform::codepage

namespace {

using platform::codepage::fromAnsi;
using platform::codepage::toAnsi;

// Decodes UTF-8; a malformed sequence gives U+FFFD for its first byte.
std::u32string decodeUtf8(const unsigned char* text, size_t length) {
    std::u32string out;
    for (size_t i = 0; i < length;) {
        const unsigned char lead = text[i];
        // Stays -1 for bytes that cannot lead a sequence: stray continuation bytes 0x80-0xBF, 0xC0
        // and 0xC1, and 0xF5 upwards.
        int extra = -1;
        if (lead < 0x80) extra = 0;
        else if (lead >= 0xC2 && lead < 0xE0) extra = 1;
        else if (lead >= 0xE0 && lead < 0xF0) extra = 2;
        else if (lead >= 0xF0 && lead < 0xF5) extra = 3;
        // The length test comes before any continuation byte is read, so a sequence cut off by the
        // end of the text counts as malformed and nothing is read past it.
        bool valid = extra >= 0 && i + extra < length;
        // The mask keeps the lead byte's payload bits: 0x7F, 0x1F, 0x0F or 0x07 for 0 to 3 extra
        // bytes. For E2 82 AC, E2 leaves 2, then 82 makes it 0x82 and AC makes it 0x20AC.
        char32_t c = valid ? lead & (0x7F >> (extra ? extra + 1 : 0)) : 0;
        for (int k = 1; valid && k <= extra; ++k) {
            valid = (text[i + k] & 0xC0) == 0x80;
            c = (c << 6) | (text[i + k] & 0x3F);
        }
        // Moves on by a single byte, so that a good character right after a broken lead survives:
        // E2 41 gives U+FFFD and then 'A'.
        if (!valid) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        out += c;
        i += extra + 1;
    }
    return out;
}

// Picks the shortest form for the value, one to four bytes. It does not test for surrogates;
// WideCharToMultiByte replaces those before calling.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Copies a converted text out as Win32 does: size 0 asks for the size; a
// destination too small fails with ERROR_INSUFFICIENT_BUFFER.
template <typename Unit>
int deliver(const std::basic_string<Unit>& converted, Unit* destination, int size) {
    // Counts units of the destination type, not bytes. No terminator is added here: the count
    // includes a NUL only when the converted input had one.
    const int needed = static_cast<int>(converted.size());
    if (size == 0) return needed;
    if (!destination || size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(converted.begin(), converted.end(), destination);
    return needed;
}

// CP_ACP and 1252 name the same table here, so the converters need only tell UTF-8 from everything
// else.
bool knownPage(UINT codePage) {
    return codePage == CP_ACP || codePage == CP_UTF8 || codePage == 1252;
}

}  // namespace

int WINAPI MultiByteToWideChar(UINT codePage, DWORD, LPCSTR text, int length, LPWSTR wide, int wideSize) {
    if (!text || length < -1 || wideSize < 0 || !knownPage(codePage)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // With -1 the terminating NUL is converted like any other character, so the result is
    // terminated and the returned size includes it.
    const size_t count = length == -1 ? std::strlen(text) + 1 : static_cast<size_t>(length);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    std::u16string converted;
    if (codePage == CP_UTF8) {
        for (char32_t c : decodeUtf8(bytes, count)) {
            if (c >= 0x10000) {
                // UTF-16 needs two units above U+FFFF. U+1F600 less 0x10000 is 0xF600; its upper
                // bits 0x3D give 0xD83D and its low ten bits 0x200 give 0xDE00.
                c -= 0x10000;
                converted += static_cast<char16_t>(0xD800 + (c >> 10));
                converted += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
            } else {
                converted += static_cast<char16_t>(c);
            }
        }
    } else {
        for (size_t i = 0; i < count; ++i) converted += static_cast<char16_t>(fromAnsi(bytes[i]));
    }
    return deliver(converted, wide, wideSize);
}

int WINAPI WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR wide, int length, LPSTR text, int size,
                               LPCSTR defaultChar, LPBOOL usedDefault) {
    if (!wide || length < -1 || size < 0 || !knownPage(codePage)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t count = 0;
    if (length == -1) {
        while (wide[count]) ++count;
        // Takes in the NUL itself, as MultiByteToWideChar does for a length of -1.
        ++count;
    } else {
        count = static_cast<size_t>(length);
    }
    std::string converted;
    bool defaulted = false;
    for (size_t i = 0; i < count; ++i) {
        char32_t c = wide[i];
        // Joins a pair into one code point and skips its second unit: D83D DE00 gives 0x10000 +
        // 0xF400 + 0x200 = 0x1F600. The test against count keeps a high surrogate at the end from
        // reading beyond the text.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < count && wide[i + 1] >= 0xDC00 && wide[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
            ++i;
        }
        if (codePage == CP_UTF8) {
            // A surrogate still seen here had no partner and becomes U+FFFD. This branch never
            // consults defaultChar or sets defaulted.
            appendUtf8(converted, c >= 0xD800 && c < 0xE000 ? U'\uFFFD' : c);
            continue;
        }
        const int byte = c < 0x10000 ? toAnsi(c) : -1;
        if (byte < 0) {
            defaulted = true;
            // Only the first byte of defaultChar is used, once per character, so a joined pair
            // gives one replacement.
            converted += defaultChar ? *defaultChar : '?';
        } else {
            converted += static_cast<char>(byte);
        }
    }
    // Set before delivery, so the caller learns of replacements even when it only asks for the
    // size or its buffer is too small.
    if (usedDefault) *usedDefault = defaulted ? TRUE : FALSE;
    return deliver(converted, text, size);
}
