// The cursor: the standard ones as the X cursor font's, the program's own
// bitmaps as two-colour pixmap cursors, shown over every window.
#include <X11/cursorfont.h>

#include <vector>

#include "desktop/x11.h"
#include "testapi/gdi.h"
#include "winuser.h"

namespace platform::desktop {
namespace {

// Keeps the X cursor over the program's windows in step with the one the program has set.
// mirrorCursor, called from beforeSleep under the GDI lock and m_mutex, compares the current
// handle with the last one sent and on a change defines the new cursor on the mirrored windows.
// cursorFor makes an X cursor once per handle and caches it: a program's own bitmaps become a
// two-colour cursor with a mask, while standard ids and bitmaps it can't use fall back to a font
// shape.
unsigned fontShapeOf(int standardId) {
    switch (standardId) {
    case 32513: return XC_xterm;                // IDC_IBEAM
    case 32514: return XC_watch;                // IDC_WAIT
    case 32515: return XC_crosshair;            // IDC_CROSS
    case 32516: return XC_sb_up_arrow;          // IDC_UPARROW
    case 32642: return XC_bottom_right_corner;  // IDC_SIZENWSE
    case 32643: return XC_bottom_left_corner;   // IDC_SIZENESW
    case 32644: return XC_sb_h_double_arrow;    // IDC_SIZEWE
    case 32645: return XC_sb_v_double_arrow;    // IDC_SIZENS
    case 32646: return XC_fleur;                // IDC_SIZEALL
    case 32648: return XC_X_cursor;             // IDC_NO
    case 32649: return XC_hand2;                // IDC_HAND
    case 32650: return XC_watch;                // IDC_APPSTARTING
    case 32651: return XC_question_arrow;       // IDC_HELP
    default: return XC_left_ptr;                // IDC_ARROW and the rest
    }
}

// A bitmap's pixels, top-down 0x00RRGGBB.
std::vector<uint32_t> pixelsOf(HBITMAP bitmap, int width, int height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    BITMAPINFO info = topDown32(width, height);
    HDC dc = CreateCompatibleDC(nullptr);
    GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    DeleteDC(dc);
    return pixels;
}

}  // namespace

void Desktop::mirrorCursor() {
    const HCURSOR current = GetCursor();
    // This runs before a thread sleeps, so an unchanged cursor must cost no requests.
    if (current == m_cursorSent) return;
    m_cursorSent = current;
    const Cursor cursor = cursorFor(current);
    for (auto& [hwnd, x] : m_windows) XDefineCursor(m_display, x->xid, cursor);
}

Cursor Desktop::cursorFor(HCURSOR handle) {
    auto found = m_cursors.find(handle);
    if (found != m_cursors.end()) return found->second;
    Cursor made = 0;
    ICONINFO info{};
    const int standardId = testapi::currentCursorId();
    if (handle && standardId == 0 && GetIconInfo(handle, &info)) {
        BITMAP maskInfo{};
        GetObject(info.hbmMask, sizeof maskInfo, &maskInfo);
        // Without a colour bitmap, the mask is two halves stacked on each other, so a 32x64 mask
        // describes a 32x32 cursor.
        const int width = maskInfo.bmWidth, height = info.hbmColor ? maskInfo.bmHeight : maskInfo.bmHeight / 2;
        if (width > 0 && height > 0 && width <= 256 && height <= 256) {
            const std::vector<uint32_t> mask = pixelsOf(info.hbmMask, width, height);
            const std::vector<uint32_t> color =
                info.hbmColor ? pixelsOf(info.hbmColor, width, height) : std::vector<uint32_t>(mask.size(), 0);
            // Rows are padded to whole bytes: a width of 33 takes 5.
            const int stride = (width + 7) / 8;
            std::vector<char> source(static_cast<size_t>(stride) * height), shown(source.size());
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const size_t i = static_cast<size_t>(y) * width + x;
                    const uint32_t c = color[i];
                    // The weights add up to 1000, which keeps the result within 0 to 255. Pure red
                    // gives 76 and counts as dark, pure green gives 149 and counts as light.
                    const int luminance = (((c >> 16) & 0xFF) * 299 + ((c >> 8) & 0xFF) * 587 + (c & 0xFF) * 114) / 1000;
                    // The leftmost pixel is the lowest bit, as X bitmap data has it: x = 10 lands
                    // in byte 1, bit 2.
                    const char bit = static_cast<char>(1 << (x % 8));
                    // The meaning flips here: a zero in the Win32 mask is opaque, while X shows
                    // the pixels whose mask bit is set.
                    if (mask[i] == 0) shown[static_cast<size_t>(y) * stride + x / 8] |= bit;
                    if (luminance < 128) source[static_cast<size_t>(y) * stride + x / 8] |= bit;
                }
            Pixmap sourceMap = XCreateBitmapFromData(m_display, m_root, source.data(), static_cast<unsigned>(width),
                                                     static_cast<unsigned>(height));
            Pixmap maskMap = XCreateBitmapFromData(m_display, m_root, shown.data(), static_cast<unsigned>(width),
                                                   static_cast<unsigned>(height));
            XColor black{}, white{};
            white.red = white.green = white.blue = 0xFFFF;
            // X rejects a hotspot outside the pixmap, so it is clamped: 40 in a cursor 32 wide
            // becomes 31. Set source bits take the first colour, black.
            made = XCreatePixmapCursor(m_display, sourceMap, maskMap, &black, &white,
                                       static_cast<unsigned>(std::min<DWORD>(info.xHotspot, width - 1)),
                                       static_cast<unsigned>(std::min<DWORD>(info.yHotspot, height - 1)));
            XFreePixmap(m_display, sourceMap);
            XFreePixmap(m_display, maskMap);
        }
        // GetIconInfo hands out bitmaps that the caller owns, so they are deleted even when the
        // size was refused.
        DeleteObject(info.hbmMask);
        if (info.hbmColor) DeleteObject(info.hbmColor);
    }
    if (!made) made = XCreateFontCursor(m_display, fontShapeOf(standardId));
    m_cursors.emplace(handle, made);
    return made;
}

}  // namespace platform::desktop
