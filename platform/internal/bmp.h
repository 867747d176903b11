// A strict reader for BMP files, packed DIBs and icon images (1, 4, 8, 24 and
// 32 bits, BI_RGB, bottom-up or top-down). Every size is checked against the
// bytes at hand: a truncated or lying image gives no value, never an overrun.
// GDI loads bitmap files and icons with it; resource bitmaps and icons are
// decoded with it too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "wingdi.h"

namespace platform::bmp {

struct Image {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    bool topDown = false;
    std::vector<RGBQUAD> colorTable;  // 1, 4 and 8 bits: the entries the image declares
    std::vector<uint32_t> pixels;     // 0x00RRGGBB, rows top-down
};

// An icon or cursor image: the colour image and its AND mask (true where the
// background shows through), both top-down.
struct IconImage {
    Image color;
    std::vector<bool> transparent;
    POINT hotspot{};
};

// A BMP file: BITMAPFILEHEADER followed by a DIB at bfOffBits.
std::optional<Image> decodeFile(const uint8_t* data, size_t size);
// A packed DIB: BITMAPINFOHEADER (or a V4/V5 header), colour table, bits.
std::optional<Image> decodeDib(const uint8_t* data, size_t size);
// A packed DIB of twice the image height: colour rows, then a 1-bit mask.
std::optional<IconImage> decodeIconDib(const uint8_t* data, size_t size);
// An .ico or .cur file: the entry closest to the wanted size (0 = the first).
std::optional<IconImage> decodeIconFile(const uint8_t* data, size_t size, int wantedWidth, int wantedHeight);

// Row stride of a DIB, rounded up to four bytes.
size_t dibStride(int width, int bitsPerPixel);
// Converts DIB rows (in their stored order) to top-down 0x00RRGGBB pixels and back.
void unpackRows(const uint8_t* bits, int width, int height, int bitsPerPixel, bool topDown,
                const std::vector<RGBQUAD>& colorTable, uint32_t* pixels);
void packRows(const uint32_t* pixels, int width, int height, int bitsPerPixel, bool topDown,
              const std::vector<RGBQUAD>& colorTable, uint8_t* bits);

}  // namespace platform::bmp
