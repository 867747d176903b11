// DefWindowProc's WM_NCPAINT: the frame, the client edge and the caption bar
// (title in the system font, close box) in the system colours.
#include "internal/gdi_paint.h"
#include "wingdi.h"
#include "winuser.h"

namespace {

// Paints the parts of a window outside its client area with system colours. paintNonClient
// measures the window and its client area, fills the strips between them, then draws the outlines
// and hands the title bar to paintCaption, which adds the close box and the text. The order
// matters, because each step paints over the one before. All coordinates are relative to the
// window's top-left corner.
void fill(HDC dc, const RECT& area, int colourIndex) { FillRect(dc, &area, GetSysColorBrush(colourIndex)); }

// One-pixel outline of the rectangle, in a system colour.
void outline(HDC dc, const RECT& area, int colourIndex) {
    // The right and bottom of a RECT are exclusive, so the last column is right - 1.
    const RECT sides[] = {{area.left, area.top, area.right, area.top + 1},
                          {area.left, area.bottom - 1, area.right, area.bottom},
                          {area.left, area.top, area.left + 1, area.bottom},
                          {area.right - 1, area.top, area.right, area.bottom}};
    for (const RECT& side : sides) fill(dc, side, colourIndex);
}

void paintCloseBox(HDC dc, const RECT& box) {
    fill(dc, box, COLOR_BTNFACE);
    outline(dc, box, COLOR_BTNSHADOW);
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT));
    HGDIOBJ previous = SelectObject(dc, pen);
    const int inset = (box.bottom - box.top) / 4;
    MoveToEx(dc, box.left + inset, box.top + inset, nullptr);
    LineTo(dc, box.right - inset, box.bottom - inset);
    // LineTo leaves out its end point, so this stroke is shifted by one to mirror the first. In a
    // 14-pixel box the inset is 3: the first stroke covers columns 3 to 10, this one 10 down to 3.
    MoveToEx(dc, box.right - inset - 1, box.top + inset, nullptr);
    LineTo(dc, box.left + inset - 1, box.bottom - inset);
    SelectObject(dc, previous);
    DeleteObject(pen);
}

void paintCaption(HWND hwnd, HDC dc, RECT bar, DWORD style, bool active) {
    fill(dc, bar, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    const int height = bar.bottom - bar.top;
    if (style & WS_SYSMENU) {
        // The box is a square with a 2-pixel margin: in a bar 18 high ending at 200 it spans 184
        // to 198. The bar then shrinks by its height, so the title can't run under the box.
        paintCloseBox(dc, RECT{bar.right - height + 2, bar.top + 2, bar.right - 2, bar.bottom - 2});
        bar.right -= height;
    }
    char title[256];
    if (GetWindowText(hwnd, title, sizeof title) <= 0) return;
    HGDIOBJ previousFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    SetBkMode(dc, TRANSPARENT);
    bar.left += 3;
    DrawText(dc, title, -1, &bar, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
    SelectObject(dc, previousFont);
}

}  // namespace

namespace platform::gdi {

void paintNonClient(HWND hwnd, bool active) {
    const auto style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLong(hwnd, GWL_EXSTYLE));
    RECT window{}, client{};
    GetWindowRect(hwnd, &window);
    GetClientRect(hwnd, &client);
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&client), 2);
    const RECT whole{0, 0, window.right - window.left, window.bottom - window.top};
    const RECT inner{client.left - window.left, client.top - window.top, client.right - window.left,
                     client.bottom - window.top};
    if (EqualRect(&whole, &inner)) return;
    // The frame's width: what the window manager reserves at the left, minus the client edge.
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle & ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
    // Adjusting an empty rectangle moves its left side outwards, so a left of -3 means a frame 3
    // pixels wide.
    const int edge = -frame.left;
    HDC dc = GetWindowDC(hwnd);
    if (!dc) return;
    const RECT sides[] = {{0, 0, whole.right, inner.top},
                          {0, inner.bottom, whole.right, whole.bottom},
                          {0, inner.top, inner.left, inner.bottom},
                          {inner.right, inner.top, whole.right, inner.bottom}};
    for (const RECT& side : sides) fill(dc, side, COLOR_BTNFACE);
    if (edge > 0) outline(dc, whole, COLOR_WINDOWFRAME);
    if (exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE))
        outline(dc, RECT{inner.left - 1, inner.top - 1, inner.right + 1, inner.bottom + 1}, COLOR_BTNSHADOW);
    // WS_CAPTION consists of two bits, one of them WS_BORDER, so the whole mask is compared;
    // otherwise a window with just a border would get a title bar.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        const int caption = GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
        paintCaption(hwnd, dc, RECT{edge, edge, whole.right - edge, edge + caption}, style, active);
    }
    ReleaseDC(hwnd, dc);
}

}  // namespace platform::gdi
