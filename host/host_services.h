// The system services the host core reaches through one interface, so the
// registry, the routing and the staged start-up run headless in tests with
// in-process components; the program binds them to the platform's Win32 calls.
#pragma once

#include <string>
#include <vector>

#include "windef.h"

class HostServices {
public:
    virtual ~HostServices() = default;

    // Libraries: null when the library cannot be loaded; findExport answers
    // null for a null module, so a failed load never finds another's export.
    virtual HMODULE loadLibrary(const std::string& path) = 0;
    virtual void* findExport(HMODULE module, const char* name) = 0;
    virtual void releaseLibrary(HMODULE module) = 0;

    // Private-profile ini files.
    virtual std::string readProfileString(const std::string& file, const char* section,
                                          const char* key, const char* fallback) = 0;
    virtual int readProfileInt(const std::string& file, const char* section, const char* key,
                               int fallback) = 0;
    virtual void writeProfileString(const std::string& file, const char* section,
                                    const char* key, const std::string& value) = 0;

    // File names (without directory) in dir matching pattern, in file-system order.
    virtual std::vector<std::string> listFiles(const std::string& dir, const char* pattern) = 0;

    // A message box with OK, with Yes and No, or with OK and Cancel; answers
    // whether Yes, or OK of OK and Cancel, was pressed.
    enum class BoxButtons { Ok, YesNo, OkCancel };
    virtual bool messageBox(HWND owner, const std::string& text, const std::string& caption,
                            BoxButtons buttons) = 0;
};
