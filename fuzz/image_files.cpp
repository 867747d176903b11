// Bitmap, icon and cursor files as skins and users supply them, loaded the
// way the program loads them and drawn, so that every pixel read is checked.
#include <stddef.h>
#include <stdint.h>

#include <vector>

#include <windows.h>

#include "fuzz_support.h"

namespace {

// Writes the input to a scratch file, loads it as bitmap, icon and cursor in turn, and draws
// whatever loads onto a 64 by 64 memory canvas. A file that LoadImage refuses is skipped and does
// not count as a failure. Each loaded image is freed before the next is tried.
void drawBitmap(HDC target, HBITMAP bitmap) {
    BITMAP info{};
    if (!GetObject(bitmap, sizeof info, &info)) return;
    HDC source = CreateCompatibleDC(target);
    HGDIOBJ old = SelectObject(source, bitmap);
    BitBlt(target, 0, 0, 64, 64, source, 0, 0, SRCCOPY);
    StretchBlt(target, 0, 0, 17, 9, source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Written empty once to learn the path; each run then overwrites the same file.
    static const std::string path = fuzz::writeScratchFile("image.bin", nullptr, 0);
    fuzz::writeScratchFile("image.bin", data, size);

    HDC screen = GetDC(nullptr);
    HDC target = CreateCompatibleDC(screen);
    HBITMAP canvas = CreateCompatibleBitmap(screen, 64, 64);
    HGDIOBJ oldCanvas = SelectObject(target, canvas);

    // The same file is loaded both as a DIB section and as a device-dependent bitmap.
    for (UINT flags : {UINT(LR_LOADFROMFILE | LR_CREATEDIBSECTION), UINT(LR_LOADFROMFILE)}) {
        if (HANDLE bitmap = LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, flags)) {
            drawBitmap(target, static_cast<HBITMAP>(bitmap));
            DeleteObject(bitmap);
        }
    }
    for (UINT type : {UINT(IMAGE_ICON), UINT(IMAGE_CURSOR)}) {
        // Without LR_DEFAULTSIZE, 0 asks for the image's own size.
        for (int wanted : {0, 16, 32}) {
            HANDLE image = LoadImage(nullptr, path.c_str(), type, wanted, wanted, LR_LOADFROMFILE);
            if (!image) continue;
            HICON icon = static_cast<HICON>(image);
            DrawIconEx(target, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
            ICONINFO info{};
            // GetIconInfo makes new bitmaps that the caller must delete, or each run would leak
            // them.
            if (GetIconInfo(icon, &info)) {
                if (info.hbmColor) DeleteObject(info.hbmColor);
                if (info.hbmMask) DeleteObject(info.hbmMask);
            }
            if (type == IMAGE_ICON)
                DestroyIcon(icon);
            else
                DestroyCursor(static_cast<HCURSOR>(image));
        }
    }

    // The canvas has to leave the DC before it can be deleted.
    SelectObject(target, oldCanvas);
    DeleteObject(canvas);
    DeleteDC(target);
    ReleaseDC(nullptr, screen);
    return 0;
}
