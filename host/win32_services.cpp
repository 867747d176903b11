// The program's HostServices: libraries, ini files, directory listing and
// message boxes through the platform.
#include "win32_services.h"

#include <windows.h>

// Answers the host's requests with narrow-character Win32 calls and keeps no state between them. A
// handle from loadLibrary is null on failure; findExport and releaseLibrary both accept that null,
// so callers may pass it on unchecked. Windows counts loads, so each successful one needs its own
// release.
HMODULE Win32Services::loadLibrary(const std::string& path) { return LoadLibrary(path.c_str()); }

void* Win32Services::findExport(HMODULE module, const char* name) {
    // A null module would search the executable: a library that never
    // loaded must find nothing.
    return module ? reinterpret_cast<void*>(GetProcAddress(module, name)) : nullptr;
}

void Win32Services::releaseLibrary(HMODULE module) {
    if (module) FreeLibrary(module);
}

std::string Win32Services::readProfileString(const std::string& file, const char* section,
                                             const char* key, const char* fallback) {
    // A longer value is cut to 1023 characters and the terminator.
    char value[1024];
    GetPrivateProfileString(section, key, fallback, value, sizeof value, file.c_str());
    return value;
}

int Win32Services::readProfileInt(const std::string& file, const char* section, const char* key,
                                  int fallback) {
    // The call returns an unsigned number: a fallback of -1 comes back as 4294967295, and the cast
    // makes it -1 again.
    return static_cast<int>(GetPrivateProfileInt(section, key, fallback, file.c_str()));
}

void Win32Services::writeProfileString(const std::string& file, const char* section,
                                       const char* key, const std::string& value) {
    // An empty value is still a non-null string, so the key is written empty; a null pointer would
    // delete it.
    WritePrivateProfileString(section, key, value.c_str(), file.c_str());
}

std::vector<std::string> Win32Services::listFiles(const std::string& dir, const char* pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATA found;
    // dir must bring its own trailing separator. A missing directory and a pattern without matches
    // both give an empty list.
    HANDLE find = FindFirstFile((dir + pattern).c_str(), &found);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(found.cFileName);
    } while (FindNextFile(find, &found));
    FindClose(find);
    return names;
}

// True means Yes, or OK where Cancel was also offered; a box with OK alone returns false.
bool Win32Services::messageBox(HWND owner, const std::string& text, const std::string& caption,
                               BoxButtons buttons) {
    switch (buttons) {
    case BoxButtons::YesNo: return MessageBox(owner, text.c_str(), caption.c_str(), MB_YESNO) == IDYES;
    case BoxButtons::OkCancel: return MessageBox(owner, text.c_str(), caption.c_str(), MB_OKCANCEL) == IDOK;
    case BoxButtons::Ok: break;
    }
    MessageBox(owner, text.c_str(), caption.c_str(), MB_OK);
    return false;
}
