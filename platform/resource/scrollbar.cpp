// The "ScrollBar" class (SBM_* messages, mouse and keys reported to the
// parent as WM_HSCROLL/WM_VSCROLL) and the scroll functions, which reach a
// scroll bar control for SB_CTL and keep a window's own bars otherwise.
#include <map>
#include <mutex>

#include "internal/control.h"
#include "internal/window_paint.h"
#include "internal/window_scroll.h"
#include "resource/controls.h"

namespace platform::control {
namespace {

// Keeps the position within the range less the page, as Win32 does.
void clampInfo(SCROLLINFO& info) {
    // An inverted range collapses to the single value nMin, which keeps the span below from going
    // negative.
    if (info.nMax < info.nMin) info.nMax = info.nMin;
    UINT span = static_cast<UINT>(info.nMax - info.nMin + 1);
    if (info.nPage > span) info.nPage = span;
    // The last position is the one where the page still ends at nMax. A range of 0 to 100 with a
    // page of 10 gives 100 - 9 = 91, while a page of 0 or 1 leaves 100.
    int highest = info.nMax - std::max(static_cast<int>(info.nPage) - 1, 0);
    info.nPos = std::max(info.nMin, std::min(info.nPos, highest));
    info.nTrackPos = std::max(info.nMin, std::min(info.nTrackPos, highest));
}

// What a press at along (pixels from the bar's start) asks: an arrow, a page
// either side of the thumb, or SB_THUMBTRACK on the thumb itself.
int codeAt(const ScrollGeometry& g, int along) {
    // The arrows are tested first and win over the thumb. With arrow 16, length 100, thumbStart 30
    // and thumbLength 20, pixels up to 15 are line up, 16 to 29 page up, 30 to 49 the thumb, 50 to
    // 83 page down and the rest line down. Horizontal bars use the same codes, as SB_LINELEFT and
    // its kin share these values.
    if (along < g.arrow) return SB_LINEUP;
    if (along >= g.length - g.arrow) return SB_LINEDOWN;
    if (along < g.thumbStart) return SB_PAGEUP;
    if (along >= g.thumbStart + g.thumbLength) return SB_PAGEDOWN;
    return SB_THUMBTRACK;
}

// Applies the fields set in change; returns the new position.
int applyInfo(SCROLLINFO& info, const SCROLLINFO& change) {
    if (change.fMask & SIF_RANGE) {
        info.nMin = change.nMin;
        info.nMax = change.nMax;
    }
    if (change.fMask & SIF_PAGE) info.nPage = change.nPage;
    if (change.fMask & SIF_POS) info.nPos = change.nPos;
    // Clamping waits until all fields are in, so a new position is judged by the new range and
    // page and not by the old ones.
    clampInfo(info);
    return info.nPos;
}

// The mask is read from out, so the caller must set fMask beforehand. Fields not asked for keep
// their contents.
void copyInfo(const SCROLLINFO& info, SCROLLINFO& out) {
    if (out.fMask & SIF_RANGE) {
        out.nMin = info.nMin;
        out.nMax = info.nMax;
    }
    if (out.fMask & SIF_PAGE) out.nPage = info.nPage;
    if (out.fMask & SIF_POS) out.nPos = info.nPos;
    if (out.fMask & SIF_TRACKPOS) out.nTrackPos = info.nTrackPos;
}

// The control only reports what the user asks for. Mouse and keys never change nPos; the parent
// answers a report by setting the new position through an SBM_ message.
class ScrollBar : public Control {
public:
    using Control::Control;

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case SBM_SETPOS: {
            int old = m_info.nPos;
            m_info.nPos = static_cast<int>(wParam);
            clampInfo(m_info);
            if (lParam) invalidate();
            return old;
        }
        case SBM_GETPOS: return m_info.nPos;
        case SBM_SETRANGE:
        case SBM_SETRANGEREDRAW: {
            int old = m_info.nPos;
            m_info.nMin = static_cast<int>(wParam);
            m_info.nMax = static_cast<int>(lParam);
            clampInfo(m_info);
            if (message == SBM_SETRANGEREDRAW) invalidate();
            return old;
        }
        case SBM_GETRANGE:
            if (wParam) *reinterpret_cast<int*>(wParam) = m_info.nMin;
            if (lParam) *reinterpret_cast<int*>(lParam) = m_info.nMax;
            return 0;
        case SBM_SETSCROLLINFO: {
            int position = applyInfo(m_info, *reinterpret_cast<const SCROLLINFO*>(lParam));
            if (wParam) invalidate();
            return position;
        }
        case SBM_GETSCROLLINFO:
            copyInfo(m_info, *reinterpret_cast<SCROLLINFO*>(lParam));
            return TRUE;
        // Asks the dialog manager to pass the arrow keys on to the control instead of moving the
        // focus with them.
        case WM_GETDLGCODE: return DLGC_WANTARROWS;
        case WM_LBUTTONDOWN: {
            SetFocus(m_hwnd);
            // The casts to SHORT keep the sign of the coordinates, which can be negative in a
            // window's client area.
            POINT at{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
            ScrollGeometry g = scrollGeometry(*this, m_info);
            int along = vertical() ? at.y : at.x;
            int code = codeAt(g, along);
            if (code == SB_THUMBTRACK) {
                m_dragging = true;
                // Remembers where on the thumb it was gripped, so that the thumb does not jump its
                // start to the mouse on the first move.
                m_dragOffset = along - g.thumbStart;
                // Capture keeps the moves and the release coming when the mouse leaves the narrow
                // bar during a drag.
                SetCapture(m_hwnd);
                return 0;
            }
            report(code);
            report(SB_ENDSCROLL);
            return 0;
        }
        case WM_MOUSEMOVE:
            if (m_dragging) {
                // The position is stored before the report, because the message carries only 16
                // bits of it. A parent with a larger range can ask for nTrackPos in full while
                // handling the message.
                m_info.nTrackPos = positionAt(vertical() ? static_cast<SHORT>(HIWORD(lParam)) : static_cast<SHORT>(LOWORD(lParam)));
                report(SB_THUMBTRACK, m_info.nTrackPos);
            }
            return 0;
        case WM_LBUTTONUP:
            if (m_dragging) {
                m_dragging = false;
                ReleaseCapture();
                report(SB_THUMBPOSITION, m_info.nTrackPos);
                report(SB_ENDSCROLL);
            }
            return 0;
        case WM_KEYDOWN: {
            int code = -1;
            switch (wParam) {
            case VK_UP:
            case VK_LEFT: code = SB_LINEUP; break;
            case VK_DOWN:
            case VK_RIGHT: code = SB_LINEDOWN; break;
            case VK_PRIOR: code = SB_PAGEUP; break;
            case VK_NEXT: code = SB_PAGEDOWN; break;
            case VK_HOME: code = SB_TOP; break;
            case VK_END: code = SB_BOTTOM; break;
            default: return 0;
            }
            report(code);
            report(SB_ENDSCROLL);
            return 0;
        }
        case WM_PAINT:
            paintScrollBar(*this, m_info);
            return 0;
        // Claims the background as erased, which leaves all drawing to WM_PAINT.
        case WM_ERASEBKGND: return 1;
        default: break;
        }
        return Control::handle(message, wParam, lParam);
    }

private:
    bool vertical() const { return (style() & SBS_VERT) != 0; }

    int positionAt(int along) const {
        ScrollGeometry g = scrollGeometry(*this, m_info);
        int track = g.length - 2 * g.arrow - g.thumbLength;
        int highest = m_info.nMax - std::max(static_cast<int>(m_info.nPage) - 1, 0);
        // A track without room or a range with one position has nothing to choose from, and
        // returning here also avoids a division by zero.
        if (track <= 0 || highest <= m_info.nMin) return m_info.nMin;
        int offset = std::max(0, std::min(along - m_dragOffset - g.arrow, track));
        // Scales the pixel offset to the range, rounding to the nearest position by adding half
        // the track. With a track of 80, a range of 0 to 100, no page and an offset of 27, this is
        // (2700 + 40) / 80 = 34. The product is formed in 64 bits because a large range would
        // overflow an int.
        return m_info.nMin + static_cast<int>((static_cast<long long>(offset) * (highest - m_info.nMin) + track / 2) / track);
    }

    void report(int code, int position = 0) const {
        HWND parent = GetParent(m_hwnd);
        if (!parent) return;
        // The control's handle in lParam tells the parent which bar is speaking; a window's own
        // bars send 0 there.
        SendMessage(parent, vertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, position),
                    reinterpret_cast<LPARAM>(m_hwnd));
    }

    SCROLLINFO m_info{sizeof(SCROLLINFO), 0, 0, 100, 0, 0, 0};
    bool m_dragging = false;
    int m_dragOffset = 0;
};

// The class is registered as a side effect of initialising this constant.
const ATOM kScrollBarClass = registerControlClass<ScrollBar>("ScrollBar");

// A window's own horizontal and vertical bars, by window and bar.
struct WindowBars {
    std::mutex mutex;
    std::map<std::pair<HWND, int>, SCROLLINFO> bars;
};

WindowBars& windowBars() {
    // Allocated on first use and never deleted, so the bars stay usable while other static objects
    // are being destroyed.
    static WindowBars* bars = new WindowBars;
    return *bars;
}

constexpr SCROLLINFO kEveryField{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};

// The strip a window's own bar takes beside its client area, in window coordinates.
RECT barStrip(HWND hwnd, int bar) {
    // The client rectangle starts at 0,0 and is moved by the client origin, because the strips are
    // painted through a window DC. Each strip spans only the client's own height or width, so the
    // corner between two bars belongs to neither.
    const POINT origin = platform::window::clientOrigin(hwnd);
    RECT client;
    GetClientRect(hwnd, &client);
    OffsetRect(&client, origin.x, origin.y);
    if (bar == SB_VERT) return RECT{client.right, client.top, client.right + GetSystemMetrics(SM_CXVSCROLL), client.bottom};
    return RECT{client.left, client.bottom, client.right, client.bottom + GetSystemMetrics(SM_CYHSCROLL)};
}

DWORD barStyle(int bar) { return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL; }

}  // namespace

void paintWindowScrollBars(HWND hwnd) {
    const auto style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    if (!(style & WS_VISIBLE) || !(style & (WS_VSCROLL | WS_HSCROLL))) return;
    HDC dc = GetWindowDC(hwnd);
    for (int bar : {SB_VERT, SB_HORZ}) {
        if (!(style & barStyle(bar))) continue;
        // The copy carries SIF_ALL in its mask; without it GetScrollInfo would fill in nothing.
        SCROLLINFO info = kEveryField;
        GetScrollInfo(hwnd, bar, &info);
        const RECT strip = barStrip(hwnd, bar);
        FillRect(dc, &strip, GetSysColorBrush(COLOR_SCROLLBAR));
        drawScrollBar(dc, strip, bar == SB_VERT, info);
    }
    ReleaseDC(hwnd, dc);
}

void clickWindowScrollBar(HWND hwnd, int bar, POINT screen) {
    if (!(GetWindowLong(hwnd, GWL_STYLE) & barStyle(bar))) return;
    SCROLLINFO info = kEveryField;
    GetScrollInfo(hwnd, bar, &info);
    RECT window;
    GetWindowRect(hwnd, &window);
    const RECT strip = barStrip(hwnd, bar);
    const bool vertical = bar == SB_VERT;
    // Turns the screen point into pixels from the start of the strip: a y of 150 in a window at
    // 100 whose strip starts at 20 gives 30.
    const int along = vertical ? screen.y - window.top - strip.top : screen.x - window.left - strip.left;
    const UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
    const int code = codeAt(scrollGeometry(strip, vertical, info), along);
    if (code == SB_THUMBTRACK) {
        // A press on the thumb starts no drag here. It reports the current position as both
        // tracked and final, so the window stays where it is.
        SendMessage(hwnd, message, MAKEWPARAM(SB_THUMBTRACK, info.nPos), 0);
        SendMessage(hwnd, message, MAKEWPARAM(SB_THUMBPOSITION, info.nPos), 0);
    } else {
        SendMessage(hwnd, message, MAKEWPARAM(code, 0), 0);
    }
    SendMessage(hwnd, message, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
}

void syncVerticalBar(const Control& control, int count, int page, int top) {
    if (!(control.style() & WS_VSCROLL)) return;
    // Rows are numbered from 0, so 50 rows give a range of 0 to 49, and with a page of 10 the last
    // top row is 40. An empty list gives 0 to 0.
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(count - 1, 0), static_cast<UINT>(page), top, 0};
    SetScrollInfo(control.hwnd(), SB_VERT, &info, TRUE);
}

// The result is not clamped: line up from row 0 gives -1, and SB_BOTTOM gives count, one past the
// last row. The caller has to bring it into range. SB_ENDSCROLL falls to the default and keeps
// top.
int scrolledRow(WPARAM wParam, int top, int page, int count) {
    switch (LOWORD(wParam)) {
    case SB_LINEUP: return top - 1;
    case SB_LINEDOWN: return top + 1;
    case SB_PAGEUP: return top - page;
    case SB_PAGEDOWN: return top + page;
    case SB_TOP: return 0;
    case SB_BOTTOM: return count;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return HIWORD(wParam);
    default: return top;
    }
}

}  // namespace platform::control

using namespace platform::control;

int WINAPI SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
    if (!info || !IsWindow(hwnd)) return 0;
    if (bar == SB_CTL) return static_cast<int>(SendMessage(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
    int position;
    {
        WindowBars& w = windowBars();
        std::lock_guard lock(w.mutex);
        // A bar first seen here starts from the same 0 to 100 range that GetScrollInfo reports for
        // an unknown bar, so setting only some fields leaves the others at those defaults.
        auto [it, added] = w.bars.try_emplace({hwnd, bar}, SCROLLINFO{sizeof(SCROLLINFO), 0, 0, 100, 0, 0, 0});
        position = applyInfo(it->second, *info);
    }
    // Painting must come after the lock is released: it calls GetScrollInfo, which takes the same
    // mutex, and a std::mutex cannot be locked twice by one thread.
    if (redraw) paintWindowScrollBars(hwnd);
    return position;
}

BOOL WINAPI GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
    if (!info || !IsWindow(hwnd)) return FALSE;
    if (bar == SB_CTL) return static_cast<BOOL>(SendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
    WindowBars& w = windowBars();
    std::lock_guard lock(w.mutex);
    auto it = w.bars.find({hwnd, bar});
    copyInfo(it != w.bars.end() ? it->second : SCROLLINFO{sizeof(SCROLLINFO), 0, 0, 100, 0, 0, 0}, *info);
    return TRUE;
}

int WINAPI SetScrollPos(HWND hwnd, int bar, int position, BOOL redraw) {
    // The old position is read first, since SetScrollInfo returns the new one.
    int old = GetScrollPos(hwnd, bar);
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, position, 0};
    SetScrollInfo(hwnd, bar, &info, redraw);
    return old;
}

int WINAPI GetScrollPos(HWND hwnd, int bar) {
    SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, 0, 0};
    return GetScrollInfo(hwnd, bar, &info) ? info.nPos : 0;
}

BOOL WINAPI SetScrollRange(HWND hwnd, int bar, int minimum, int maximum, BOOL redraw) {
    SCROLLINFO info{sizeof info, SIF_RANGE, minimum, maximum, 0, 0, 0};
    SetScrollInfo(hwnd, bar, &info, redraw);
    // SetScrollInfo returns a position, and 0 can be a valid one, so success is judged by the
    // window instead.
    return IsWindow(hwnd);
}

BOOL WINAPI GetScrollRange(HWND hwnd, int bar, LPINT minimum, LPINT maximum) {
    SCROLLINFO info{sizeof info, SIF_RANGE, 0, 0, 0, 0, 0};
    BOOL ok = GetScrollInfo(hwnd, bar, &info);
    // If the query fails, both limits are still written, as the zeros set above.
    if (minimum) *minimum = info.nMin;
    if (maximum) *maximum = info.nMax;
    return ok;
}
