// Line framing and word splitting.
#include "lines.h"

#include <string.h>

namespace msn {

// Turns a byte stream into protocol lines and lines into words. Bytes go in through append(), and
// next() is called until it stops returning Line; it consumes nothing while a line or its payload
// is incomplete, so the same header is parsed again after the next read. A malformed stream
// empties the buffer but keeps the fault text.
bool isDecimal(std::string_view word) {
    if (word.empty() || word.size() > 9) return false;
    for (char c : word)
        if (c < '0' || c > '9') return false;
    return true;
}

void LineReader::append(std::string_view bytes) {
    // Erasing only once at least half is consumed means no more bytes are moved than were already
    // taken.
    if (m_start > 0 && m_start * 2 >= m_buffer.size()) {
        m_buffer.erase(0, m_start);
        m_start = 0;
    }
    m_buffer.append(bytes);
}

void LineReader::clear() {
    m_buffer.clear();
    m_start = 0;
}

LineResult LineReader::malformed(std::string fault) {
    m_fault = std::move(fault);
    clear();
    return LineResult::Malformed;
}

LineResult LineReader::next(ProtocolLine& line) {
    std::string_view rest(m_buffer.data() + m_start, m_buffer.size() - m_start);
    size_t end = rest.find("\r\n");
    if (end == std::string_view::npos) {
        if (rest.size() > kLineLimit) return malformed("a line longer than " + std::to_string(kLineLimit) + " bytes");
        return LineResult::NeedMore;
    }
    if (end > kLineLimit) return malformed("a line longer than " + std::to_string(kLineLimit) + " bytes");
    std::string_view text = rest.substr(0, end);
    size_t consumed = end + 2;
    line.hasPayload = text.starts_with("MSG");
    line.payload.clear();
    if (line.hasPayload) {
        size_t blank = text.rfind(' ');
        std::string_view length = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
        if (!isDecimal(length)) return malformed("a MSG line without a payload length");
        // isDecimal allows at most nine digits, so the value fits a 32-bit long.
        size_t count = static_cast<size_t>(atol(std::string(length).c_str()));
        if (count > kPayloadLimit) return malformed("a MSG payload of " + std::to_string(count) + " bytes");
        // The CR LF was found, so rest holds at least `consumed` bytes and the subtraction cannot
        // wrap.
        if (rest.size() - consumed < count) return LineResult::NeedMore;
        line.payload.assign(rest.substr(consumed, count));
        consumed += count;
    }
    // `text` views m_buffer, so it is copied before clear() can empty that.
    line.text.assign(text);
    m_start += consumed;
    if (m_start == m_buffer.size()) clear();
    return LineResult::Line;
}

CommandTokens::CommandTokens(std::string_view line) {
    size_t at = 0;
    while (at < line.size() && m_tokens.size() < kMaximumTokens) {
        while (at < line.size() && line[at] == ' ') ++at;
        if (at == line.size()) break;
        if (m_tokens.size() + 1 == kMaximumTokens) {
            // The words are views, so the caller's line must outlive them.
            m_tokens.push_back(line.substr(at));
            break;
        }
        size_t end = line.find(' ', at);
        if (end == std::string_view::npos) end = line.size();
        m_tokens.push_back(line.substr(at, end - at));
        at = end;
    }
}

}  // namespace msn
