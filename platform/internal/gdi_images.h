// Making GDI bitmaps and icons from decoded images (internal/bmp.h), and the
// hook through which LoadImage, LoadBitmap, LoadIcon and LoadCursor reach a
// module's own resources (set by the resource code).
#pragma once

#include "internal/bmp.h"
#include "windef.h"

namespace platform::gdi {

// A bitmap of the image's size and depth; a DIB section when asked.
HBITMAP bitmapFromImage(const bmp::Image& image, bool dibSection);
HICON iconFromImage(const bmp::IconImage& image, bool isIcon);

// Answers a load from a non-null module: type is IMAGE_BITMAP, IMAGE_ICON or
// IMAGE_CURSOR; width and height 0 mean the default size.
using ModuleImageLoader = HANDLE (*)(HINSTANCE module, LPCSTR name, UINT type, int width, int height, UINT flags);
void setModuleImageLoader(ModuleImageLoader loader);
HANDLE loadModuleImage(HINSTANCE module, LPCSTR name, UINT type, int width, int height, UINT flags);

}  // namespace platform::gdi
