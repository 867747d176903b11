// The shared part of every control: notifications, fonts, text and system
// class registration.
#include "internal/control.h"

#include <mutex>
#include <vector>

namespace platform::control {

// Font messages are answered from m_font; whatever handleFont declines goes on to DefWindowProc.
LRESULT Control::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (handleFont(message, wParam, lParam, result)) {
        return result;
    }
    return DefWindowProc(m_hwnd, message, wParam, lParam);
}

DWORD Control::style() const {
    return static_cast<DWORD>(GetWindowLongPtr(m_hwnd, GWL_STYLE));
}

int Control::id() const {
    return GetDlgCtrlID(m_hwnd);
}

// Follows the WM_COMMAND convention: id in the low word, code in the high word, window handle in
// lParam. SendMessage waits, so the parent has already reacted when this returns.
void Control::notifyParent(UINT code) const {
    HWND parent = GetParent(m_hwnd);
    if (parent) {
        SendMessage(parent, WM_COMMAND, MAKEWPARAM(id(), code), reinterpret_cast<LPARAM>(m_hwnd));
    }
}

// Asks DefWindowProc directly, so the control's own message handling is bypassed. The buffer has
// one extra byte for the terminator, which the resize drops: "OK" needs three bytes and ends as
// two.
std::string Control::windowText() const {
    std::string text(static_cast<size_t>(DefWindowProc(m_hwnd, WM_GETTEXTLENGTH, 0, 0)) + 1, '\0');
    LRESULT length = DefWindowProc(m_hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    return text;
}

void Control::invalidate() const {
    InvalidateRect(m_hwnd, nullptr, TRUE);
}

bool Control::handleFont(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    if (message == WM_SETFONT) {
        // Only the handle is kept; nothing here copies or deletes the font.
        m_font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam)) {
            invalidate();
        }
        result = 0;
        return true;
    }
    if (message == WM_GETFONT) {
        result = reinterpret_cast<LRESULT>(m_font);
        return true;
    }
    return false;
}

namespace {

struct SystemClasses {
    std::mutex mutex;
    std::vector<WNDCLASSEX> classes;
};

SystemClasses& systemClasses() {
    // Allocated once and never deleted, so the list stays usable while other statics are
    // destroyed.
    static auto* classes = new SystemClasses;
    return *classes;
}

}  // namespace

// The stored copy is shallow: the class name and other pointers in windowClass must outlive this
// call, since registerSystemClasses reads them again.
ATOM registerSystemClass(const WNDCLASSEX& windowClass) {
    {
        SystemClasses& s = systemClasses();
        std::lock_guard lock(s.mutex);
        s.classes.push_back(windowClass);
    }
    return RegisterClassEx(&windowClass);
}

void registerSystemClasses() {
    std::vector<WNDCLASSEX> classes;
    {
        SystemClasses& s = systemClasses();
        std::lock_guard lock(s.mutex);
        // Copying the list lets the lock go before any class is registered.
        classes = s.classes;
    }
    WNDCLASSEX existing{};
    existing.cbSize = sizeof existing;
    for (const WNDCLASSEX& wc : classes)
        if (!GetClassInfoEx(nullptr, wc.lpszClassName, &existing)) RegisterClassEx(&wc);
}

}  // namespace platform::control
