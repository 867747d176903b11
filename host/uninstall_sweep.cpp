// Deleting what the uninstaller removes.
#include "uninstall_sweep.h"

#include <windows.h>
#include <shlobj.h>

namespace {

// Trees deeper than this are left as they are below it.
constexpr int kMaxDepth = 64;

// RegDeleteKey refuses a key that still has subkeys, so the longer paths must stand before the
// parent they share.
const char* const kUninstallKeys[] = {
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tessivar\\DisplayName",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tessivar\\UninstallString",
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tessivar",
};

std::string withSeparator(const std::string& folder) {
    return !folder.empty() && folder.back() == '\\' ? folder : folder + "\\";
}

// Works from the bottom up: a subdirectory is swept before it is tested for being empty. The
// folder must end in a backslash, since "*" and the names are appended directly. The starting
// folder has depth 0 and is itself never removed here; a directory at depth 65 is not read, so it
// and its parents stay.
void sweep(const std::string& folder, const UninstallList* list, int depth) {
    if (depth > kMaxDepth) return;
    WIN32_FIND_DATA found;
    HANDLE find = FindFirstFile((folder + "*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        std::string name = found.cFileName;
        // In a do-while loop, continue still runs the FindNextFile condition, so skipping an entry
        // moves on to the next one.
        if (name == "." || name == "..") continue;
        std::string path = folder + name;
        bool directory = found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
        // Entering a linked directory would delete files outside the tree. The link stays, so the
        // directory holding it is not empty and stays too.
        if (directory && (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        if (directory) {
            sweep(path + "\\", list, depth + 1);
            if (isDirectoryEmpty(path + "\\")) RemoveDirectory(path.c_str());
        } else if (!list || list->lists(path)) {
            DeleteFile(path.c_str());
        }
    } while (FindNextFile(find, &found));
    FindClose(find);
}

// The attributes of the entry itself, a link not followed; none when missing.
DWORD entryAttributes(const std::string& path) {
    WIN32_FIND_DATA found;
    HANDLE find = FindFirstFile(path.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return INVALID_FILE_ATTRIBUTES;
    // One match is enough, and its data is already in found, so the handle can be closed before
    // the attributes are read.
    FindClose(find);
    return found.dwFileAttributes;
}

std::string specialFolder(int folder) {
    char path[MAX_PATH] = {};
    // FALSE asks for the path without creating the folder. Failure and an empty path both give an
    // empty string, which callers must test before appending a name.
    if (!SHGetSpecialFolderPath(nullptr, path, folder, FALSE) || !*path) return {};
    return path;
}

}  // namespace

void deleteListedFiles(const std::string& folder, const UninstallList* list) {
    sweep(withSeparator(folder), list, 0);
}

bool isDirectoryEmpty(const std::string& folder) {
    WIN32_FIND_DATA found;
    HANDLE find = FindFirstFile((withSeparator(folder) + "*").c_str(), &found);
    // A folder that cannot be read counts as not empty, so sweep does not try to remove it.
    if (find == INVALID_HANDLE_VALUE) return false;
    bool empty = true;
    // The first real entry ends the loop, because empty is tested before FindNextFile is called.
    do {
        std::string name = found.cFileName;
        if (name != "." && name != "..") empty = false;
    } while (empty && FindNextFile(find, &found));
    FindClose(find);
    return empty;
}

void deleteProgramsFolder(const std::string& name) {
    // Without the menu's own folder the name alone would lead to the drive's root.
    std::string programs = specialFolder(CSIDL_PROGRAMS);
    if (programs.empty()) return;
    std::string folder = withSeparator(programs) + name;
    DWORD attributes = entryAttributes(folder);
    // A plain file or a link of that name is left alone; sweeping through a link would empty the
    // folder it points to.
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return;
    // With no list every file goes, not only those the installer put there.
    deleteListedFiles(folder, nullptr);
    RemoveDirectory(folder.c_str());
}

void deleteDesktopShortcut(const std::string& name) {
    std::string desktop = specialFolder(CSIDL_DESKTOPDIRECTORY);
    if (!desktop.empty()) DeleteFile((withSeparator(desktop) + name).c_str());
}

void deleteUninstallKeys() {
    for (const char* key : kUninstallKeys) RegDeleteKey(HKEY_LOCAL_MACHINE, key);
}

void selfDelete(const std::string& programDir) {
    char executable[MAX_PATH + 1] = {};
    // The buffer is zeroed and one byte longer than the size passed, so the path is terminated
    // even when it fills that size or the call fails.
    GetModuleFileName(nullptr, executable, MAX_PATH);
    std::string path = executable;
    // Without a backslash, npos + 1 wraps to 0 and the whole string is the name.
    std::string name = path.substr(path.find_last_of('\\') + 1);
    // An empty name is skipped, as it would hand the directory's own path to DeleteFile.
    for (const std::string& file : {name, std::string(TESSIVAR_XML_LIBRARY), std::string(TESSIVAR_XML_PARSER_MODULE),
                                     std::string(TESSIVAR_PLATFORM_LIBRARY)})
        if (!file.empty()) DeleteFile((programDir + file).c_str());
    std::string directory = programDir;
    if (!directory.empty() && directory.back() == '\\') directory.pop_back();
    RemoveDirectory(directory.c_str());
}
