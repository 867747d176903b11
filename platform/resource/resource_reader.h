// A bounded reader over binary resource data (templates, tables, string
// blocks): every read checks the bytes left and marks the reader failed
// instead of running past the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

namespace platform::resource {

// UTF-16 text as the platform's narrow (ANSI) strings.
std::string narrowFromWide(std::span<const uint8_t> utf16le);

// A name or an ordinal, as templates store class names, texts and menus
// (the same type as platform::dialog::NameOrOrdinal).
using NameOrOrdinal = std::variant<std::monostate, uint16_t, std::string>;

class ResourceReader {
public:
    explicit ResourceReader(std::span<const uint8_t> data, size_t offset = 0)
        : m_data(data), m_offset(offset), m_failed(offset > data.size()) {}

    uint8_t byte();
    uint16_t word();
    int16_t shortValue() { return static_cast<int16_t>(word()); }
    uint32_t dword();
    std::string wideString();  // up to and including a zero terminator
    NameOrOrdinal nameOrOrdinal();
    std::span<const uint8_t> bytes(size_t count);
    void alignTo(size_t boundary);

    bool failed() const { return m_failed; }
    bool atEnd() const { return m_offset >= m_data.size(); }
    size_t offset() const { return m_offset; }

private:
    bool take(size_t count);

    std::span<const uint8_t> m_data;
    size_t m_offset;
    bool m_failed;
};

}  // namespace platform::resource
