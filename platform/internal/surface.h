// A 32-bit pixel surface: what every window, memory bitmap and the screen paint into.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// Pixels are 0x00RRGGBB, rows top-down, as a 32-bit top-down DIB holds them.
struct Surface {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    void resize(int newWidth, int newHeight, uint32_t fill = 0);
    uint32_t* row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
    const uint32_t* row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

}  // namespace platform
