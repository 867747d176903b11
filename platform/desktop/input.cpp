// X input to the platform's input routing, on the thread owning the window:
// pointer buttons, motion, the wheel, enter and leave, keys through XKB to
// virtual keys (with the layout's character kept for WM_CHAR), and the
// input focus to activation.
// The window manager's names first: X's macros (None, Bool) would clash with them.
#include "user/user_state.h"

#include <X11/XKBlib.h>

#include "desktop/x11.h"

namespace platform::desktop {
namespace {

// Translates X input events into calls on the user module's input routing. Desktop::handle queues
// them with a copy of the event, and inputEvent runs later, so it takes m_mutex itself and lets go
// of it before calling into the user module. Pointer events bring the position up to date before
// the button counts, and a key's character is stored before the key is reported.
constexpr int kWheelDelta = 120;

void moveTo(int x, int y) {
    POINT at{};
    GetCursorPos(&at);
    // A click without movement should not produce an extra mouse move.
    if (at.x != x || at.y != y) user::mouseMoveInput(POINT{x, y});
}

}  // namespace

void Desktop::inputEvent(const XEvent& event, HWND hwnd) {
    switch (event.type) {
    case MotionNotify: user::mouseMoveInput(POINT{event.xmotion.x_root, event.xmotion.y_root}); return;
    case ButtonPress:
    case ButtonRelease: {
        const XButtonEvent& e = event.xbutton;
        moveTo(e.x_root, e.y_root);
        const bool down = event.type == ButtonPress;
        switch (e.button) {
        case Button1: user::mouseButtonInput(testapi::MouseButton::Left, down); return;
        case Button2: user::mouseButtonInput(testapi::MouseButton::Middle, down); return;
        case Button3: user::mouseButtonInput(testapi::MouseButton::Right, down); return;
        case Button4:
        case Button5:
            // X sends a wheel notch as a press and a release; counting both would scroll twice.
            if (down) user::mouseWheelInput(e.button == Button4 ? kWheelDelta : -kWheelDelta);
            return;
        default: return;
        }
    }
    case EnterNotify:
        // Other modes come from grabs starting or ending, not from the pointer moving.
        if (event.xcrossing.mode == NotifyNormal) moveTo(event.xcrossing.x_root, event.xcrossing.y_root);
        return;
    case LeaveNotify:
        // NotifyInferior means the pointer went into a child window, so it is still inside this
        // one.
        if (event.xcrossing.mode == NotifyNormal && event.xcrossing.detail != NotifyInferior)
            user::mouseLeftInput(hwnd);
        return;
    case KeyPress:
    case KeyRelease: {
        XKeyEvent key = event.xkey;
        int vk = 0;
        {
            std::lock_guard lock(m_mutex);
            if (m_lost) return;
            // Level 0 ignores Shift, so "a" and "A" give the same virtual key.
            const KeySym symbol =
                XkbKeycodeToKeysym(m_display, static_cast<KeyCode>(key.keycode), XkbGroupForCoreState(key.state), 0);
            vk = virtualKeyOf(symbol);
            if (event.type == KeyPress) {
                char text[16] = {};
                KeySym looked = NoSymbol;
                const int length = XLookupString(&key, text, sizeof text, &looked, nullptr);
                std::lock_guard keys(m_keyMutex);
                // Stored under the same low byte that keyInput gets as scan code, which is how
                // keyCharacter finds it.
                m_keyCharacters[key.keycode & 0xFF] = ansiCharacterOf(looked, text, length);
            }
        }
        if (vk) user::keyInput(vk, event.type == KeyPress, key.keycode & 0xFF);
        return;
    }
    case FocusIn:
    case FocusOut: {
        const XFocusChangeEvent& e = event.xfocus;
        if (e.mode == NotifyGrab || e.mode == NotifyUngrab || e.detail == NotifyPointer ||
            e.detail == NotifyInferior)
            return;
        const bool in = event.type == FocusIn;
        {
            std::lock_guard lock(m_mutex);
            m_focused = in ? hwnd : nullptr;
            m_activeSent = in ? hwnd : nullptr;
        }
        const HWND active = GetActiveWindow();
        if (in && active != hwnd) user::activate(hwnd, false);
        // A late FocusOut must not deactivate a window that has become active since.
        if (!in && active == hwnd) user::activate(nullptr, false);
        return;
    }
    default: return;
    }
}

}  // namespace platform::desktop
