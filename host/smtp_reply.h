// SMTP server replies read from the bytes as they arrive: a reply is one or
// more lines "ddd-text" ended by a line "ddd text" (or just "ddd"), all with
// the same code. What the server sends is bounded here.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

struct SmtpReply {
    int code = 0;
    std::string text;  // the lines' texts joined by blanks, printable characters only
};

class SmtpReplyReader {
public:
    // A reply line is at most this long (RFC 5321 allows 512), and a reply
    // holds at most this many lines.
    static constexpr size_t kMaxLine = 1000;
    static constexpr int kMaxLines = 100;

    // Takes bytes received; false when they break the reply syntax or its bounds.
    bool feed(std::string_view bytes);
    // The next complete reply, when one has arrived.
    std::optional<SmtpReply> next();
    bool failed() const { return m_failed; }

private:
    bool takeLine(std::string_view line);

    std::string m_partial;  // bytes of a line not yet ended
    SmtpReply m_building;   // the lines of a reply not yet ended
    int m_lines = 0;
    std::deque<SmtpReply> m_ready;
    bool m_failed = false;
};
