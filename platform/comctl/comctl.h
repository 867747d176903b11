// What the common controls share: notifications to the parent, the font
// and row metrics, and painting helpers in system colours.
#pragma once

#include <string>

#include "commctrl.h"
#include "internal/control.h"
#include "wingdi.h"

namespace platform::comctl {

// Fills the header (this control, its id, the code) and sends WM_NOTIFY to
// the parent; the parent's answer.
LRESULT sendNotify(HWND control, UINT code, NMHDR& header);
// A notification that is only an NMHDR.
LRESULT sendNotify(HWND control, UINT code);

// The control's font, or the GUI font when none was set.
HFONT fontOf(const control::Control& control);

// Width and height of text in a font.
SIZE textExtent(HFONT font, const std::string& text);

// A colour chosen by the caller, or the system colour when it is CLR_DEFAULT/CLR_NONE.
COLORREF colorOr(COLORREF chosen, int systemColor);

// BeginPaint with the control's font selected and transparent text; the
// client rectangle is filled with the background colour.
class PaintScope {
public:
    PaintScope(const control::Control& control, COLORREF background);
    ~PaintScope();
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

    HDC dc() const { return m_dc; }
    const RECT& client() const { return m_client; }
    void fill(const RECT& rect, COLORREF color) const;
    void frame(const RECT& rect, COLORREF color) const;
    void line(int x1, int y1, int x2, int y2, COLORREF color, int penStyle = PS_SOLID) const;
    void text(const RECT& rect, const std::string& text, COLORREF color, UINT format) const;

private:
    HWND m_hwnd;
    PAINTSTRUCT m_paint{};
    HDC m_dc;
    HGDIOBJ m_oldFont;
    RECT m_client{};
};

// Copies text into a caller's buffer of size characters (NUL included,
// truncating); returns the length copied.
int copyText(const std::string& text, LPSTR buffer, int size);

// Text from a caller's structure: empty for a null pointer or LPSTR_TEXTCALLBACK.
std::string textFrom(LPCSTR text);

}  // namespace platform::comctl
