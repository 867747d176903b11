// Windows-style file names for the files GDI opens (bitmaps, icons, fonts).
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "gdi/gdi_object.h"

namespace platform::gdi {

namespace {
// Turns Windows-style names into paths on the host and reads whole files through them. hostPath
// tidies the separators and tries the name as written; only if that fails does it walk the path
// part by part, letting findIgnoringCase supply the real spelling where the exact one is absent.
// readFileBytes opens whatever hostPath returns.
bool exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The entry of `directory` equal to `name` ignoring case, or empty.
std::string findIgnoringCase(const std::string& directory, const std::string& name) {
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (!dir) return {};
    std::string found;
    while (const dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
            found = entry->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}
}  // namespace

std::string hostPath(const char* path) {
    std::string unix;
    for (const char* p = path; *p; ++p) {
        const char c = *p == '\\' ? '/' : *p;
        // Repeated separators collapse, so "a\\\\b" and "a/b" both become "a/b".
        if (c == '/' && !unix.empty() && unix.back() == '/') continue;
        unix += c;
    }
    if (unix.empty() || exists(unix)) return unix;
    std::string resolved = unix[0] == '/' ? "/" : "";
    size_t start = unix[0] == '/' ? 1 : 0;
    while (start <= unix.size()) {
        const size_t end = std::min(unix.find('/', start), unix.size());
        const std::string part = unix.substr(start, end - start);
        if (!part.empty()) {
            std::string candidate = resolved + part;
            if (!exists(candidate)) {
                const std::string match = findIgnoringCase(resolved, part);
                // One part without a match abandons the search and returns the tidied name, so the
                // later open fails normally.
                if (match.empty()) return unix;
                candidate = resolved + match;
            }
            resolved = candidate + (end < unix.size() ? "/" : "");
        }
        // On the last part end equals the length, so start passes it and the loop stops.
        start = end + 1;
    }
    return resolved;
}

std::optional<std::vector<uint8_t>> readFileBytes(const char* path) {
    if (!path) return std::nullopt;
    std::ifstream in(hostPath(path), std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace platform::gdi
