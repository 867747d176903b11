// Shared test helpers: a memory DC over a 32-bit top-down DIB section, and a
// writer of BMP files for fixtures.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "windows.h"

struct MemoryCanvas {
    MemoryCanvas(int width, int height, COLORREF fill = RGB(255, 255, 255));
    ~MemoryCanvas();
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;

    // Reads the bitmap itself, whatever the DC's clip.
    COLORREF at(int x, int y) const;
    // How many pixels of the rectangle have the colour.
    int count(const RECT& area, COLORREF color) const;

    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    uint32_t* bits = nullptr;
    int width, height;
};

// A BMP file whose pixel (x, y), counted from the top, is value(x, y): a
// palette index for 1, 4 and 8 bits, else 0x00RRGGBB.
struct BmpSpec {
    int width = 4;
    int height = 3;
    int bitsPerPixel = 24;
    bool topDown = false;
    std::vector<RGBQUAD> table;  // written as it is; biClrUsed = its size
};
std::vector<uint8_t> makeBmp(const BmpSpec& layout, const std::function<uint32_t(int, int)>& value);

// Writes bytes to a file in the test's working directory; returns its name.
std::string writeFixture(const std::string& name, const std::vector<uint8_t>& bytes);
