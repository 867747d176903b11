// The pattern every standard and common control follows: a C++ object per
// window, created at WM_NCCREATE and deleted after WM_NCDESTROY, kept in the
// window's extra bytes, and system classes registered when the platform
// library loads (so CreateWindowEx finds "Button" or "Edit" at once).
#pragma once

#include <string>
#include <vector>

#include "wingdi.h"
#include "winuser.h"

namespace platform::control {

class Control {
public:
    Control(HWND hwnd, const CREATESTRUCT&) : m_hwnd(hwnd) {}
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Handles one message; the default passes it to DefWindowProc.
    virtual LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    HWND hwnd() const { return m_hwnd; }
    DWORD style() const;
    int id() const;

    // WM_COMMAND with this control's id and the code, to the parent.
    void notifyParent(UINT code) const;
    // The window text as DefWindowProc keeps it.
    std::string windowText() const;
    void invalidate() const;

    HFONT font() const { return m_font; }

protected:
    // WM_SETFONT and WM_GETFONT, shared by every control.
    bool handleFont(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    HWND m_hwnd;
    HFONT m_font = nullptr;
};

// The window procedure of control class T: T(hwnd, createStruct) at
// WM_NCCREATE, T::handle for every message, deletion after WM_NCDESTROY.
template <class T>
LRESULT CALLBACK controlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* control = reinterpret_cast<Control*>(GetWindowLongPtr(hwnd, 0));
    if (message == WM_NCCREATE && !control) {
        control = new T(hwnd, *reinterpret_cast<const CREATESTRUCT*>(lParam));
        SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(control));
    }
    if (!control) {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    LRESULT result = control->handle(message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtr(hwnd, 0, 0);
        delete control;
    }
    return result;
}

// The control object of a window of class T, or null for another class.
template <class T>
T* controlOf(HWND hwnd) {
    // The class procedure, which subclassing a window does not change.
    auto proc = reinterpret_cast<WNDPROC>(GetClassLongPtr(hwnd, GCLP_WNDPROC));
    if (proc != &controlProc<T>) {
        return nullptr;
    }
    return static_cast<T*>(reinterpret_cast<Control*>(GetWindowLongPtr(hwnd, 0)));
}

// Registers a system class (no module: found from every module) and keeps
// it, so that registerSystemClasses can bring every one back after a test
// reset unregistered them.
ATOM registerSystemClass(const WNDCLASSEX& windowClass);
void registerSystemClasses();

template <class T>
ATOM registerControlClass(LPCSTR name, UINT classStyle = CS_DBLCLKS | CS_PARENTDC, LPCSTR cursor = IDC_ARROW) {
    WNDCLASSEX wc{};
    wc.cbSize = sizeof wc;
    wc.style = classStyle | CS_GLOBALCLASS;
    wc.lpfnWndProc = &controlProc<T>;
    wc.cbWndExtra = static_cast<int>(sizeof(void*));
    wc.hCursor = LoadCursor(nullptr, cursor);
    wc.lpszClassName = name;
    return registerSystemClass(wc);
}

}  // namespace platform::control
