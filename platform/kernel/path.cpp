// Backslash paths to host paths and back, with case-insensitive lookup.
#include "internal/path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace platform::path {
namespace {

// Turns backslash paths into host paths and back. toHost maps a drive letter to a directory under
// the drive root, then walks the components, replacing one that does not exist as spelled by an
// entry that differs only in case. toWin32 undoes the drive mapping by comparing prefixes and
// flips the slashes, without looking at the disk. Nothing is cached here, so results follow the
// current environment and file system.
bool isSeparator(char c) { return c == '\\' || c == '/'; }

bool exists(const std::string& hostPath) {
    struct stat info;
    // lstat does not follow a final link, so a dangling symlink counts as existing and keeps its
    // spelling.
    return ::lstat(hostPath.c_str(), &info) == 0;
}

std::string driveRoot() {
    if (const char* root = std::getenv("TESSIVAR_DRIVE_ROOT"); root && *root) return root;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.tessivar/drives";
}

std::vector<std::string_view> splitComponents(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (start < path.size()) {
        while (start < path.size() && isSeparator(path[start])) ++start;
        size_t end = start;
        while (end < path.size() && !isSeparator(path[end])) ++end;
        // Runs of separators give no empty parts: "\a//b\" yields "a" and "b". The leading
        // separator is lost too, so toHost records it beforehand.
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end;
    }
    return parts;
}

// The directory entry matching name without regard to case; the smallest one
// when several do, so the choice does not depend on directory order.
std::string findNoCase(const std::string& directory, std::string_view name) {
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (!dir) return {};
    std::string best;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view candidate = entry->d_name;
        if (equalNoCase(candidate, name) && (best.empty() || candidate < best)) best = candidate;
    }
    ::closedir(dir);
    return best;
}

}  // namespace

bool equalNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // Folds ASCII letters only, whatever the locale; other bytes must match exactly.
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

std::string driveDirectory(char letter) {
    // "C:" and "c:" must share one directory on a case-sensitive host.
    if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
    std::string directory = driveRoot() + "/" + letter;
    std::error_code ignored;
    // Creation failure is ignored: the path is returned either way, and later file calls report
    // the error.
    std::filesystem::create_directories(directory, ignored);
    return directory;
}

std::string toHost(std::string_view path) {
    std::string result;
    bool absolute = false;
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
        result = driveDirectory(path[0]);
        path.remove_prefix(2);
        absolute = true;
    } else if (!path.empty() && isSeparator(path[0])) {
        absolute = true;
    }
    bool lookingUp = true;  // false once a component is missing: nothing below it exists
    for (std::string_view part : splitComponents(path)) {
        // The first part of a relative path gets no slash: "a" stays "a", while "\a" becomes "/a".
        std::string next = result.empty() && !absolute ? std::string(part) : result + "/" + std::string(part);
        if (lookingUp && !exists(next) && part != "." && part != "..") {
            const std::string match = findNoCase(result.empty() && absolute ? "/" : result, part);
            if (match.empty()) {
                // With only /data/Foo on disk, "\data\foo\New\x" becomes "/data/Foo/New/x":
                // missing parts keep their spelling, so new files can be named.
                lookingUp = false;
            } else {
                next = (result.empty() && !absolute ? "" : result + "/") + match;
            }
        }
        result = std::move(next);
    }
    if (result.empty()) return absolute ? "/" : ".";
    return result;
}

std::string toWin32(std::string_view hostPath) {
    std::string shown(hostPath);
    const std::string root = driveRoot() + "/";
    // The drive name must be exactly one character: root/c and root/c/x qualify, root/cd/x does
    // not.
    if (shown.size() > root.size() && shown.compare(0, root.size(), root) == 0 &&
        (shown.size() == root.size() + 1 || shown[root.size() + 1] == '/')) {
        const char letter = shown[root.size()];
        // A bare drive directory gains a slash, so root/c shows as "c:\" and root/c/x as "c:\x".
        shown = std::string(1, letter) + ":" + (shown.size() == root.size() + 1 ? "/" : shown.substr(root.size() + 1));
    }
    for (char& c : shown)
        if (c == '/') c = '\\';
    return shown;
}

}  // namespace platform::path
