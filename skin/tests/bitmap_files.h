// Test helper: small BMP files written on the fly instead of committed binaries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace skin::test {

// A bottom-up BI_RGB bitmap. 24 bits per pixel takes 'pixels' as 0xRRGGBB;
// 8 bits takes palette indices and writes 'colours' (0xRRGGBB) as its table.
std::string writeBitmapFile(const std::string& name, int width, int height, int bitsPerPixel,
                            const std::vector<uint32_t>& pixels, const std::vector<uint32_t>& colours = {});

}  // namespace skin::test
