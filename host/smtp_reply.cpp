// Reading SMTP replies.
#include "smtp_reply.h"

namespace {

// Turns bytes that arrive in pieces of any size into whole replies. feed collects a line up to its
// LF, takeLine checks it and adds it to the reply being built, and next hands out finished replies
// in arrival order. One bad line fails the reader for good, though replies finished before it can
// still be taken.
bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool SmtpReplyReader::feed(std::string_view bytes) {
    if (m_failed) return false;
    for (char c : bytes) {
        if (c == '\n') {
            std::string_view line = m_partial;
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            bool taken = takeLine(line);
            // The line is a view into m_partial, so the buffer may be emptied only after takeLine
            // has used it.
            m_partial.clear();
            if (!taken) {
                m_failed = true;
                return false;
            }
        } else if (m_partial.size() >= kMaxLine) {
            m_failed = true;
            return false;
        } else {
            m_partial += c;
        }
    }
    return true;
}

bool SmtpReplyReader::takeLine(std::string_view line) {
    if (line.size() < 3 || !isDigit(line[0]) || !isDigit(line[1]) || !isDigit(line[2])) return false;
    if (line.size() > 3 && line[3] != ' ' && line[3] != '-') return false;
    int code = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
    if (m_lines > 0 && code != m_building.code) return false;
    if (++m_lines > kMaxLines) return false;
    m_building.code = code;
    if (line.size() > 4) {
        if (!m_building.text.empty()) m_building.text += ' ';
        for (char c : line.substr(4)) m_building.text += (c >= ' ' && c < 127) ? c : '?';
    }
    // A hyphen keeps the reply open: "250-a" then "250 b" queue one reply with code 250 and text
    // "a b".
    if (line.size() > 3 && line[3] == '-') return true;
    m_ready.push_back(std::move(m_building));
    m_building = SmtpReply{};
    m_lines = 0;
    return true;
}

std::optional<SmtpReply> SmtpReplyReader::next() {
    if (m_ready.empty()) return std::nullopt;
    SmtpReply reply = std::move(m_ready.front());
    m_ready.pop_front();
    return reply;
}
