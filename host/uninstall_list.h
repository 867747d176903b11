// What uninstall.ini asks the uninstaller to remove: the menu folder, the
// desktop shortcut, the uninstall registration and the installed files.
// The file sits beside the program, where anyone who can write there may
// change it, so only files inside the program directory are ever listed.
#pragma once

#include <string>
#include <unordered_set>

struct UninstallList {
    bool startMenu = false;  // each: anything but "no" in the file
    bool desktop = false;
    bool addRemove = false;
    // The listed files, in lower case. Entries leading out of the program
    // directory (another root, a step up) are refused and not kept.
    std::unordered_set<std::string> files;

    bool lists(const std::string& path) const;
};

// No more than this many files are taken from one uninstall.ini.
inline constexpr int kMaxUninstallFiles = 100000;

// Reads section Uninstall of the file; a missing file lists nothing.
UninstallList readUninstallList(const std::string& iniPath, const std::string& programDir);

// Whether path names a file inside directory (which ends in a backslash):
// the directory's own path in any letter case, then at least one name, and
// no empty, "." or ".." step, drive or second root on the way.
bool staysInside(const std::string& path, const std::string& directory);
