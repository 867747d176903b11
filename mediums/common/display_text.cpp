// The display conversion of message texts and the linking of web addresses.
#include "display_text.h"

#include "text_routines.h"

namespace medium {

namespace {

// Turns raw message text into display markup in fixed stages: convertForDisplay normalises blanks,
// strips tags, escapes '<' and passes the result to linkifyUrls, which copies it piece by piece
// while a cursor marks how much of the input is used up. actionText works on the finished text, so
// it must get the same markBlanks value as the conversion.
bool isAsciiAlphanumeric(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The first of two spellings at or after the cursor: the lower-case one wins
// whenever it occurs at all.
size_t findEither(std::string_view text, size_t cursor, std::string_view first, std::string_view second) {
    size_t at = text.find(first, cursor);
    return at != std::string_view::npos ? at : text.find(second, cursor);
}

// The address from `start` to the next blank, with display markers turned
// back into blanks.
std::string addressAt(std::string_view text, size_t start, size_t end) {
    std::string address(text.substr(start, end - start));
    for (char& c : address)
        if (c == kBlankMarker) c = ' ';
    return address;
}

// Blue underlined link, then back to black without underline.
void appendLink(std::string& out, const std::string& address) {
    out += "<fc000000255<u<lc1.0:web:\"";
    out += address;
    out += "\":1:1:";
    out += address;
    out += '\x01';
    out += address;
    out += "<\\l<fc000000000<\\u";
}

size_t blankOrEnd(std::string_view text, size_t from) {
    size_t blank = text.find(' ', from);
    return blank == std::string_view::npos ? text.size() : blank;
}

}  // namespace

std::optional<std::string> linkifyUrls(std::string_view text) {
    bool hasPattern = false;
    for (std::string_view pattern : {"www.", "WWW.", "http://", "HTTP://"})
        hasPattern = hasPattern || text.find(pattern) != std::string_view::npos;
    if (!hasPattern) return std::nullopt;

    std::string out;
    size_t cursor = 0;
    bool linkedWeb = false;
    for (size_t at; (at = findEither(text, cursor, "http://", "HTTP://")) != std::string_view::npos;) {
        size_t end = blankOrEnd(text, at);
        out += text.substr(cursor, at - cursor);
        appendLink(out, addressAt(text, at, end));
        cursor = end;
        linkedWeb = true;
    }
    if (!linkedWeb) {
        for (size_t at; (at = findEither(text, cursor, "www.", "WWW.")) != std::string_view::npos;) {
            size_t start = at;
            if (at >= cursor + 7 && equalsNoCase(text.substr(at - 7, 7), "http://")) start = at - 7;
            size_t end = blankOrEnd(text, at);
            std::string address = addressAt(text, start, end);
            size_t dot = address.find('.');
            out += text.substr(cursor, start - cursor);
            if (dot + 1 < address.size() && isAsciiAlphanumeric(address[dot + 1])) {
                appendLink(out, address);
                cursor = end;
            } else {
                // Not an address after all: copied as it stands, and the blank
                // after it goes.
                out += text.substr(start, end - start);
                cursor = end < text.size() ? end + 1 : end;
            }
        }
    }
    out += text.substr(cursor);
    if (out.size() > kLinkifiedLimit) out.resize(kLinkifiedLimit);
    return out;
}

std::string convertForDisplay(std::string_view text, bool markBlanks) {
    std::string marked;
    marked.reserve(text.size() * 2);
    for (char c : text) {
        if (c == ' ') {
            marked += ' ';
            if (markBlanks) marked += kBlankMarker;
        } else if (c == '\n' || c == '\r' || c == '\x08' || c == '\x01') {
            marked += ' ';
        } else {
            marked += c;
        }
    }
    // Tags must go while '<' is still single, and the doubling must come before the linking, or
    // the '<' of the link markup itself would be doubled.
    std::string escaped = stripHtmlTags(marked);
    replaceAllInPlace(escaped, "<", "<<");
    std::optional<std::string> linked = linkifyUrls(escaped);
    return linked ? std::move(*linked) : escaped;
}

std::optional<std::string> actionText(std::string_view converted, bool markBlanks) {
    if (converted.size() < 3 || !equalsNoCase(converted.substr(0, 3), "/me")) return std::nullopt;
    size_t blank = converted.find(' ');
    if (blank == std::string_view::npos) return std::nullopt;
    // With markers "/me waves" has its blank at 3 and the action at 5; without them the action is
    // at 4. When nothing follows, the action is empty, not absent.
    size_t start = blank + (markBlanks ? 2 : 1);
    return std::string(start < converted.size() ? converted.substr(start) : std::string_view());
}

}  // namespace medium
