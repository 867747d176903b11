// Activation, foreground, keyboard focus and mouse capture.
#include "user_state.h"

namespace platform::user {

// Tracks which window is active, has the keyboard focus and holds the mouse capture, all in the
// shared State, and tells windows about changes. The setters change the field under the lock,
// release it and only then send, so a handler may call back in. SetFocus and activate call each
// other: focusing a window under an inactive root activates that root first, and activation clears
// a focus left outside the new active window. releaseWindowState drops the references to one
// window without sending anything.
void releaseWindowState(State& s, HWND hwnd) {
    if (s.focus == hwnd) s.focus = nullptr;
    if (s.active == hwnd) s.active = nullptr;
    if (s.capture == hwnd) s.capture = nullptr;
    if (s.menuKeys == hwnd) s.menuKeys = nullptr;
    if (s.leaveTracked == hwnd) s.leaveTracked = nullptr;
    if (s.drag.hwnd == hwnd) s.drag = State::Drag{};
    if (s.lastClick.hwnd == hwnd) s.lastClick = State::Click{};
}

// Accepts a child and works on its root. Null leaves no window active, while an unknown handle or
// the desktop changes nothing.
void activate(HWND hwnd, bool fromMouse) {
    State& s = state();
    HWND old;
    {
        Lock lock(s.mutex);
        Window* w = lookup(s, hwnd);
        if (hwnd && (!w || w == &s.desktop)) return;
        if (w) {
            w = rootOf(s, w);
            hwnd = w->handle;
            // Comes before the check for an unchanged active window, so activating the active
            // window still raises it and the windows it owns.
            insertAtTop(s, s.desktop, *w);
            raiseOwned(s, hwnd, 0);
        }
        if (s.active == hwnd) return;
        old = s.active;
        // Set before the messages go out: handlers already see the new window, and activating it
        // again from one of them returns early.
        s.active = hwnd;
    }
    if (old && IsWindow(old)) {
        send(old, WM_NCACTIVATE, FALSE, 0);
        send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old)), reinterpret_cast<LPARAM>(hwnd));
    }
    if (hwnd) {
        send(hwnd, WM_NCACTIVATE, TRUE, 0);
        send(hwnd, WM_ACTIVATE, MAKEWPARAM(fromMouse ? WA_CLICKACTIVE : WA_ACTIVE, IsIconic(hwnd)),
             reinterpret_cast<LPARAM>(old));
    }
    // Keyboard focus lives only inside the active window.
    HWND focus = GetFocus();
    // Checked last because a WM_ACTIVATE handler, like the default one, may have moved the focus
    // into the new window.
    if (focus && (!hwnd || (focus != hwnd && !IsChild(hwnd, focus)))) SetFocus(nullptr);
}

// When the active window hides, minimises or goes away, the next visible
// top-level window (its owner first) becomes active.
void activateAnotherWindow(HWND leaving) {
    State& s = state();
    HWND next = nullptr;
    {
        Lock lock(s.mutex);
        if (s.active != leaving) return;
        auto usable = [&](HWND candidate) {
            Window* c = lookup(s, candidate);
            return c && c->handle != leaving && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED) &&
                   c->placement != Placement::Minimized && !(c->exStyle & WS_EX_NOACTIVATE);
        };
        Window* w = lookup(s, leaving);
        if (w && usable(w->owner)) next = w->owner;
        for (HWND top : s.desktop.children) {
            if (next) break;
            if (usable(top)) next = top;
        }
    }
    // With no usable window left next is null, which deactivates without a successor.
    activate(next, false);
}

}  // namespace platform::user

using namespace platform::user;

HWND WINAPI GetFocus(void) {
    State& s = state();
    Lock lock(s.mutex);
    return s.focus;
}

HWND WINAPI SetFocus(HWND hwnd) {
    State& s = state();
    HWND previous;
    HWND root = nullptr;
    {
        Lock lock(s.mutex);
        previous = s.focus;
        if (hwnd) {
            Window* w = lookup(s, hwnd);
            if (!w || w == &s.desktop) return nullptr;
            root = rootOf(s, w)->handle;
            if (root == s.active) root = nullptr;
        }
    }
    if (root) activate(root, false);
    HWND old;
    {
        Lock lock(s.mutex);
        // The activation above ran window procedures, which may have destroyed the window, so the
        // handle is looked up again.
        if (hwnd && !lookup(s, hwnd)) return previous;
        old = s.focus;
        // The default WM_ACTIVATE handler may have focused this same window during the activation;
        // returning here avoids a second WM_SETFOCUS.
        if (old == hwnd) return previous;
        s.focus = hwnd;
    }
    if (old && IsWindow(old)) send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // The WM_KILLFOCUS handler may have moved the focus elsewhere, in which case this window must
    // not be told it has it.
    if (hwnd && GetFocus() == hwnd) send(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return previous;
}

HWND WINAPI GetActiveWindow(void) {
    State& s = state();
    Lock lock(s.mutex);
    return s.active;
}

HWND WINAPI SetActiveWindow(HWND hwnd) {
    const HWND old = GetActiveWindow();
    if (!IsWindow(hwnd)) return nullptr;
    activate(hwnd, false);
    return old;
}

HWND WINAPI GetForegroundWindow(void) { return GetActiveWindow(); }

BOOL WINAPI SetForegroundWindow(HWND hwnd) {
    if (requestRemoteForeground(hwnd)) return TRUE;
    {
        State& s = state();
        Lock lock(s.mutex);
        if (!lookup(s, hwnd)) return FALSE;
    }
    const HWND root = GetAncestor(hwnd, GA_ROOT);
    if (IsIconic(root)) ShowWindow(root, SW_RESTORE);
    activate(root, false);
    return TRUE;
}

HWND WINAPI GetCapture(void) {
    State& s = state();
    Lock lock(s.mutex);
    return s.capture;
}

HWND WINAPI SetCapture(HWND hwnd) {
    State& s = state();
    HWND old;
    {
        Lock lock(s.mutex);
        Window* w = lookup(s, hwnd);
        if (!w || w == &s.desktop) return nullptr;
        old = s.capture;
        s.capture = hwnd;
    }
    if (old && old != hwnd) send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

BOOL WINAPI ReleaseCapture(void) {
    State& s = state();
    HWND old;
    {
        Lock lock(s.mutex);
        old = s.capture;
        // Cleared before the send, so a WM_CAPTURECHANGED handler that calls GetCapture no longer
        // finds the old window.
        s.capture = nullptr;
    }
    if (old) send(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}
