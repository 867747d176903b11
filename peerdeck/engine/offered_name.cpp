// Reducing an offered name to one plain file name.
#include "engine/offered_name.h"

#include <cstring>

namespace peerdeck {
namespace {

// Reduces a name in a fixed order: last path component, character filter, trimming, then the
// length limit. Trimming follows the filter because removing a control character can expose a dot
// or blank at the end.
constexpr size_t kMaxKeptExtension = 16;

}  // namespace

std::string plainFileName(std::string_view offered)
{
    const size_t separator = offered.find_last_of("\\/");
    if (separator != std::string_view::npos)
        offered.remove_prefix(separator + 1);
    std::string name;
    for (char c : offered) {
        // Without the unsigned cast, bytes from 0x80 up could be negative and be dropped as
        // control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            continue;
        name += std::strchr("<>:\"|?*", c) ? '_' : c;
    }
    // Windows drops trailing dots and blanks, so ".." and "a. " name nothing.
    while (!name.empty() && (name.back() == '.' || name.back() == ' '))
        name.pop_back();
    size_t start = 0;
    while (start < name.size() && name[start] == ' ')
        ++start;
    name.erase(0, start);
    if (name.empty())
        return "download";
    if (name.size() > kMaxPlainName) {
        // A 200-character name ending in ".txt" keeps its first 124 characters plus those 4,
        // making 128.
        const size_t dot = name.rfind('.');
        const std::string extension =
            dot != std::string::npos && name.size() - dot <= kMaxKeptExtension ? name.substr(dot) : std::string();
        name = name.substr(0, kMaxPlainName - extension.size()) + extension;
    }
    return name;
}

}  // namespace peerdeck
