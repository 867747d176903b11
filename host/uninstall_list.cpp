// Reading uninstall.ini in one pass, whatever its count claims.
#include "uninstall_list.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <string_view>
#include <vector>

#include <windows.h>

namespace {

// A section read whole stops growing its buffer here; a larger one lists nothing.
constexpr DWORD kMaxSectionBytes = 16 * 1024 * 1024;
// MAX_PATH counts the terminating null, which leaves 259 characters for the path itself.
constexpr size_t kMaxPath = MAX_PATH - 1;

// The cast keeps bytes above 127 from reaching tolower as negative numbers, for which it is
// undefined.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A missing key reads as "no". Any other text than "no", in any letter case, counts as yes, so
// "YES" and "1" both do.
bool yes(const std::string& iniPath, const char* key) {
    char value[64] = {};
    GetPrivateProfileString("Uninstall", key, "no", value, sizeof value, iniPath.c_str());
    return strcasecmp(value, "no") != 0;
}

// The section's "key=value" lines, or none when the section is too large.
std::vector<std::string> sectionLines(const std::string& iniPath) {
    // Tries 64 KB, 256 KB, 1 MB, 4 MB and 16 MB, then gives up.
    for (DWORD size = 64 * 1024; size <= kMaxSectionBytes; size *= 4) {
        std::vector<char> buffer(size, '\0');
        DWORD got = GetPrivateProfileSection("Uninstall", buffer.data(), size, iniPath.c_str());
        // A result of size - 2 is how the call reports a cut section, so the read is repeated with
        // a larger buffer.
        if (got >= size - 2) continue;
        std::vector<std::string> lines;
        // The lines follow each other, each ended by a null, and an empty string ends the list.
        for (const char* line = buffer.data(); *line; line += std::strlen(line) + 1) lines.emplace_back(line);
        return lines;
    }
    return {};
}

// The index of a key spelled "File%03d" in any letter case, or -1.
int fileIndex(std::string_view key) {
    // Allows three to six digits, so the number is at most 999999 and stoi cannot overflow.
    if (key.size() < 7 || key.size() > 10 || strncasecmp(key.data(), "file", 4) != 0) return -1;
    std::string_view digits = key.substr(4);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return -1;
    int index = std::stoi(std::string(digits));
    // Gives each index one spelling: "0012" reads as 12, is written back as "012", and is refused
    // because the two differ.
    char canonical[16];
    std::snprintf(canonical, sizeof canonical, "%03d", index);
    return digits == canonical ? index : -1;
}

std::string_view stripQuotes(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

}  // namespace

// Compares text only and does not look at the disk, so links are left to the caller. The directory
// must end with a separator: without one, "C:\App" would accept "C:\App2\x". With "C:\App\", the
// path "C:\App\sub\..\x" fails at its ".." step.
bool staysInside(const std::string& path, const std::string& directory) {
    if (path.size() <= directory.size() || path.size() > kMaxPath) return false;
    if (strncasecmp(path.c_str(), directory.c_str(), directory.size()) != 0) return false;
    std::string_view rest = std::string_view(path).substr(directory.size());
    if (rest.find(':') != std::string_view::npos) return false;
    size_t start = 0;
    // The bound includes rest.size(), so a closing separator yields an empty last step and the
    // path is refused.
    while (start <= rest.size()) {
        size_t end = std::min(rest.find_first_of("\\/", start), rest.size());
        std::string_view step = rest.substr(start, end - start);
        if (step.empty() || step == "." || step == "..") return false;
        start = end + 1;
    }
    return true;
}

// Entries are stored in lower case, so the question has to be lowered in the same way.
bool UninstallList::lists(const std::string& path) const { return files.count(lower(path)) > 0; }

UninstallList readUninstallList(const std::string& iniPath, const std::string& programDir) {
    UninstallList list;
    list.startMenu = yes(iniPath, "Start Menu");
    list.desktop = yes(iniPath, "Desktop");
    list.addRemove = yes(iniPath, "Add Remove");
    // A value above the int range turns negative in the cast and becomes 0. With a count of 4, the
    // indexes 0 to 3 are accepted.
    int count = std::clamp<int>(static_cast<int>(GetPrivateProfileInt("Uninstall", "NumFiles", 0, iniPath.c_str())),
                                0, kMaxUninstallFiles);
    // The first line of a key counts, as a single read of it would find.
    std::map<int, std::string> entries;
    for (const std::string& line : sectionLines(iniPath)) {
        size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        int index = fileIndex(std::string_view(line).substr(0, equals));
        if (index < 0 || index >= count) continue;
        entries.emplace(index, std::string(stripQuotes(std::string_view(line).substr(equals + 1))));
    }
    // Filtering comes after duplicates are settled, so a first "NULL" for an index also shuts out
    // a later path under the same key.
    for (const auto& [index, path] : entries)
        if (path != "NULL" && staysInside(path, programDir)) list.files.insert(lower(path));
    return list;
}
