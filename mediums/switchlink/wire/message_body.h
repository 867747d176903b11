// MSG payloads: a MIME header block, an empty line and the body. Built for
// text and typing notices; read for instant messages and mail notices.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace msn {

struct MessageParts {
    std::string_view headers;  // up to the separator's first CR LF and its CR
    std::string_view body;     // after the separator
};

// Nothing when the payload has no "\r\n\r\n".
std::optional<MessageParts> splitMessage(std::string_view payload);

// Typing notices and file or application invitations, which the medium
// does not show.
bool isControlMessage(const MessageParts& parts);

// The payload of a text message, the text as given.
std::string textMessagePayload(std::string_view text);
// The payload of a typing notice from `login`.
std::string typingNoticePayload(std::string_view login);

// The console line of a mailbox notice, or nothing when the notice is of
// no known kind or lacks what its line shows.
std::optional<std::string> mailNoticeLine(const MessageParts& parts);

}  // namespace msn
