// A bounded reader over received bytes: every read checks what is left, and a
// read past the end fails the reader for good instead of overrunning.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <string_view>

namespace oscar {

class ByteReader {
public:
    ByteReader(std::string_view data, size_t position = 0)
        : m_data(data), m_position(position), m_failed(position > data.size()) {}

    size_t position() const { return m_position; }
    size_t size() const { return m_data.size(); }
    size_t remaining() const { return m_failed ? 0 : m_data.size() - m_position; }
    // True once any read ran past the end; later reads give zeros.
    bool failed() const { return m_failed; }

    uint8_t u8() { return static_cast<uint8_t>(take(1, 0)); }
    uint16_t u16() { return static_cast<uint16_t>(take(2, 0)); }
    uint32_t u32() { return static_cast<uint32_t>(take(4, 0)); }
    uint16_t u16le() { return static_cast<uint16_t>(take(2, 1)); }
    uint32_t u32le() { return static_cast<uint32_t>(take(4, 1)); }

    // The next `count` bytes, or an empty view after failing.
    std::string_view bytes(size_t count) {
        if (!has(count)) return {};
        std::string_view out = m_data.substr(m_position, count);
        m_position += count;
        return out;
    }
    bool skip(size_t count) {
        if (!has(count)) return false;
        m_position += count;
        return true;
    }
    // A u8-length-prefixed text.
    std::string shortText() {
        uint8_t length = u8();
        return std::string(bytes(length));
    }

private:
    bool has(size_t count) {
        if (m_failed || m_data.size() - m_position < count) {
            m_failed = true;
            return false;
        }
        return true;
    }
    uint64_t take(size_t count, int littleEndian) {
        if (!has(count)) return 0;
        uint64_t value = 0;
        for (size_t i = 0; i < count; ++i) {
            uint8_t byte = static_cast<uint8_t>(m_data[m_position + (littleEndian ? count - 1 - i : i)]);
            value = (value << 8) | byte;
        }
        m_position += count;
        return value;
    }

    std::string_view m_data;
    size_t m_position;
    bool m_failed;
};

}  // namespace oscar
