// Shared test helpers.
#include "gdi_fixture.h"

#include <cstring>
#include <fstream>
#include <string>

#include "testapi/gdi.h"

// Gives tests a drawing surface whose pixels can be read back, and builds BMP files byte by byte
// so that loaders can be checked against known pixels. The constructor creates the DC, selects a
// 32-bit section into it and fills it; the destructor undoes this in reverse. makeBmp asks a
// callback for pixel values in top-down coordinates and handles row order, packing and padding
// itself, and writeFixture puts the result on disk.
MemoryCanvas::MemoryCanvas(int w, int h, COLORREF fill) : width(w), height(h) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* raw = nullptr;
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &raw, nullptr, 0);
    bits = static_cast<uint32_t*>(raw);
    previous = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(fill);
    RECT all{0, 0, w, h};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
}

MemoryCanvas::~MemoryCanvas() {
    // A bitmap should not be deleted while selected, so the original one goes back in first. The
    // pixels behind bits go away with the bitmap.
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

COLORREF MemoryCanvas::at(int x, int y) const { return testapi::bitmapPixel(bitmap, x, y); }

int MemoryCanvas::count(const RECT& area, COLORREF color) const {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) n += at(x, y) == color;
    return n;
}

namespace {
// Little-endian, as BMP fields are; bits above the low 16 are dropped.
void put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
}  // namespace

std::vector<uint8_t> makeBmp(const BmpSpec& layout, const std::function<uint32_t(int, int)>& value) {
    // Rows are padded to a multiple of four bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32
    // = 3 words, so 12 bytes.
    const size_t stride = ((static_cast<size_t>(layout.width) * layout.bitsPerPixel + 31) / 32) * 4;
    // The pixels follow the 14-byte file header, the 40-byte info header and four bytes per table
    // entry; two entries give 62.
    const uint32_t offset = 14 + 40 + static_cast<uint32_t>(layout.table.size()) * 4;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, offset + static_cast<uint32_t>(stride * layout.height));
    put32(out, 0);
    put32(out, offset);
    put32(out, 40);
    put32(out, static_cast<uint32_t>(layout.width));
    // A negative height marks top-down rows; the cast keeps its two's complement bits, so -3 is
    // written as 0xFFFFFFFD.
    put32(out, static_cast<uint32_t>(layout.topDown ? -layout.height : layout.height));
    put16(out, 1);
    put16(out, static_cast<uint32_t>(layout.bitsPerPixel));
    put32(out, BI_RGB);
    put32(out, static_cast<uint32_t>(stride * layout.height));
    put32(out, 2835);
    put32(out, 2835);
    put32(out, static_cast<uint32_t>(layout.table.size()));
    put32(out, 0);
    for (const RGBQUAD& q : layout.table) {
        out.push_back(q.rgbBlue);
        out.push_back(q.rgbGreen);
        out.push_back(q.rgbRed);
        out.push_back(0);
    }
    for (int row = 0; row < layout.height; ++row) {
        // Bottom-up files store the last line first: with height 3, row 0 holds y = 2.
        const int y = layout.topDown ? row : layout.height - 1 - row;
        // Starting from zero matters: padding and the fourth byte of 32-bit pixels stay 0, and the
        // packed case ORs into the line.
        std::vector<uint8_t> line(stride, 0);
        for (int x = 0; x < layout.width; ++x) {
            const uint32_t v = value(x, y);
            switch (layout.bitsPerPixel) {
            case 32: line[x * 4] = v & 0xFF, line[x * 4 + 1] = (v >> 8) & 0xFF, line[x * 4 + 2] = (v >> 16) & 0xFF; break;
            case 24: line[x * 3] = v & 0xFF, line[x * 3 + 1] = (v >> 8) & 0xFF, line[x * 3 + 2] = (v >> 16) & 0xFF; break;
            default: {
                const int perByte = 8 / layout.bitsPerPixel;
                // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and x =
                // 1 by 0. The index must fit its bits, or it would spill into the neighbouring
                // pixel.
                line[x / perByte] |= static_cast<uint8_t>(v << (8 - layout.bitsPerPixel * (x % perByte + 1)));
            }
            }
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    return out;
}

std::string writeFixture(const std::string& name, const std::vector<uint8_t>& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the name is returned.
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    return name;
}
