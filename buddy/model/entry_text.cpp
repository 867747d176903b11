// Normalising kept texts and comparing them.
#include "model/entry_text.h"

#include <algorithm>

namespace buddy {
namespace {

// White space as the file's number reads skip it.
bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string storedLine(std::string_view text)
{
    // When no zero character is found, find gives npos and min falls back to the whole length;
    // otherwise the text ends at the first zero.
    std::string line(text.substr(0, std::min(text.find('\0'), text.size())));
    // Each break character becomes its own blank, so CR LF leaves two: "Two\r\nLines" turns into
    // "Two  Lines".
    std::replace_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    if (line.size() > kMaxTextLength)
        line.resize(kMaxTextLength);
    return line;
}

std::string storedName(std::string_view text)
{
    // Breaks are blanks before the trim, so leading ones go too. The cut also comes first: 10
    // blanks and 253 letters leave 243 letters.
    std::string name = storedLine(text);
    const auto first = std::find_if_not(name.begin(), name.end(), isSpace);
    name.erase(name.begin(), first);
    return name;
}

bool sameText(std::string_view a, std::string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace buddy
