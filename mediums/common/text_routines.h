// Text routines every chat medium shares: screen-name normalisation, the
// replace family, HTML tag stripping, away-message variables and ICQ status
// names.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <time.h>

#include <optional>
#include <string>
#include <string_view>

namespace medium {

// A copy without blanks (only ' ', not other white space): how screen names
// are compared.
std::string stripBlanks(std::string_view text);

// ASCII letters in lower case, every other byte as it is.
std::string lowerCase(std::string_view text);
// Equal without regard to ASCII letter case.
bool equalsNoCase(std::string_view a, std::string_view b);
// Equal once blanks are removed from both and letter case is ignored.
bool equalsIgnoringBlanksAndCase(std::string_view a, std::string_view b);

// Finds `pattern` at or after `cursor`. Absent: nothing, cursor unchanged.
// Otherwise the text between the cursor and the match followed by the
// replacement, and the cursor moves behind the match.
std::optional<std::string> replaceFirst(std::string_view text, size_t& cursor, std::string_view pattern,
                                        std::string_view replacement);

// Every occurrence replaced, left to right, replaced text not rescanned;
// nothing when the pattern does not occur (or is empty).
std::optional<std::string> replaceAll(std::string_view text, std::string_view pattern, std::string_view replacement);

// As replaceAll, but on the caller's text; false when nothing matched.
bool replaceAllInPlace(std::string& text, std::string_view pattern, std::string_view replacement);

// Drops the tags a peer's client wraps messages in (bold, italic, font, body,
// head, html, table, anchors, line and rule breaks); any other '<' is kept as
// text.
std::string stripHtmlTags(std::string_view text);

// Longest text expandAwayVariables returns, without its terminating NUL.
constexpr size_t kAwayMessageLimit = 8191;

// Expands %n (the session's login when there is one, else the correspondent),
// %d (the local date and time in ctime's form) and %t (the time of day,
// hh:mm:ss) at the moment `now`. A '%' before any other character is kept.
// The result is cut at kAwayMessageLimit bytes. Without `now`, the platform
// clock's time.
std::string expandAwayVariables(const char* sessionLogin, std::string_view message, std::string_view name,
                                time_t now);
std::string expandAwayVariables(const char* sessionLogin, std::string_view message, std::string_view name);

// The name of an ICQ status; only the low 9 bits count.
const char* icqStatusName(uint32_t status);

}  // namespace medium
