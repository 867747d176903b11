// The conversion of a message text into the conversation component's markup:
// marked blanks, no line breaks, stripped tags, escaped '<' and linked web
// addresses.
#pragma once

#include <stddef.h>

#include <optional>
#include <string>
#include <string_view>

namespace medium {

// The conversation component's blank marker: a blank followed by it is a
// blank the peer typed.
constexpr char kBlankMarker = '\x06';

// Longest text linkifyUrls returns, without its terminating NUL.
constexpr size_t kLinkifiedLimit = 4095;

// Wraps web addresses ("http://" or "HTTP://" first; only when there is none,
// "www." or "WWW." words) in link markup. Nothing when the text holds none of
// those four patterns. The result is cut at kLinkifiedLimit bytes.
std::optional<std::string> linkifyUrls(std::string_view text);

// The whole display conversion a message text goes through before a
// conversation window shows it, incoming or echoed. ICQ texts go without the
// blank marker.
std::string convertForDisplay(std::string_view text, bool markBlanks = true);

// For a converted text that starts with "/me" (any case) and holds a blank:
// the action, which starts after that blank (and its marker). Nothing for
// any other text.
std::optional<std::string> actionText(std::string_view converted, bool markBlanks = true);

}  // namespace medium
