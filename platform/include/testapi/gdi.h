// Test inspection of what GDI drew and recorded: pixels of windows, the
// screen and bitmaps, PNG snapshots, the cursor and window flashing.
#pragma once

#include <string>
#include <vector>

#include "windows.h"

namespace testapi {

// A pixel as a Win32 colour (0x00BBGGRR), or CLR_INVALID outside the image.
COLORREF bitmapPixel(HBITMAP bitmap, int x, int y);
// Window coordinates (0,0 = the window's top-left, non-client area included).
COLORREF windowPixel(HWND hwnd, int x, int y);
// The screen as composed from the visible top-level windows by z-order, each
// clipped to its window region and its children to their parent's client
// area, with the screen DC's drawing XORed on top.
COLORREF screenPixel(int x, int y);

// A window as the screen shows it, its children included (window
// coordinates, row by row).
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;
    COLORREF at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
Pixels windowAsShown(HWND hwnd);
bool savePixelsPng(const Pixels& pixels, const std::string& path);

// Writes a PNG; false when the object is unknown or the file cannot be
// written. A window is saved as windowAsShown gives it.
bool saveBitmapPng(HBITMAP bitmap, const std::string& path);
bool saveWindowPng(HWND hwnd, const std::string& path);
bool saveScreenPng(const std::string& path);

// Clears what the screen DC drew (DrawFocusRect rubber bands and the like).
void clearScreenOverlay();

// The cursor last set with SetCursor: its IDC_* number for a standard
// cursor, 0 for another cursor and -1 for none.
int currentCursorId();

// Whether FlashWindow left the window's caption inverted, and how often it was called.
bool isWindowFlashed(HWND hwnd);
int windowFlashCount(HWND hwnd);

}  // namespace testapi
