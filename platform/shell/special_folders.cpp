// Special folders: one host directory per folder under a configurable root,
// created when asked for, answered in the platform's backslash form.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "internal/path.h"
#include "shlobj.h"
#include "testapi/shell.h"

namespace {

// A folder number is mapped to a relative name, joined to a root directory, created on the host if
// needed and returned as a Win32 path. The root is worked out afresh on each request, so a changed
// setting applies to the next call. Only the configured root is shared state, and the mutex guards
// it. Both public calls go through the same lookup and differ in how they report failure.
struct FolderRoot {
    std::mutex mutex;
    std::string root;  // empty: from the environment
};

FolderRoot& folderRoot() {
    static auto* state = new FolderRoot;
    return *state;
}

std::string rootDirectory() {
    {
        FolderRoot& r = folderRoot();
        std::lock_guard lock(r.mutex);
        // A configured root comes before the environment. It is copied while the lock is held.
        if (!r.root.empty()) return r.root;
    }
    if (const char* root = std::getenv("TESSIVAR_SHELL_ROOT"); root && *root) return root;
    const char* home = std::getenv("HOME");
    // With HOME=/home/u the root is /home/u/.tessivar/shell. An unset or empty HOME gives
    // /tmp/.tessivar/shell.
    return std::string(home && *home ? home : "/tmp") + "/.tessivar/shell";
}

const char* folderName(int folder) {
    switch (folder) {
    case CSIDL_DESKTOP:
    // Both desktop numbers lead to the same directory.
    case CSIDL_DESKTOPDIRECTORY: return "Desktop";
    case CSIDL_PROGRAMS: return "Start Menu/Programs";
    case CSIDL_STARTMENU: return "Start Menu";
    case CSIDL_STARTUP: return "Start Menu/Programs/Startup";
    case CSIDL_PERSONAL: return "My Documents";
    case CSIDL_FAVORITES: return "Favorites";
    case CSIDL_RECENT: return "Recent";
    case CSIDL_SENDTO: return "SendTo";
    case CSIDL_TEMPLATES: return "Templates";
    case CSIDL_FONTS: return "Fonts";
    case CSIDL_APPDATA: return "Application Data";
    case CSIDL_LOCAL_APPDATA: return "Local Settings/Application Data";
    case CSIDL_COMMON_STARTMENU: return "All Users/Start Menu";
    case CSIDL_COMMON_PROGRAMS: return "All Users/Start Menu/Programs";
    case CSIDL_COMMON_STARTUP: return "All Users/Start Menu/Programs/Startup";
    case CSIDL_COMMON_DESKTOPDIRECTORY: return "All Users/Desktop";
    case CSIDL_COMMON_APPDATA: return "All Users/Application Data";
    case CSIDL_PROGRAM_FILES: return "Program Files";
    case CSIDL_WINDOWS: return "Windows";
    case CSIDL_SYSTEM: return "Windows/System32";
    default: return nullptr;
    }
}

// The folder's path for callers, or empty for an unknown folder or one that
// cannot be made. Every user has these folders, so they are made on demand.
std::string folderPath(int folder) {
    // Callers may combine flags with the folder number, so CSIDL_APPDATA | CSIDL_FLAG_CREATE still
    // finds "Application Data".
    const char* name = folderName(folder & ~CSIDL_FLAG_MASK);
    if (!name) return {};
    const std::string host = rootDirectory() + "/" + name;
    std::error_code failure;
    // Missing parents are made as well. The return value is false for a directory that already
    // exists, so success is judged by the check that follows.
    std::filesystem::create_directories(host, failure);
    if (!std::filesystem::is_directory(host, failure)) return {};
    return platform::path::toWin32(host);
}

}  // namespace

BOOL WINAPI SHGetSpecialFolderPath(HWND, LPSTR path, int folder, BOOL) {
    const std::string found = folderPath(folder);
    // The terminating zero must fit too: with MAX_PATH at 260, a path of 259 characters passes and
    // one of 260 fails. On failure the caller's buffer is not written.
    if (!path || found.empty() || found.size() >= MAX_PATH) return FALSE;
    std::memcpy(path, found.c_str(), found.size() + 1);
    return TRUE;
}

HRESULT WINAPI SHGetFolderPath(HWND owner, int folder, HANDLE, DWORD, LPSTR path) {
    // A null buffer gets its own error code here, where the call below would report it like any
    // other failure.
    if (!path) return E_INVALIDARG;
    return SHGetSpecialFolderPath(owner, path, folder, TRUE) ? S_OK : E_FAIL;
}

namespace testapi {

void setShellFolderRoot(const std::string& hostDirectory) {
    FolderRoot& r = folderRoot();
    std::lock_guard lock(r.mutex);
    // Setting an empty string returns the choice of root to the environment.
    r.root = hostDirectory;
}

}  // namespace testapi
