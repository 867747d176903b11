// A peer's offered file name made into a plain name for this machine: no
// folders, no way up, nothing a file name cannot hold, and a bounded length.
// It is what the save dialog suggests and what the list shows.
#pragma once

#include <string>
#include <string_view>

namespace peerdeck {

inline constexpr size_t kMaxPlainName = 128;

// The last path component with control characters removed, characters that
// file names cannot hold replaced by '_' and trailing dots and blanks
// dropped; "download" when nothing is left. A long name is cut, keeping a
// short extension.
std::string plainFileName(std::string_view offered);

}  // namespace peerdeck
