// Building and reading MSG payloads.
#include "message_body.h"

#include <stdlib.h>

#include <array>

namespace msn {

namespace {

// Builds outgoing payloads and turns received ones into parts and console lines. splitMessage()
// cuts a payload at its first blank line, and mailNoticeLine() picks a notice kind from the
// headers and passes the body to that kind's reader. The readers share one way of working: a
// KeyScanner moves forward through the body, and a key whose line is cut short makes the whole
// notice vanish.
constexpr std::string_view kTextHeader = "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\n";

enum class MailKind { Active, Initial, New };

// Keys are looked for in order, each after the line of the last one found.
class KeyScanner {
public:
    explicit KeyScanner(std::string_view body) : m_body(body) {}

    // Where the key starts, when found; a found key whose line does not end
    // leaves the scanner broken (the notice is not shown).
    std::optional<size_t> find(std::string_view key, bool fromStart = false) {
        size_t at = m_body.find(key, fromStart ? 0 : m_cursor);
        if (at == std::string_view::npos) return std::nullopt;
        size_t end = m_body.find('\n', at);
        if (end == std::string_view::npos) {
            // Differs from a key that is absent: absence leaves the cursor in place and lets the
            // caller decide, while this flag stays set for the scanner's lifetime.
            m_broken = true;
            return std::nullopt;
        }
        // Moves past the whole line even for a search from the start, so a later find() can
        // continue from an earlier place than before.
        m_cursor = end + 1;
        return at;
    }
    // The text from `offset` bytes after the key's start to the next `stop`,
    // without a CR before it.
    std::string valueAt(size_t keyStart, size_t offset, char stop) const {
        size_t from = keyStart + offset;
        // substr() throws for a start beyond the end, which an offset counting a blank after the
        // key could reach.
        if (from > m_body.size()) return std::string();
        size_t end = m_body.find(stop, from);
        std::string_view value = m_body.substr(from, end == std::string_view::npos ? end : end - from);
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.remove_suffix(1);
        return std::string(value);
    }
    int numberAfter(size_t keyStart, std::string_view key) const {
        // atoi skips the blank after the colon and gives 0 when no digits follow.
        return atoi(valueAt(keyStart, key.size(), '\n').c_str());
    }
    bool broken() const { return m_broken; }

private:
    std::string_view m_body;
    size_t m_cursor = 0;
    bool m_broken = false;
};

std::optional<MailKind> mailKind(std::string_view headers) {
    static constexpr std::array<std::pair<std::string_view, MailKind>, 3> kKinds = {{
        {"text/x-msmsgsactiveemailnotification", MailKind::Active},
        {"text/x-msmsgsinitialemailnotification", MailKind::Initial},
        {"text/x-msmsgsemailnotification", MailKind::New},
    }};
    std::optional<MailKind> first;
    size_t firstAt = std::string_view::npos;
    for (const auto& [type, kind] : kKinds) {
        size_t at = headers.find(type);
        // A type that is not found gives npos, which is never less than firstAt; among those
        // found, the earliest in the headers wins.
        if (at < firstAt) {
            firstAt = at;
            first = kind;
        }
    }
    return first;
}

std::optional<std::string> activeNotice(KeyScanner& scan) {
    std::optional<size_t> source = scan.find("Src-Folder:");
    // The offset is the key's 11 characters plus one blank; the other fixed offsets are counted
    // the same way.
    std::string sourceName = source ? scan.valueAt(*source, 12, '\r') : std::string();
    std::optional<size_t> destination = scan.find("Dest-Folder:");
    std::string destinationName = destination ? scan.valueAt(*destination, 13, '\r') : std::string();
    std::optional<size_t> delta = scan.find("Message-Delta:");
    int count = delta ? scan.numberAfter(*delta, "Message-Delta:") : 0;
    // A count of 0 stands for a missing delta as well as a stated zero; neither gives a line.
    if (scan.broken() || count == 0 || !source || !destination) return std::nullopt;
    return "Mail notification: " + std::to_string(count) + " messages moving from \"" + sourceName + "\" to \"" +
           destinationName + "\"";
}

std::optional<std::string> initialNotice(KeyScanner& scan) {
    // Both counts are searched from the start, so they may come in either order.
    std::optional<size_t> inbox = scan.find("Inbox-Unread:", true);
    int inboxCount = inbox ? scan.numberAfter(*inbox, "Inbox-Unread:") : 0;
    std::optional<size_t> folders = scan.find("Folders-Unread:", true);
    int folderCount = folders ? scan.numberAfter(*folders, "Folders-Unread:") : 0;
    // The values are not used; the searches only detect a URL line that was cut short. A missing
    // URL does no harm.
    for (std::string_view key : {"Inbox-URL:", "Folders-URL:", "Post-URL:"}) scan.find(key);
    if (scan.broken()) return std::nullopt;
    return "You have " + std::to_string(inboxCount) + " unread messages in your inbox and " +
           std::to_string(folderCount) + " unread folders.";
}

std::optional<std::string> newMailNotice(KeyScanner& scan) {
    std::optional<size_t> from = scan.find("From:");
    std::string sender = from ? scan.valueAt(*from, 6, '\n') : std::string();
    // These two searches move the cursor, so a Subject standing before a URL line found here is
    // not seen.
    scan.find("Message-URL:");
    scan.find("Post-URL:");
    std::optional<size_t> subject = scan.find("Subject:");
    std::string topic = subject ? scan.valueAt(*subject, 9, '\n') : std::string();
    if (scan.broken() || !from || !subject) return std::nullopt;
    return "New mail!  From " + sender + " re: " + topic + ".";
}

}  // namespace

std::optional<MessageParts> splitMessage(std::string_view payload) {
    size_t separator = payload.find("\r\n\r\n");
    if (separator == std::string_view::npos) return std::nullopt;
    // For "H: 1\r\n\r\nbody" the separator is at 4, so the headers are the first 7 bytes and the
    // body starts at 8. Both are views into the payload.
    return MessageParts{payload.substr(0, separator + 3), payload.substr(separator + 4)};
}

bool isControlMessage(const MessageParts& parts) {
    // The body is matched only at its start, so a text that mentions one of these words further on
    // is still an ordinary message.
    return parts.headers.find("TypingUser") != std::string_view::npos || parts.body.starts_with("TypingUser") ||
           parts.body.starts_with("Application-Name") || parts.body.starts_with("Invitation-Command");
}

std::string textMessagePayload(std::string_view text) {
    std::string payload(kTextHeader);
    payload += text;
    return payload;
}

std::string typingNoticePayload(std::string_view login) {
    std::string payload = "MIME-Version: 1.0\r\nContent-Type: text/x-msmsgscontrol\r\nTypingUser: ";
    payload += login;
    // The first CR LF ends the TypingUser line, the second makes the blank line, and the third is
    // the whole body.
    payload += "\r\n\r\n\r\n";
    return payload;
}

std::optional<std::string> mailNoticeLine(const MessageParts& parts) {
    std::optional<MailKind> kind = mailKind(parts.headers);
    if (!kind) return std::nullopt;
    KeyScanner scan(parts.body);
    switch (*kind) {
    case MailKind::Active: return activeNotice(scan);
    case MailKind::Initial: return initialNotice(scan);
    case MailKind::New: return newMailNotice(scan);
    }
    return std::nullopt;
}

}  // namespace msn
