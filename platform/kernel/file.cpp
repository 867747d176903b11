// Files and directories on mapped paths: create, delete, move, copy, attributes,
// wildcard enumeration and the current and temporary directories.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "internal/handle_table.h"
#include "internal/last_error.h"
#include "internal/path.h"
#include "winbase.h"

namespace error = platform::error;
namespace path = platform::path;

namespace {

// Works on the text alone: "/a/b" gives "/a", "/a" gives "/" and a bare "a" gives ".", the current
// directory.
std::string parentOf(const std::string& hostPath) {
    const size_t slash = hostPath.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : hostPath.substr(0, slash);
}

// Follows symbolic links, so a link to a directory counts as one. Any failure to look it up counts
// as no.
bool isDirectory(const std::string& hostPath) {
    struct stat info;
    return ::stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Win32 tells a missing file from a missing directory on the way to it.
template <typename T>
T failMissingOr(T result, const std::string& hostPath) {
    // Relies on errno from the call that just failed, so nothing that may change errno can come
    // between that call and this one. If "/a/b" is missing, the answer is ERROR_PATH_NOT_FOUND
    // when "/a" is no directory and ERROR_FILE_NOT_FOUND when it is.
    if (errno == ENOENT && !isDirectory(parentOf(hostPath))) {
        error::set(ERROR_PATH_NOT_FOUND);
        return result;
    }
    return error::fail(result);
}

// A directory reports only the directory attribute, whatever its permissions. For anything else
// the owner's write bit alone decides between normal and read-only.
DWORD attributesOf(const struct stat& info) {
    if (S_ISDIR(info.st_mode)) return FILE_ATTRIBUTE_DIRECTORY;
    return (info.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
}

FILETIME fileTimeOf(const struct timespec& when) {
    constexpr uint64_t secondsFrom1601To1970 = 11644473600ULL;
    // A FILETIME counts 100-nanosecond ticks from 1601, so seconds are shifted to that epoch
    // before scaling. One second and 500 ns after the 1970 epoch gives 11644473601 * 10000000 + 5.
    const uint64_t ticks = (static_cast<uint64_t>(when.tv_sec) + secondsFrom1601To1970) * 10000000ULL +
                           static_cast<uint64_t>(when.tv_nsec) / 100;
    return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// '*' any run, '?' any one character, letter case ignored.
bool matchesWildcard(const char* pattern, const char* name) {
    // Remember the latest '*' and where its run began in the name. On a mismatch the run grows by
    // one character and matching resumes behind the star. For "a*b" against "abab", the first 'b'
    // leaves "ab" unmatched, so the run grows to "ba" and the last 'b' matches. Earlier stars
    // never need another try.
    const char* starPattern = nullptr;
    const char* starName = nullptr;
    while (*name) {
        if (*pattern == '*') {
            starPattern = ++pattern;
            starName = name;
        } else if (*pattern == '?' || lowerAscii(*pattern) == lowerAscii(*name)) {
            ++pattern;
            ++name;
        } else if (starPattern) {
            pattern = starPattern;
            name = ++starName;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    // The name is used up, so what remains of the pattern may only have been stars, which match an
    // empty run.
    return *pattern == '\0';
}

// One directory entry as it was when the search began. The link flag describes the entry itself,
// whereas info describes its target.
struct FoundEntry {
    std::string name;
    struct stat info;  // of what the name leads to
    bool link = false;
};

// The state behind a find handle: the full sorted result and the index of the entry FindNextFile
// hands out next. It lives in the handle table until FindClose removes it.
struct FindSearch : platform::handles::KernelObject {
    std::vector<FoundEntry> entries;
    size_t next = 0;
};

void fillFindData(const FoundEntry& entry, LPWIN32_FIND_DATA found) {
    std::memset(found, 0, sizeof(*found));
    found->dwFileAttributes = attributesOf(entry.info) | (entry.link ? FILE_ATTRIBUTE_REPARSE_POINT : 0);
    found->ftCreationTime = fileTimeOf(entry.info.st_ctim);
    found->ftLastAccessTime = fileTimeOf(entry.info.st_atim);
    found->ftLastWriteTime = fileTimeOf(entry.info.st_mtim);
    const uint64_t size = S_ISDIR(entry.info.st_mode) ? 0 : static_cast<uint64_t>(entry.info.st_size);
    // The 64-bit size is split into two halves: 5 GiB is 0x140000000, giving high 1 and low
    // 0x40000000.
    found->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    found->nFileSizeLow = static_cast<DWORD>(size);
    // A longer name is cut short; the memset above left the last byte zero, so the copy still ends
    // in a NUL.
    std::strncpy(found->cFileName, entry.name.c_str(), MAX_PATH - 1);
}

// Copies a path for a caller's buffer: its length, or the size needed with the NUL.
DWORD copyPathOut(const std::string& shown, DWORD size, LPSTR buffer) {
    // The two results differ by the NUL, which lets a caller tell them apart. For the seven
    // characters of "C:\tmp\", a size of 7 returns 8 and copies nothing, while a size of 8 copies
    // and returns 7.
    if (!buffer || shown.size() + 1 > size) return static_cast<DWORD>(shown.size() + 1);
    std::memcpy(buffer, shown.c_str(), shown.size() + 1);
    return static_cast<DWORD>(shown.size());
}

}  // namespace

BOOL WINAPI CreateDirectory(LPCSTR pathName, LPSECURITY_ATTRIBUTES) {
    if (!pathName) return error::set(ERROR_INVALID_PARAMETER), FALSE;
    const std::string host = path::toHost(pathName);
    // mkdir makes one level only, so a missing parent ends as ERROR_PATH_NOT_FOUND. The process's
    // umask narrows the mode given.
    if (::mkdir(host.c_str(), 0777) != 0) return failMissingOr(FALSE, host);
    return TRUE;
}

BOOL WINAPI RemoveDirectory(LPCSTR pathName) {
    if (!pathName) return error::set(ERROR_INVALID_PARAMETER), FALSE;
    const std::string host = path::toHost(pathName);
    // rmdir takes only an empty directory; one with entries fails with ERROR_DIR_NOT_EMPTY where
    // the host reports ENOTEMPTY.
    if (::rmdir(host.c_str()) != 0) return failMissingOr(FALSE, host);
    return TRUE;
}

BOOL WINAPI DeleteFile(LPCSTR pathName) {
    if (!pathName) return error::set(ERROR_INVALID_PARAMETER), FALSE;
    const std::string host = path::toHost(pathName);
    // unlink removes a symbolic link itself and leaves its target alone.
    if (::unlink(host.c_str()) != 0) return failMissingOr(FALSE, host);
    return TRUE;
}

// Passes no replace flag, so an existing target makes the move fail.
BOOL WINAPI MoveFile(LPCSTR existing, LPCSTR target) { return MoveFileEx(existing, target, MOVEFILE_COPY_ALLOWED); }

BOOL WINAPI MoveFileEx(LPCSTR existing, LPCSTR target, DWORD flags) {
    if (!existing || !target) return error::set(ERROR_INVALID_PARAMETER), FALSE;
    const std::string from = path::toHost(existing);
    const std::string to = path::toHost(target);
    struct stat info;
    // lstat looks at the entry itself, so a symbolic link can be renamed even when its target is
    // gone.
    if (::lstat(from.c_str(), &info) != 0) return failMissingOr(FALSE, from);
    // Kept now because the next lstat reuses info for the target.
    const bool fromDirectory = S_ISDIR(info.st_mode);
    if (::lstat(to.c_str(), &info) == 0) {
        // rename would replace an existing file without asking, so the flag has to be checked
        // before it runs.
        if (!(flags & MOVEFILE_REPLACE_EXISTING)) return error::set(ERROR_ALREADY_EXISTS), FALSE;
        if (fromDirectory || S_ISDIR(info.st_mode)) return error::set(ERROR_ACCESS_DENIED), FALSE;
    }
    if (::rename(from.c_str(), to.c_str()) == 0) {
        if (flags & MOVEFILE_WRITE_THROUGH) {
            // Syncing the target's directory asks the host to put the new name on disk. The move
            // has already happened, so a failure here does not change the result.
            const int directory = ::open(parentOf(to).c_str(), O_RDONLY | O_DIRECTORY);
            if (directory >= 0) {
                ::fsync(directory);
                ::close(directory);
            }
        }
        return TRUE;
    }
    // The source was found above, so a missing path is judged by the target's parent. Only EXDEV,
    // a move between file systems, goes on to the copy.
    if (errno != EXDEV) return failMissingOr(FALSE, to);
    if (!(flags & MOVEFILE_COPY_ALLOWED)) return error::set(ERROR_NOT_SAME_DEVICE), FALSE;
    std::error_code failure;
    // The source may be a whole directory tree, which a plain copy would not descend into fully.
    auto options = std::filesystem::copy_options::recursive;
    if (flags & MOVEFILE_REPLACE_EXISTING) options |= std::filesystem::copy_options::overwrite_existing;
    std::filesystem::copy(from, to, options, failure);
    // The source goes only once the copy has succeeded. Both steps report through the same failure
    // value, so a source that cannot be removed fails the call although the copy exists.
    if (!failure) std::filesystem::remove_all(from, failure);
    if (failure) return error::set(error::fromErrno(failure.value())), FALSE;
    return TRUE;
}

BOOL WINAPI CopyFile(LPCSTR existing, LPCSTR target, BOOL failIfExists) {
    if (!existing || !target) return error::set(ERROR_INVALID_PARAMETER), FALSE;
    const std::string from = path::toHost(existing);
    const std::string to = path::toHost(target);
    struct stat info;
    // stat follows links, so copying a link copies the contents of the file it leads to.
    if (::stat(from.c_str(), &info) != 0) return failMissingOr(FALSE, from);
    if (S_ISDIR(info.st_mode)) return error::set(ERROR_ACCESS_DENIED), FALSE;
    // lstat makes a dangling link at the target count as existing.
    if (failIfExists && ::lstat(to.c_str(), &info) == 0) return error::set(ERROR_FILE_EXISTS), FALSE;
    std::error_code failure;
    // Overwriting can be allowed unconditionally because failIfExists was dealt with above.
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, failure);
    if (failure) return error::set(error::fromErrno(failure.value())), FALSE;
    return TRUE;
}

DWORD WINAPI GetFileAttributes(LPCSTR pathName) {
    if (!pathName) return error::set(ERROR_INVALID_PARAMETER), INVALID_FILE_ATTRIBUTES;
    const std::string host = path::toHost(pathName);
    struct stat info;
    // Follows links: a link reports its target's attributes, and a dangling one fails as missing.
    if (::stat(host.c_str(), &info) != 0) return failMissingOr(INVALID_FILE_ATTRIBUTES, host);
    return attributesOf(info);
}

// Reads and sorts the whole directory at once; FindNextFile then only walks that list, so entries
// created or deleted later do not alter a running search.
HANDLE WINAPI FindFirstFile(LPCSTR pattern, LPWIN32_FIND_DATA found) {
    if (!pattern || !found) return error::set(ERROR_INVALID_PARAMETER), INVALID_HANDLE_VALUE;
    const std::string_view whole = pattern;
    // Wildcards count only in the last component. "c:\data\*.txt" splits into the directory
    // "c:\data\" and the name pattern "*.txt".
    const size_t cut = whole.find_last_of("\\/");
    std::string directory;
    std::string namePattern(cut == std::string_view::npos ? whole : whole.substr(cut + 1));
    if (cut == std::string_view::npos) {
        // Without a separator a drive prefix may still be present: "c:*.txt" searches the
        // directory for "c:", and the prefix is then cut from the pattern.
        directory = whole.size() >= 2 && whole[1] == ':' ? path::toHost(whole.substr(0, 2)) : ".";
        if (directory != ".") namePattern = namePattern.substr(2);
    } else {
        directory = path::toHost(cut == 0 ? std::string_view("\\") : whole.substr(0, cut + 1));
    }
    // A pattern that ends in a separator or is just "x:" names no entry, so it fails before any
    // directory is opened.
    if (namePattern.empty()) return error::set(ERROR_FILE_NOT_FOUND), INVALID_HANDLE_VALUE;
    if (namePattern == "*.*") namePattern = "*";  // Win32 lets "*.*" match names without a dot

    DIR* dir = ::opendir(directory.c_str());
    if (!dir) {
        // A directory that cannot be found is a path error, leaving ERROR_FILE_NOT_FOUND to mean
        // that nothing in it matched.
        error::set(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : error::fromErrno(errno));
        return INVALID_HANDLE_VALUE;
    }
    auto search = std::make_shared<FindSearch>();
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        // Nothing filters "." and "..", so they are returned when the directory lists them and the
        // pattern matches.
        if (!matchesWildcard(namePattern.c_str(), entry->d_name)) continue;
        FoundEntry item{entry->d_name, {}};
        // Looked up beside the open directory, not along its whole path.
        if (::fstatat(dirFd, entry->d_name, &item.info, 0) != 0) continue;  // dangling link
        // Some file systems do not fill in the entry type; only then is a second lookup made, one
        // that does not follow the link.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat own;
            item.link = ::fstatat(dirFd, entry->d_name, &own, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(own.st_mode);
        } else {
            item.link = entry->d_type == DT_LNK;
        }
        search->entries.push_back(std::move(item));
    }
    ::closedir(dir);
    if (search->entries.empty()) return error::set(ERROR_FILE_NOT_FOUND), INVALID_HANDLE_VALUE;
    // Directory order is arbitrary, so names are sorted without regard to ASCII case. Names that
    // differ only in case compare equal and may come in either order.
    std::sort(search->entries.begin(), search->entries.end(), [](const FoundEntry& a, const FoundEntry& b) {
        return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                            [](char x, char y) { return lowerAscii(x) < lowerAscii(y); });
    });
    fillFindData(search->entries[0], found);
    // Entry 0 has just been delivered, so FindNextFile starts at 1.
    search->next = 1;
    return platform::handles::add(search);
}

BOOL WINAPI FindNextFile(HANDLE find, LPWIN32_FIND_DATA found) {
    // The shared pointer keeps the search alive for this call even if its handle is removed
    // meanwhile. A handle of another kind gives null and is refused.
    const auto search = platform::handles::findAs<FindSearch>(find);
    if (!search || !found) return error::set(ERROR_INVALID_HANDLE), FALSE;
    // The index stays at the end, so repeated calls keep failing with ERROR_NO_MORE_FILES.
    if (search->next >= search->entries.size()) return error::set(ERROR_NO_MORE_FILES), FALSE;
    fillFindData(search->entries[search->next++], found);
    return TRUE;
}

BOOL WINAPI FindClose(HANDLE find) {
    // The type check comes first so that a handle of another kind is left in the table.
    if (!platform::handles::findAs<FindSearch>(find)) return error::set(ERROR_INVALID_HANDLE), FALSE;
    platform::handles::remove(find);
    return TRUE;
}

DWORD WINAPI GetTempPath(DWORD size, LPSTR buffer) {
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR is treated like an unset one.
    std::string shown = path::toWin32(tmp && *tmp ? tmp : "/tmp");
    // Callers append a file name directly, so the path must end in exactly one backslash, which is
    // also counted in the returned length.
    if (shown.empty() || shown.back() != '\\') shown += '\\';
    return copyPathOut(shown, size, buffer);
}

DWORD WINAPI GetCurrentDirectory(DWORD size, LPSTR buffer) {
    std::error_code failure;
    const std::string current = std::filesystem::current_path(failure).string();
    // Zero means failure here; any other result is a length or a needed size from copyPathOut.
    if (failure) return error::set(error::fromErrno(failure.value())), 0;
    return copyPathOut(path::toWin32(current), size, buffer);
}

BOOL WINAPI SetCurrentDirectory(LPCSTR pathName) {
    if (!pathName) return error::set(ERROR_INVALID_PARAMETER), FALSE;
    const std::string host = path::toHost(pathName);
    // The current directory belongs to the whole process, so this changes how relative paths
    // resolve on every thread.
    if (::chdir(host.c_str()) != 0) return failMissingOr(FALSE, host);
    return TRUE;
}
