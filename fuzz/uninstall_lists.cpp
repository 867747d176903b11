// uninstall.ini as the uninstaller reads it: whatever its count and its
// entries claim, every file it lists lies inside the program directory and
// the list stays within its bound.
#include <stddef.h>
#include <stdint.h>

#include <windows.h>

#include "fuzz_support.h"
#include "uninstall_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string programDir = [] {
        std::string host = fuzz::scratchDirectory() + "/program";
        CreateDirectory(host.c_str(), nullptr);
        for (char& c : host)
            if (c == '/') c = '\\';
        return host + "\\";
    }();
    std::string ini = fuzz::writeScratchFile("program/uninstall.ini", data, size);
    UninstallList list = readUninstallList(ini, programDir);
    if (list.files.size() > static_cast<size_t>(kMaxUninstallFiles)) __builtin_trap();
    for (const std::string& file : list.files)
        if (!staysInside(file, programDir)) __builtin_trap();
    return 0;
}
