// Bounded reads of binary resource data and the conversion of its UTF-16
// texts to the ANSI code page.
#include "resource/resource_reader.h"

#include "internal/codepage.h"

namespace platform::resource {

// Pairs of bytes are joined low byte first, whatever the byte order of the host. An odd last byte
// is dropped by the division.
std::string narrowFromWide(std::span<const uint8_t> utf16le) {
    std::u16string wide(utf16le.size() / 2, u'\0');
    for (size_t i = 0; i < wide.size(); ++i) wide[i] = static_cast<char16_t>(utf16le[2 * i] | (utf16le[2 * i + 1] << 8));
    return codepage::ansiFromUtf16(wide);
}

// Comparing with the bytes left, rather than adding count to the offset, cannot overflow. Failure
// is sticky: later reads fail too, even if they would fit.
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
    // The offset already lies past the terminator, so its 2 bytes are taken off the length.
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
    // The first word was already part of the text, so the reader steps back before reading the
    // string.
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
    // Rounds up to a multiple of boundary, which must not be zero: offset 5 with boundary 4
    // becomes 8.
    m_offset = (m_offset + boundary - 1) / boundary * boundary;
    if (m_offset > m_data.size()) {
        m_offset = m_data.size();
    }
}

}  // namespace platform::resource
