// The progress bar ("msctls_progress32"): a range, a position and a step,
// painted as a filled share of the client area.
#include <algorithm>

#include "comctl/comctl.h"

namespace platform::comctl {
namespace {

// Keeps a range, a position and a step, and paints the filled share from them. Absolute, relative
// and stepped moves all pass through setPosition, which clamps to the range and repaints only on a
// change. A new range clamps the position again, so it stays between the bounds even when they
// arrive in reverse order. Setters answer with the value they replaced.
class ProgressBar : public control::Control {
public:
    using Control::Control;

    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case PBM_SETRANGE: return setRange(LOWORD(lParam), HIWORD(lParam));
        case PBM_SETRANGE32: return setRange(static_cast<int>(wParam), static_cast<int>(lParam));
        case PBM_GETRANGE: {
            // The structure is optional; without it the caller still gets one bound as the result.
            if (auto* range = reinterpret_cast<PBRANGE*>(lParam)) *range = PBRANGE{m_low, m_high};
            return wParam ? m_low : m_high;
        }
        case PBM_SETPOS: return setPosition(static_cast<int>(wParam));
        case PBM_DELTAPOS: return setPosition(m_position + static_cast<int>(wParam));
        case PBM_SETSTEP: {
            const int old = m_step;
            m_step = static_cast<int>(wParam);
            return old;
        }
        case PBM_STEPIT: {
            // Stepping past the end wraps to the start, as Win32 does.
            int next = m_position + m_step;
            // The overshoot carries over: in a range of 0 to 100, 95 plus a step of 10 becomes 5,
            // and 5 with a step of -10 becomes 95.
            if (next > m_high) next = m_low + (next - m_high);
            else if (next < m_low) next = m_high - (m_low - next);
            return setPosition(next);
        }
        case PBM_GETPOS: return m_position;
        case PBM_SETBARCOLOR: return swapColor(m_barColor, lParam);
        case PBM_SETBKCOLOR: return swapColor(m_backColor, lParam);
        case WM_ERASEBKGND: return 1;
        case WM_PAINT: paint(); return 0;
        default: return Control::handle(message, wParam, lParam);
        }
    }

private:
    // PBM_SETRANGE answers the old range packed in two words.
    LRESULT setRange(int low, int high) {
        // Must be taken before the bounds change. Each bound keeps only its low 16 bits, so 70000
        // reads back as 4464.
        const LRESULT old = MAKELRESULT(m_low, m_high);
        m_low = low;
        m_high = high;
        // std::clamp needs its bounds in order, hence the min and max.
        m_position = std::clamp(m_position, std::min(m_low, m_high), std::max(m_low, m_high));
        invalidate();
        return old;
    }

    LRESULT setPosition(int position) {
        const int old = m_position;
        m_position = std::clamp(position, std::min(m_low, m_high), std::max(m_low, m_high));
        if (m_position != old) invalidate();
        return old;
    }

    LRESULT swapColor(COLORREF& color, LPARAM value) {
        const COLORREF old = color;
        color = static_cast<COLORREF>(value);
        invalidate();
        return static_cast<LRESULT>(old);
    }

    void paint() {
        PaintScope scope(*this, colorOr(m_backColor, COLOR_BTNFACE));
        RECT bar = scope.client();
        const int span = m_high - m_low;
        // An empty or reversed range shows only the background, and the division below never meets
        // zero.
        if (span <= 0) return;
        const bool vertical = (style() & PBS_VERTICAL) != 0;
        const long length = vertical ? bar.bottom - bar.top : bar.right - bar.left;
        // Multiplying first keeps the fraction: 200 pixels at 30 of 100 give 60, where dividing
        // first would give 0.
        const long filled = length * (m_position - m_low) / span;
        // A vertical bar grows upwards from the bottom edge.
        if (vertical) bar.top = bar.bottom - filled;
        else bar.right = bar.left + filled;
        scope.fill(bar, colorOr(m_barColor, COLOR_HIGHLIGHT));
    }

    int m_low = 0;
    int m_high = 100;
    int m_position = 0;
    int m_step = 10;
    // CLR_DEFAULT stands for no colour set; paint then falls back to a system colour.
    COLORREF m_barColor = CLR_DEFAULT;
    COLORREF m_backColor = CLR_DEFAULT;
};

// The initialiser registers the window class during static initialisation, before any window can
// name it.
const ATOM kProgressClass = control::registerControlClass<ProgressBar>(PROGRESS_CLASS);

}  // namespace
}  // namespace platform::comctl
