// Reading the files GDI opens (bitmaps, icons, fonts) by their Windows-style names.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "gdi/gdi_object.h"
#include "internal/path.h"

namespace platform::gdi {

std::optional<std::vector<uint8_t>> readFileBytes(const char* name) {
    if (!name) return std::nullopt;
    const std::string host = path::toHost(name);
    // A directory opens as a stream but fails at the first read.
    std::error_code failure;
    if (!std::filesystem::is_regular_file(host, failure)) return std::nullopt;
    std::ifstream in(host, std::ios::binary);
    if (!in) return std::nullopt;
    try {
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) return std::nullopt;
        return bytes;
    } catch (const std::ios_base::failure&) {
        return std::nullopt;
    }
}

}  // namespace platform::gdi
