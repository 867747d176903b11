// Pixel surfaces.
#include "internal/surface.h"

#include <algorithm>

namespace platform {

// Keeps the overlapping top-left part and paints the rest with fill: 4x4 resized to 6x3 keeps 4
// columns of 3 rows. Negative sizes count as 0.
void Surface::resize(int newWidth, int newHeight, uint32_t fill) {
    newWidth = std::max(newWidth, 0);
    newHeight = std::max(newHeight, 0);
    std::vector<uint32_t> resized(static_cast<size_t>(newWidth) * newHeight, fill);
    const int keepWidth = std::min(width, newWidth);
    const int keepHeight = std::min(height, newHeight);
    // The fields must describe the old image until this copy ends.
    for (int y = 0; y < keepHeight; ++y)
        std::copy_n(row(y), keepWidth, resized.data() + static_cast<size_t>(y) * newWidth);
    pixels = std::move(resized);
    width = newWidth;
    height = newHeight;
}

}  // namespace platform
