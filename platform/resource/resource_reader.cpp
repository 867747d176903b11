// Bounded reads of binary resource data and the UTF-16 to UTF-8 conversion
// of the texts in it.
#include "resource/resource_reader.h"

namespace platform::resource {

std::string narrowFromWide(std::span<const uint8_t> utf16le) {
    std::string out;
    size_t count = utf16le.size() / 2;
    auto unit = [&](size_t i) { return static_cast<uint32_t>(utf16le[2 * i] | (utf16le[2 * i + 1] << 8)); };
    for (size_t i = 0; i < count; ++i) {
        uint32_t c = unit(i);
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < count && unit(i + 1) >= 0xDC00 && unit(i + 1) < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 1) - 0xDC00);
            ++i;
        }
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
    return out;
}

std::u16string wideFromNarrow(const std::string& text) {
    std::u16string out;
    for (size_t i = 0; i < text.size();) {
        auto b = static_cast<uint8_t>(text[i]);
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        uint32_t c = extra == 0 ? b : b & (0x3F >> extra);
        size_t j = 1;
        for (; j <= static_cast<size_t>(extra) && i + j < text.size(); ++j) {
            c = (c << 6) | (static_cast<uint8_t>(text[i + j]) & 0x3F);
        }
        i += j;
        if (c >= 0x10000) {
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

bool ResourceReader::take(size_t count) {
    if (m_failed || count > m_data.size() - m_offset) {
        m_failed = true;
        return false;
    }
    return true;
}

uint8_t ResourceReader::byte() {
    if (!take(1)) {
        return 0;
    }
    return m_data[m_offset++];
}

uint16_t ResourceReader::word() {
    if (!take(2)) {
        return 0;
    }
    uint16_t v = static_cast<uint16_t>(m_data[m_offset] | (m_data[m_offset + 1] << 8));
    m_offset += 2;
    return v;
}

uint32_t ResourceReader::dword() {
    uint32_t low = word();
    return low | (static_cast<uint32_t>(word()) << 16);
}

std::string ResourceReader::wideString() {
    size_t start = m_offset;
    while (!m_failed && word() != 0) {
    }
    if (m_failed) {
        return {};
    }
    return narrowFromWide(m_data.subspan(start, m_offset - start - 2));
}

NameOrOrdinal ResourceReader::nameOrOrdinal() {
    size_t start = m_offset;
    uint16_t first = word();
    if (first == 0) {
        return std::monostate{};
    }
    if (first == 0xFFFF) {
        return word();
    }
    m_offset = start;
    return wideString();
}

std::span<const uint8_t> ResourceReader::bytes(size_t count) {
    if (!take(count)) {
        return {};
    }
    auto out = m_data.subspan(m_offset, count);
    m_offset += count;
    return out;
}

void ResourceReader::alignTo(size_t boundary) {
    m_offset = (m_offset + boundary - 1) / boundary * boundary;
    if (m_offset > m_data.size()) {
        m_offset = m_data.size();
    }
}

}  // namespace platform::resource
