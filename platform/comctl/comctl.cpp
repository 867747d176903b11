// Helpers shared by the common controls.
#include "comctl/comctl.h"

#include <algorithm>
#include <cstring>

namespace platform::comctl {

// Gives the controls their shared route to the parent and the GDI work they would otherwise
// repeat. Notifications are sent synchronously, so the parent's handler has finished, and may have
// changed the control, by the time the answer returns; without a parent the answer is 0.
// PaintScope brackets one WM_PAINT: its constructor begins painting and its destructor ends it, so
// its drawing methods are valid only in between.
LRESULT sendNotify(HWND control, UINT code, NMHDR& header) {
    header.hwndFrom = control;
    header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
    header.code = code;
    HWND parent = GetParent(control);
    if (!parent) return 0;
    return SendMessage(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

LRESULT sendNotify(HWND control, UINT code) {
    NMHDR header{};
    return sendNotify(control, code, header);
}

HFONT fontOf(const control::Control& control) {
    return control.font() ? control.font() : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

SIZE textExtent(HFONT font, const std::string& text) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    // Empty text measures zero high, so the font's line height stands in and an empty row or label
    // keeps its height.
    if (text.empty()) {
        TEXTMETRIC metrics{};
        GetTextMetrics(dc, &metrics);
        size.cy = metrics.tmHeight;
    }
    // The font must be out of the DC before the DC goes; it belongs to the caller and is not
    // deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    return size;
}

COLORREF colorOr(COLORREF chosen, int systemColor) {
    return (chosen == CLR_DEFAULT || chosen == CLR_NONE) ? GetSysColor(systemColor) : chosen;
}

PaintScope::PaintScope(const control::Control& control, COLORREF background) : m_hwnd(control.hwnd()) {
    m_dc = BeginPaint(m_hwnd, &m_paint);
    m_oldFont = SelectObject(m_dc, fontOf(control));
    SetBkMode(m_dc, TRANSPARENT);
    GetClientRect(m_hwnd, &m_client);
    fill(m_client, background);
}

PaintScope::~PaintScope() {
    // Restores the DC's own font while the DC is still valid, which it no longer is after
    // EndPaint.
    SelectObject(m_dc, m_oldFont);
    EndPaint(m_hwnd, &m_paint);
}

void PaintScope::fill(const RECT& rect, COLORREF color) const {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(m_dc, &rect, brush);
    DeleteObject(brush);
}

void PaintScope::frame(const RECT& rect, COLORREF color) const {
    HBRUSH brush = CreateSolidBrush(color);
    FrameRect(m_dc, &rect, brush);
    DeleteObject(brush);
}

void PaintScope::line(int x1, int y1, int x2, int y2, COLORREF color, int penStyle) const {
    HPEN pen = CreatePen(penStyle, 1, color);
    HGDIOBJ old = SelectObject(m_dc, pen);
    MoveToEx(m_dc, x1, y1, nullptr);
    // LineTo leaves out its end point: a line from x 0 to x 10 covers pixels 0 to 9.
    LineTo(m_dc, x2, y2);
    SelectObject(m_dc, old);
    DeleteObject(pen);
}

void PaintScope::text(const RECT& rect, const std::string& text, COLORREF color, UINT format) const {
    SetTextColor(m_dc, color);
    RECT r = rect;
    // DT_NOPREFIX draws an ampersand as itself instead of underlining the next letter.
    DrawText(m_dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_NOPREFIX);
}

int copyText(const std::string& text, LPSTR buffer, int size) {
    if (!buffer || buffer == LPSTR_TEXTCALLBACK || size <= 0) return 0;
    // One place is kept for the NUL: "report" into a buffer of 4 gives "rep" and returns 3.
    const int length = std::min(static_cast<int>(text.size()), size - 1);
    std::memcpy(buffer, text.data(), static_cast<size_t>(length));
    buffer[length] = '\0';
    return length;
}

std::string textFrom(LPCSTR text) {
    return (text && text != LPSTR_TEXTCALLBACK) ? std::string(text) : std::string();
}

}  // namespace platform::comctl
