// Mapping between the backslash paths callers build and host file-system paths.
// Every file, ini, module and registry function goes through here.
#pragma once

#include <string>
#include <string_view>

namespace platform::path {

// Turns a caller's path into a host path. '\' and '/' both separate and runs of
// them collapse; "x:" maps to driveDirectory('x'); a leading separator starts
// at the host root; anything else is relative to the current directory. Each
// component that does not exist as written is matched against the directory's
// entries without regard to ASCII letter case; components past the first
// missing one are kept as written.
std::string toHost(std::string_view path);

// The form shown to callers: a path under a drive directory becomes "x:\...",
// any other host path keeps its components with '\' for '/'.
std::string toWin32(std::string_view hostPath);

// Host directory standing for drive letter x: $TESSIVAR_DRIVE_ROOT/x, by
// default $HOME/.tessivar/drives/x. Created on first use.
std::string driveDirectory(char letter);

// True when the two names are equal without regard to ASCII letter case.
bool equalNoCase(std::string_view a, std::string_view b);

}  // namespace platform::path
