// Reading the files GDI opens (bitmaps, icons, fonts) by their Windows-style names.
#include <fstream>
#include <iterator>

#include "gdi/gdi_object.h"
#include "internal/path.h"

namespace platform::gdi {

std::optional<std::vector<uint8_t>> readFileBytes(const char* name) {
    if (!name) return std::nullopt;
    std::ifstream in(path::toHost(name), std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace platform::gdi
