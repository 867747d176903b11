// Writes the BMP files the bitmap tests load.
#include "bitmap_files.h"

#include "skin_test_support.h"

namespace skin::test {
namespace {

// The low byte goes first because BMP fields are little-endian; bits above the sixteenth are
// dropped.
void put16(std::string& out, uint32_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

void put32(std::string& out, uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

}  // namespace

std::string writeBitmapFile(const std::string& name, int width, int height, int bitsPerPixel,
                            const std::vector<uint32_t>& pixels, const std::vector<uint32_t>& colours)
{
    // Rows are padded to a multiple of four bytes: 3 pixels at 24 bits take 9 bytes and get a
    // stride of 12.
    const int stride = ((width * bitsPerPixel / 8) + 3) & ~3;
    const uint32_t tableBytes = static_cast<uint32_t>(colours.size() * 4);
    // Pixels start after the 14-byte file header, the 40-byte info header and the table, so 16
    // colours give 54 + 64 = 118.
    const uint32_t offset = 14 + 40 + tableBytes;
    std::string file = "BM";
    put32(file, offset + stride * height);
    put32(file, 0);
    put32(file, offset);
    put32(file, 40);
    put32(file, width);
    put32(file, height);
    put16(file, 1);
    put16(file, bitsPerPixel);
    put32(file, 0);
    put32(file, stride * height);
    put32(file, 2835);
    put32(file, 2835);
    put32(file, static_cast<uint32_t>(colours.size()));
    put32(file, 0);
    for (uint32_t colour : colours)
        put32(file, colour & 0xFFFFFF);  // blue, green, red, reserved
    // A positive height means the bottom row is stored first, while 'pixels' lists the top row
    // first and must hold width x height values.
    for (int y = height - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < width; ++x) {
            const uint32_t value = pixels[static_cast<std::size_t>(y) * width + x];
            if (bitsPerPixel == 24) {
                row += static_cast<char>(value & 0xFF);
                row += static_cast<char>((value >> 8) & 0xFF);
                row += static_cast<char>((value >> 16) & 0xFF);
            } else {
                row += static_cast<char>(value);
            }
        }
        // Fills the row with zero bytes up to the stride that the header sizes were computed from.
        row.resize(stride, '\0');
        file += row;
    }
    return writeScratchFile(name, file);
}

}  // namespace skin::test
