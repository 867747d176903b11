// The protocol's line framing. Every server line ends in CR LF; a MSG line is
// followed by as many payload bytes as its last word counts. A line is split
// into at most ten words, the tenth keeping the rest of the line.
#pragma once

#include <stddef.h>

#include <string>
#include <string_view>
#include <vector>

namespace msn {

// One received line: the command line without its CR LF, and for MSG the
// payload that followed it.
struct ProtocolLine {
    std::string text;
    std::string payload;
    bool hasPayload = false;
};

enum class LineResult {
    Line,       // a whole line was taken
    NeedMore,   // what is buffered is not a whole line yet
    Malformed,  // the stream cannot be framed any further
};

// Cuts a connection's received bytes into lines, keeping an incomplete rest
// for the next read. What it buffers is bounded: a line that does not end,
// or a payload longer than the limit, makes the stream malformed.
class LineReader {
public:
    static constexpr size_t kPayloadLimit = 64 * 1024;
    static constexpr size_t kLineLimit = 8 * 1024;

    void append(std::string_view bytes);
    LineResult next(ProtocolLine& line);
    // What is buffered and not yet a line.
    size_t buffered() const { return m_buffer.size() - m_start; }
    void clear();
    // Why the stream became malformed, for the console.
    const std::string& fault() const { return m_fault; }

private:
    LineResult malformed(std::string fault);

    std::string m_buffer;
    size_t m_start = 0;  // where the next line starts in m_buffer
    std::string m_fault;
};

// A command line's words; at most kMaximumTokens, the last of them the rest
// of the line with its blanks.
class CommandTokens {
public:
    static constexpr size_t kMaximumTokens = 10;

    explicit CommandTokens(std::string_view line);
    size_t count() const { return m_tokens.size(); }
    // The word at `index`, empty past the last one.
    std::string_view operator[](size_t index) const {
        return index < m_tokens.size() ? m_tokens[index] : std::string_view();
    }
    std::string text(size_t index) const { return std::string((*this)[index]); }

private:
    std::vector<std::string_view> m_tokens;
};

// A decimal number with nothing else in the word.
bool isDecimal(std::string_view word);

}  // namespace msn
