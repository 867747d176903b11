// Text routines every chat medium shares.
#include "text_routines.h"

#include <array>

#include "winbase.h"

namespace medium {

namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Compares the start only, so an entry without '>' such as "<BODY" also matches a tag with
// attributes, and "<HEAD" matches "<HEADER>" too. An entry such as "<B>" needs its bracket right
// there.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsNoCase(text.substr(0, prefix.size()), prefix);
}

// Tags whose whole text is dropped; "<A \x06HREF" is an anchor once blanks
// carry their display marker.
constexpr std::array<std::string_view, 17> kDroppedTags = {
    "<BODY", "</BODY>", "<B>", "</B>", "<I>", "</I>", "<HEAD", "</HEAD>", "<FONT",
    "</FONT>", "<HTML", "</HTML>", "<TABLE", "</A>", "<BR>", "<HR>", "<A \x06HREF",
};

}  // namespace

std::string stripBlanks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ' ') out += c;
    return out;
}

std::string lowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    // Equal lengths let one index walk both views below.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

bool equalsIgnoringBlanksAndCase(std::string_view a, std::string_view b) {
    return equalsNoCase(stripBlanks(a), stripBlanks(b));
}

std::optional<std::string> replaceFirst(std::string_view text, size_t& cursor, std::string_view pattern,
                                        std::string_view replacement) {
    // An empty pattern would match at the cursor without moving it, and the loop in replaceAll
    // would never end.
    if (pattern.empty() || cursor > text.size()) return std::nullopt;
    size_t at = text.find(pattern, cursor);
    if (at == std::string_view::npos) return std::nullopt;
    std::string out(text.substr(cursor, at - cursor));
    out += replacement;
    // The cursor counts positions in the source text, not in the output, which is why inserted
    // text is never searched. The caller must pass the same text on each call.
    cursor = at + pattern.size();
    return out;
}

std::optional<std::string> replaceAll(std::string_view text, std::string_view pattern, std::string_view replacement) {
    size_t cursor = 0;
    std::optional<std::string> piece = replaceFirst(text, cursor, pattern, replacement);
    // Nothing, rather than a copy, tells the caller that no match was found.
    if (!piece) return std::nullopt;
    std::string out = std::move(*piece);
    while ((piece = replaceFirst(text, cursor, pattern, replacement))) out += *piece;
    // replaceFirst returns text only up to a match, so what follows the last one is added here.
    // With the cursor at the end this adds nothing.
    out += text.substr(cursor);
    return out;
}

bool replaceAllInPlace(std::string& text, std::string_view pattern, std::string_view replacement) {
    // The result is built in a separate string before the text is assigned, so pattern and
    // replacement may be views into the text itself.
    std::optional<std::string> replaced = replaceAll(text, pattern, replacement);
    if (!replaced) return false;
    text = std::move(*replaced);
    return true;
}

std::string stripHtmlTags(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // The next '>' is looked up again only once the scan has passed it, so a
    // text full of '<' costs no more than one without.
    size_t close = text.find('>');
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            out += text[i++];
            continue;
        }
        // For "x<b>y<z>" the first '>' is at 3. At the second '<', index 5, that one lies behind
        // the scan, so the search runs again and finds 7. Once no '>' is left, the position stays
        // npos and no further search is made.
        if (close != std::string_view::npos && close < i) close = text.find('>', i);
        if (close != std::string_view::npos) {
            std::string_view rest = text.substr(i);
            bool dropped = false;
            for (std::string_view tag : kDroppedTags) dropped = dropped || startsWithNoCase(rest, tag);
            if (dropped) {
                // The tag ends at the nearest '>', even one inside a quoted attribute value.
                i = close + 1;
                continue;
            }
        }
        // Only the '<' of an unlisted tag is copied, and the scan goes on with the next byte. A
        // listed tag inside it is still dropped: "<x<b>" gives "<x".
        out += text[i++];
    }
    return out;
}

std::string expandAwayVariables(const char* sessionLogin, std::string_view message, std::string_view name,
                                time_t now) {
    // ctime's fixed form: "Tue Dec 15 11:56:30 2026\n".
    char stamp[32] = {};
    ctime_r(&now, stamp);
    std::string_view dateText(stamp);
    // Without this, every %d would put a line break into the message.
    if (!dateText.empty() && dateText.back() == '\n') dateText.remove_suffix(1);
    // The time takes bytes 11 to 18 of ctime's form, hence the test for 19 bytes.
    std::string_view timeText = dateText.size() >= 19 ? dateText.substr(11, 8) : dateText;
    // Only a null login falls back to the name; an empty one makes %n expand to nothing.
    std::string_view who = sessionLogin ? std::string_view(sessionLogin) : name;

    std::string out;
    // The limit is tested before each append, so one expansion can overshoot it; the resize after
    // the loop cuts the excess. Expanded text is not scanned again, so a login holding "%t"
    // appears as it is.
    for (size_t i = 0; i < message.size() && out.size() < kAwayMessageLimit; ++i) {
        char c = message[i];
        // A '%' at the end sees NUL here and is copied as plain text.
        char next = i + 1 < message.size() ? message[i + 1] : '\0';
        if (c == '%' && (next == 'n' || next == 'd' || next == 't')) {
            out += next == 'n' ? who : next == 'd' ? dateText : timeText;
            ++i;
        } else {
            out += c;
        }
    }
    if (out.size() > kAwayMessageLimit) out.resize(kAwayMessageLimit);
    return out;
}

std::string expandAwayVariables(const char* sessionLogin, std::string_view message, std::string_view name) {
    return expandAwayVariables(sessionLogin, message, name, tvTime(nullptr));
}

const char* icqStatusName(uint32_t status) {
    // The remaining value must match a case exactly; flags are not combined, so 33 is unknown
    // although 1 and 32 have names. The strings returned are literals that callers must not free.
    switch (status & 0x1FF) {
    case 0: return "online";
    case 1: return "away";
    case 2:
    case 19: return "do not disturb";
    case 5: return "not available";
    case 17: return "occupied";
    case 32: return "free for chat";
    case 204: return "idle";
    case 256: return "invisible";
    default: return "unknown status";
    }
}

}  // namespace medium
