// HostServices over the platform's Win32 calls: the program's services.
#pragma once

#include "host_services.h"

// Puts Win32 behind the HostServices interface, so that code such as runUninstall needs only a
// reference to the interface. The class has no data members: module handles belong to the caller,
// who takes one from loadLibrary and gives it back through releaseLibrary.
class Win32Services : public HostServices {
public:
    HMODULE loadLibrary(const std::string& path) override;
    void* findExport(HMODULE module, const char* name) override;
    void releaseLibrary(HMODULE module) override;
    std::string readProfileString(const std::string& file, const char* section, const char* key,
                                  const char* fallback) override;
    int readProfileInt(const std::string& file, const char* section, const char* key,
                       int fallback) override;
    void writeProfileString(const std::string& file, const char* section, const char* key,
                            const std::string& value) override;
    // Returns bare file names without dir, and leaves out directories.
    std::vector<std::string> listFiles(const std::string& dir, const char* pattern) override;
    bool messageBox(HWND owner, const std::string& text, const std::string& caption,
                    BoxButtons buttons) override;
};
