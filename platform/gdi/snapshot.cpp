// Test inspection: pixels read back and PNG snapshots of bitmaps.
#include <png.h>

#include <cstdio>

#include "gdi/canvas.h"
#include "internal/window_paint.h"
#include "testapi/gdi.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// Reads pixels back for tests and encodes them as PNG files. The entry points obtain a Surface
// from a bitmap, a window or the composed screen, then pass it to pixelOf for a single COLORREF or
// to writePng for a file. Functions that take a handle hold the GDI lock from the lookup until the
// pixels are converted or written, because they read state owned by the GDI objects. A bitmap also
// needs pullBits before its surface is read, so that what was written through its bits pointer
// shows up. Unknown bitmaps and points outside a surface give CLR_INVALID or false.
bool writePng(const Surface& surface, const std::string& path) {
    if (surface.width <= 0 || surface.height <= 0) return false;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    // With no error handler set, libpng reports a failure by jumping back here with a nonzero
    // value; ok is then still false.
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(surface.width), static_cast<png_uint_32>(surface.height), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(static_cast<size_t>(surface.width) * 3);
        for (int y = 0; y < surface.height; ++y) {
            const uint32_t* pixels = surface.row(y);
            for (int x = 0; x < surface.width; ++x) {
                // A pixel is 0x00RRGGBB while PNG wants the bytes red, green, blue: 0x00112233
                // becomes 11 22 33 and the top byte is dropped.
                row[x * 3] = static_cast<png_byte>(pixels[x] >> 16);
                row[x * 3 + 1] = static_cast<png_byte>(pixels[x] >> 8);
                row[x * 3 + 2] = static_cast<png_byte>(pixels[x]);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        // Set after the last encoding call, so a jump from any earlier one cannot leave it true.
        ok = true;
    }
    png_destroy_write_struct(&png, info ? &info : nullptr);
    // fclose comes first in the condition so that the file is closed on failure too, and so that a
    // failed final flush counts as a failed write.
    return std::fclose(file) == 0 && ok;
}

COLORREF pixelOf(const Surface& surface, int x, int y) {
    return surface.contains(x, y) ? toColorRef(surface.row(y)[x]) : CLR_INVALID;
}

// The window with its children as the screen would show it, in window
// coordinates; the GDI lock must be held.
Surface composedWindow(HWND hwnd) {
    RECT rect{};
    Surface shown;
    if (!GetWindowRect(hwnd, &rect)) return shown;
    // The rectangle is in screen coordinates: left 100 and right 340 make a surface 240 wide.
    shown.resize(rect.right - rect.left, rect.bottom - rect.top);
    composeWindow(shown, POINT{rect.left, rect.top}, hwnd, Region(rect));
    return shown;
}

}  // namespace

namespace testapi {

COLORREF bitmapPixel(HBITMAP handle, int x, int y) {
    Guard guard(gdiLock());
    BitmapObject* bitmap = findBitmap(handle);
    if (!bitmap) return CLR_INVALID;
    bitmap->pullBits();
    return pixelOf(bitmap->surface, x, y);
}

bool saveBitmapPng(HBITMAP handle, const std::string& path) {
    Guard guard(gdiLock());
    BitmapObject* bitmap = findBitmap(handle);
    if (!bitmap) return false;
    bitmap->pullBits();
    return writePng(bitmap->surface, path);
}

COLORREF windowPixel(HWND hwnd, int x, int y) {
    Guard guard(gdiLock());
    // Reads the window's own surface without composing its children, unlike saveWindowPng and
    // windowAsShown.
    const Surface* surface = window::surface(hwnd);
    return surface ? pixelOf(*surface, x, y) : CLR_INVALID;
}

COLORREF screenPixel(int x, int y) { return pixelOf(composeScreen(), x, y); }

bool saveWindowPng(HWND hwnd, const std::string& path) {
    Guard guard(gdiLock());
    return writePng(composedWindow(hwnd), path);
}

bool saveScreenPng(const std::string& path) { return writePng(composeScreen(), path); }

Pixels windowAsShown(HWND hwnd) {
    Guard guard(gdiLock());
    const Surface shown = composedWindow(hwnd);
    Pixels pixels{shown.width, shown.height, {}};
    pixels.pixels.reserve(shown.pixels.size());
    for (uint32_t p : shown.pixels) pixels.pixels.push_back(toColorRef(p));
    return pixels;
}

// Reverses the conversion of windowAsShown. The pixel list must not hold more than width * height
// entries, since the loop runs over the list and not over the surface.
bool savePixelsPng(const Pixels& pixels, const std::string& path) {
    Surface surface;
    surface.resize(pixels.width, pixels.height);
    for (size_t i = 0; i < pixels.pixels.size(); ++i) surface.pixels[i] = toPixel(pixels.pixels[i]);
    return writePng(surface, path);
}

void clearScreenOverlay() {
    Guard guard(gdiLock());
    Surface& overlay = screenOverlay();
    // Zeroes the pixels in place, so the overlay keeps its size.
    std::fill(overlay.pixels.begin(), overlay.pixels.end(), 0);
}

}  // namespace testapi
