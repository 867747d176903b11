// Mouse and keyboard input: injected events routed to windows, double-click
// synthesis, the caption drag, mouse-leave tracking, key state, character
// translation and the cursor.
#include <atomic>
#include <cstdlib>

#include "internal/clock.h"
#include "internal/display.h"
#include "testapi/user.h"
#include "user_state.h"

namespace platform::user {
namespace {

// Turns mouse and keyboard input into window messages and keeps the state behind it: key states,
// cursor position, last click, running drag and leave tracking. An input function first updates
// that state under the lock, then picks a target and posts to it with the lock released. Mouse
// moves go to a running drag first and to routeMouse otherwise, while keys and the wheel go to
// keyTarget. TranslateMessage later derives characters from the key messages. The testapi
// functions feed the same entry points and pump messages, so the effects of a call have been
// processed when it returns.
std::atomic<int> g_beeps{0};
constexpr int kDoubleClickSlop = 2;

// Bit 0x80 of a key's byte means held down and bit 1 is the toggle. The mask keeps the index
// within the table's 256 codes.
bool isDown(const State& s, int vk) { return (s.keys[vk & 0xFF] & 0x80) != 0; }

WPARAM mouseKeyFlags(const State& s) {
    WPARAM flags = 0;
    if (isDown(s, VK_LBUTTON)) flags |= MK_LBUTTON;
    if (isDown(s, VK_RBUTTON)) flags |= MK_RBUTTON;
    if (isDown(s, VK_MBUTTON)) flags |= MK_MBUTTON;
    if (isDown(s, VK_SHIFT)) flags |= MK_SHIFT;
    if (isDown(s, VK_CONTROL)) flags |= MK_CONTROL;
    return flags;
}

// Keeps both bits of a key. From 0, a press gives 0x81, the release 0x01, the next press 0x80 and
// its release 0x00. A repeated press while the key is held does not flip the toggle. Left and
// right modifiers also update the generic key, which is the one the flags and character code read.
void setKey(State& s, int vk, bool down) {
    auto apply = [&](int key) {
        unsigned char& k = s.keys[key & 0xFF];
        if (down && !(k & 0x80)) k ^= 1;  // the toggle flips on each press
        k = static_cast<unsigned char>(down ? (k | 0x80) : (k & ~0x80));
    };
    apply(vk);
    if (vk == VK_LSHIFT || vk == VK_RSHIFT) apply(VK_SHIFT);
    if (vk == VK_LCONTROL || vk == VK_RCONTROL) apply(VK_CONTROL);
    if (vk == VK_LMENU || vk == VK_RMENU) apply(VK_MENU);
}

// Where keys go: a tracked popup menu, the focus, or the active window.
HWND keyTarget(const State& s) { return s.menuKeys ? s.menuKeys : s.focus ? s.focus : s.active; }

bool isButtonDown(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}

// Posted input goes through the owner's queue as on a real desktop.
void postInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) { post(hwnd, message, wParam, lParam); }

// A button press of the same button on the same window, soon enough and
// close enough to the last one, becomes a double click.
bool isDoubleClick(HWND target, UINT message, bool nonClient, POINT pt) {
    State& s = state();
    Lock lock(s.mutex);
    Window* w = lookup(s, target);
    // Only client clicks depend on CS_DBLCLKS. On the frame a double click is reported for any
    // class, which the caption needs to maximize and restore.
    const bool allowed = nonClient || (w && (w->windowClass->style & CS_DBLCLKS));
    const uint64_t now = clock::nowMs();
    State::Click& last = s.lastClick;
    if (allowed && last.hwnd == target && last.message == message && now - last.timeMs <= s.doubleClickTime &&
        std::abs(pt.x - last.pt.x) <= kDoubleClickSlop && std::abs(pt.y - last.pt.y) <= kDoubleClickSlop) {
        // Forgetting the click makes a third quick press a single one again, instead of a second
        // double click.
        last = State::Click{};
        return true;
    }
    last = State::Click{target, message, now, pt};
    return false;
}

// Order matters here: the leave notice goes out first, then activation, which may swallow the
// press, then the cursor, and the message itself last. The lock is released before each send,
// since handlers may take it.
void routeMouse(UINT message) {
    State& s = state();
    POINT pt;
    HWND capture;
    {
        Lock lock(s.mutex);
        pt = s.cursorPos;
        capture = s.capture;
    }
    // Under capture the hit code stays HTCLIENT, so the holder gets client messages even for
    // points outside it, with coordinates that can be negative.
    int hit = HTCLIENT;
    const HWND target = capture ? capture : windowAt(pt, &hit);
    HWND left = nullptr;
    {
        Lock lock(s.mutex);
        // Moving from the client area onto the same window's frame also counts as leaving.
        // Clearing the field makes the notice a single one; the window must ask again for the
        // next.
        if (s.leaveTracked && (s.leaveTracked != target || hit != HTCLIENT)) {
            left = s.leaveTracked;
            s.leaveTracked = nullptr;
        }
    }
    if (left) postInput(left, WM_MOUSELEAVE, 0, 0);
    if (!target || !IsWindowEnabled(target)) return;
    if (isButtonDown(message) && !capture) {
        const HWND root = GetAncestor(target, GA_ROOT);
        // Asks only when the press would change the active window, and never for a root marked
        // WS_EX_NOACTIVATE.
        if (root != GetActiveWindow() && !(GetWindowLong(root, GWL_EXSTYLE) & WS_EX_NOACTIVATE)) {
            const LRESULT answer =
                send(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(root), MAKELPARAM(hit, message));
            if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) activate(root, true);
            // The two EAT answers drop the press, so it is not recorded for a double click either.
            if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT) return;
        }
    }
    if (!capture) send(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hit, message));
    UINT delivered = message;
    // The distance from press to double click is the same for the three buttons: 0x201 becomes
    // 0x203, 0x204 becomes 0x206 and 0x207 becomes 0x209.
    if (isButtonDown(message) && isDoubleClick(target, message, hit != HTCLIENT, pt))
        delivered = message + (WM_LBUTTONDBLCLK - WM_LBUTTONDOWN);
    WPARAM flags;
    {
        Lock lock(s.mutex);
        flags = mouseKeyFlags(s);
    }
    if (hit == HTCLIENT) {
        POINT local = pt;
        ScreenToClient(target, &local);
        postInput(target, delivered, flags, MAKELPARAM(local.x, local.y));
    } else {
        // The non-client messages follow the order of the client ones, so one offset converts
        // them: WM_LBUTTONDOWN, 0x201, minus 0x200 plus 0xA0 is WM_NCLBUTTONDOWN, 0xA1. They carry
        // the hit code and screen coordinates.
        postInput(target, delivered - WM_MOUSEMOVE + WM_NCMOUSEMOVE, static_cast<WPARAM>(hit),
                  MAKELPARAM(pt.x, pt.y));
    }
}

// While a caption or frame drag runs, mouse moves move or size the window.
bool continueDrag() {
    State& s = state();
    State::Drag drag;
    POINT pt;
    {
        Lock lock(s.mutex);
        drag = s.drag;
        pt = s.cursorPos;
    }
    if (!drag.hwnd) return false;
    // Measured from the start of the drag and applied to the starting rectangle, so nothing adds
    // up from move to move. Started at x 100 and now at 110, HTRIGHT widens the window by 10 and
    // HTLEFT narrows it by 10.
    const int dx = pt.x - drag.start.x;
    const int dy = pt.y - drag.start.y;
    RECT r = drag.startRect;
    switch (drag.hitCode) {
        case HTCAPTION: OffsetRect(&r, dx, dy); break;
        case HTLEFT: r.left += dx; break;
        case HTRIGHT: r.right += dx; break;
        case HTTOP: r.top += dy; break;
        case HTBOTTOM: r.bottom += dy; break;
        case HTTOPLEFT: r.left += dx; r.top += dy; break;
        case HTTOPRIGHT: r.right += dx; r.top += dy; break;
        case HTBOTTOMLEFT: r.left += dx; r.bottom += dy; break;
        case HTBOTTOMRIGHT: r.right += dx; r.bottom += dy; break;
        default: break;
    }
    SetWindowPos(drag.hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

bool endDrag() {
    State& s = state();
    HWND hwnd;
    {
        Lock lock(s.mutex);
        hwnd = s.drag.hwnd;
        // Cleared before WM_EXITSIZEMOVE is sent, so mouse input raised by its handler is routed
        // normally.
        s.drag = State::Drag{};
    }
    if (!hwnd) return false;
    send(hwnd, WM_EXITSIZEMOVE, 0, 0);
    return true;
}

int buttonKey(testapi::MouseButton button) {
    switch (button) {
        case testapi::MouseButton::Right: return VK_RBUTTON;
        case testapi::MouseButton::Middle: return VK_MBUTTON;
        default: return VK_LBUTTON;
    }
}

UINT buttonMessage(testapi::MouseButton button, bool down) {
    switch (button) {
        case testapi::MouseButton::Right: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        case testapi::MouseButton::Middle: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        default: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    }
}

// The digit must be 0 to 9, as it indexes the string directly; 0 gives ')' and 1 gives '!'.
char shiftedDigit(int digit) { return ")!@#$%^&*("[digit]; }

// The character a key gives on a US keyboard, or 0.
int characterFor(int vk, bool shift, bool capsLock, bool control) {
    if (vk >= 'A' && vk <= 'Z') {
        // Control turns letters into the codes 1 to 26, so Ctrl+C gives 3, whatever Shift and Caps
        // Lock say.
        if (control) return vk - 'A' + 1;
        // Shift and Caps Lock cancel each other: exactly one of them gives a capital, both or
        // neither a small letter.
        return (shift != capsLock) ? vk : vk - 'A' + 'a';
    }
    if (control) return vk == VK_RETURN ? '\n' : vk == VK_BACK ? 0x7F : 0;
    // Caps Lock has no effect on digits or on the table below; only Shift selects the second
    // character.
    if (vk >= '0' && vk <= '9') return shift ? shiftedDigit(vk - '0') : vk;
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return '0' + vk - VK_NUMPAD0;
    struct Oem {
        int vk;
        char plain;
        char shifted;
    };
    static const Oem oem[] = {{VK_OEM_1, ';', ':'},      {VK_OEM_PLUS, '=', '+'}, {VK_OEM_COMMA, ',', '<'},
                              {VK_OEM_MINUS, '-', '_'},  {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
                              {VK_OEM_3, '`', '~'},      {VK_OEM_4, '[', '{'},    {VK_OEM_5, '\\', '|'},
                              {VK_OEM_6, ']', '}'},      {VK_OEM_7, '\'', '"'},   {VK_SPACE, ' ', ' '},
                              {VK_RETURN, '\r', '\r'},   {VK_BACK, 8, 8},         {VK_TAB, '\t', '\t'},
                              {VK_ESCAPE, 27, 27},       {VK_MULTIPLY, '*', '*'}, {VK_ADD, '+', '+'},
                              {VK_SUBTRACT, '-', '-'},   {VK_DECIMAL, '.', '.'},  {VK_DIVIDE, '/', '/'}};
    for (const Oem& o : oem)
        if (o.vk == vk) return shift ? o.shifted : o.plain;
    return 0;
}

}  // namespace

void keyInput(int vk, bool down, unsigned scanCode) {
    State& s = state();
    HWND target;
    UINT message;
    LPARAM lParam;
    {
        Lock lock(s.mutex);
        // Must be read before setKey overwrites it; bit 30 of lParam reports the state before this
        // event.
        const bool wasDown = isDown(s, vk);
        setKey(s, vk, down);
        const bool alt = isDown(s, VK_MENU);
        const bool control = isDown(s, VK_CONTROL);
        // Alt makes a system key unless Control is held too. The last term is for the release of
        // Alt itself: setKey has already cleared it, so alt is false by then.
        const bool system = (alt && !control) || vk == VK_F10 || (vk == VK_MENU && !control);
        message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
        // Packs lParam: repeat count 1, scan code in bits 16 to 23, then Alt, previous state and
        // release in bits 29 to 31. Releasing a held key with scan code 0x1E and no Alt gives
        // 0xC01E0001.
        uint32_t bits = 1 | ((scanCode & 0xFFu) << 16);
        if (alt) bits |= 1u << 29;
        if (wasDown) bits |= 1u << 30;
        if (!down) bits |= 1u << 31;
        lParam = static_cast<LPARAM>(bits);
        target = keyTarget(s);
    }
    if (target) postInput(target, message, static_cast<WPARAM>(vk), lParam);
}

// While set, this window gets the keys and the wheel ahead of the focus. Null hands them back.
void setMenuKeyTarget(HWND menuWindow) {
    State& s = state();
    Lock lock(s.mutex);
    s.menuKeys = menuWindow;
}

void mouseMoveInput(POINT screenPoint) {
    // The position is stored first because both the drag and the routing read it from the state.
    SetCursorPos(screenPoint.x, screenPoint.y);
    if (!continueDrag()) routeMouse(WM_MOUSEMOVE);
}

void mouseButtonInput(testapi::MouseButton button, bool down) {
    {
        State& s = state();
        Lock lock(s.mutex);
        // Done before routing, so the flags of a press include its own button and those of a
        // release no longer do.
        setKey(s, buttonKey(button), down);
    }
    // The drag loop takes the release that ends it.
    if (down || button != testapi::MouseButton::Left || !endDrag()) routeMouse(buttonMessage(button, down));
}

void mouseWheelInput(int delta) {
    State& s = state();
    HWND target;
    WPARAM flags;
    POINT pt;
    {
        Lock lock(s.mutex);
        // The wheel follows the keyboard target, not the window under the cursor, and reports the
        // position in screen coordinates.
        target = keyTarget(s);
        flags = mouseKeyFlags(s);
        pt = s.cursorPos;
    }
    if (target) postInput(target, WM_MOUSEWHEEL, MAKEWPARAM(flags, delta), MAKELPARAM(pt.x, pt.y));
}

void mouseLeftInput(HWND root) {
    State& s = state();
    HWND left = nullptr;
    {
        Lock lock(s.mutex);
        // The tracked window may be root itself or any window below it. One in another tree keeps
        // its tracking.
        if (s.leaveTracked && (s.leaveTracked == root || isDescendant(s, root, s.leaveTracked))) {
            left = s.leaveTracked;
            s.leaveTracked = nullptr;
        }
    }
    if (left) postInput(left, WM_MOUSELEAVE, 0, 0);
}

void startMove(HWND hwnd, int hitCode) {
    State& s = state();
    {
        Lock lock(s.mutex);
        Window* w = lookup(s, hwnd);
        // A drag needs the left button held, since its release is what ends it, and a window in
        // normal placement.
        if (!w || w == &s.desktop || !isDown(s, VK_LBUTTON) || w->placement != Placement::Normal) return;
        // Only records the starting point and rectangle and returns; later mouse moves do the work
        // through continueDrag until endDrag clears the record.
        s.drag = State::Drag{hwnd, hitCode, s.cursorPos, w->rect};
    }
    send(hwnd, WM_ENTERSIZEMOVE, 0, 0);
}

// Returns keys, cursor, click, drag, leave tracking and the beep count to their starting values.
// Focus, capture and the menu key target are not touched.
void resetInput() {
    State& s = state();
    Lock lock(s.mutex);
    std::fill(std::begin(s.keys), std::end(s.keys), 0);
    s.cursorPos = POINT{0, 0};
    s.doubleClickTime = 500;
    s.leaveTracked = nullptr;
    s.drag = State::Drag{};
    s.lastClick = State::Click{};
    g_beeps = 0;
}

}  // namespace platform::user

using namespace platform::user;

BOOL WINAPI TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    int character;
    {
        State& s = state();
        Lock lock(s.mutex);
        const bool alt = isDown(s, VK_MENU);
        // A desktop key carries its scan code, and the keyboard layout gave its character.
        const unsigned scanCode = (static_cast<uint32_t>(msg->lParam) >> 16) & 0xFF;
        // Keys without a scan code, such as those from keyDown, use the US table. Caps Lock counts
        // by its toggle bit, not by being held, and Control together with Alt is not treated as
        // Control, so Ctrl+Alt+A gives 'a' instead of 1.
        character = scanCode && platform::display::isDesktop()
                        ? platform::display::backend().keyCharacter(scanCode)
                        : characterFor(static_cast<int>(msg->wParam), isDown(s, VK_SHIFT),
                                       (s.keys[VK_CAPITAL] & 1) != 0, isDown(s, VK_CONTROL) && !alt);
        // Keys without a character, such as the arrows, add nothing to the queue.
        if (!character) return FALSE;
        Window* w = lookup(s, msg->hwnd);
        if (!w || w == &s.desktop) return FALSE;
        // The character comes next, before anything posted after the key.
        const UINT charMessage = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
        w->queue->posted.push_front(MSG{msg->hwnd, charMessage, static_cast<WPARAM>(character), msg->lParam,
                                        msg->time, msg->pt});
        // The message was put into the queue directly, so the wake-up has to be given here as
        // well.
        wakeQueue(*w->queue, postedKind(charMessage));
    }
    return TRUE;
}

SHORT WINAPI GetKeyState(int virtualKey) {
    State& s = state();
    Lock lock(s.mutex);
    const unsigned char k = s.keys[virtualKey & 0xFF];
    // The high bit makes the result negative while the key is down, and the low bit is the toggle:
    // a held key that is toggled on gives 0x8001.
    return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 1));
}

SHORT WINAPI GetAsyncKeyState(int virtualKey) {
    State& s = state();
    Lock lock(s.mutex);
    return static_cast<SHORT>(isDown(s, virtualKey) ? 0x8000 : 0);
}

BOOL WINAPI GetCursorPos(LPPOINT point) {
    if (!point) return FALSE;
    State& s = state();
    Lock lock(s.mutex);
    *point = s.cursorPos;
    return TRUE;
}

BOOL WINAPI SetCursorPos(int x, int y) {
    State& s = state();
    Lock lock(s.mutex);
    // Only the stored position changes. No mouse message results, which is why mouseMoveInput
    // routes the move itself.
    s.cursorPos = POINT{x, y};
    return TRUE;
}

BOOL WINAPI TrackMouseEvent(LPTRACKMOUSEEVENT track) {
    if (!track) return FALSE;
    State& s = state();
    bool leaveNow = false;
    {
        Lock lock(s.mutex);
        // A query is answered before anything else and overwrites the caller's structure; it
        // changes no tracking.
        if (track->dwFlags & TME_QUERY) {
            track->dwFlags = s.leaveTracked ? TME_LEAVE : 0;
            track->hwndTrack = s.leaveTracked;
            return TRUE;
        }
        if (!(track->dwFlags & TME_LEAVE)) return TRUE;
        if (track->dwFlags & TME_CANCEL) {
            // Cancelling for a window that is not the tracked one leaves the other's request
            // alone.
            if (s.leaveTracked == track->hwndTrack) s.leaveTracked = nullptr;
            return TRUE;
        }
        Window* w = lookup(s, track->hwndTrack);
        if (!w || w == &s.desktop) return FALSE;
        const POINT origin = clientScreenOrigin(s, *w);
        const POINT pt = s.cursorPos;
        // The right and bottom edges are exclusive: a client 100 wide at x 50 covers 50 to 149,
        // and 150 is already outside.
        leaveNow = pt.x < origin.x || pt.y < origin.y || pt.x >= origin.x + clientWidth(*w) ||
                   pt.y >= origin.y + clientHeight(*w);
        // There is one slot for all windows, so a new request replaces that of another window
        // without notice.
        s.leaveTracked = leaveNow ? nullptr : track->hwndTrack;
    }
    // Tracking a window the cursor is not over reports the leave at once.
    if (leaveNow) post(track->hwndTrack, WM_MOUSELEAVE, 0, 0);
    return TRUE;
}

UINT WINAPI GetDoubleClickTime(void) {
    State& s = state();
    Lock lock(s.mutex);
    return s.doubleClickTime;
}

BOOL WINAPI SetDoubleClickTime(UINT ms) {
    State& s = state();
    Lock lock(s.mutex);
    // Zero restores the default of 500 milliseconds.
    s.doubleClickTime = ms ? ms : 500;
    return TRUE;
}

BOOL WINAPI MessageBeep(UINT) {
    ++g_beeps;
    return TRUE;
}

namespace testapi {

void mouseMove(int x, int y) {
    mouseMoveInput(POINT{x, y});
    pumpMessages();
}

void mouseDown(MouseButton button) {
    mouseButtonInput(button, true);
    pumpMessages();
}

void mouseUp(MouseButton button) {
    mouseButtonInput(button, false);
    pumpMessages();
}

// Two calls at the same point within the double-click time make the second press a double click,
// if the window's class allows it.
void click(int x, int y, MouseButton button) {
    mouseMove(x, y);
    mouseDown(button);
    mouseUp(button);
}

void mouseWheel(int delta) {
    mouseWheelInput(delta);
    pumpMessages();
}

void keyDown(int virtualKey) {
    keyInput(virtualKey, true, 0);
    pumpMessages();
}

void keyUp(int virtualKey) {
    keyInput(virtualKey, false, 0);
    pumpMessages();
}

void pressKey(int virtualKey) {
    keyDown(virtualKey);
    keyUp(virtualKey);
}

void typeText(std::string_view text) {
    for (char c : text) {
        HWND target;
        {
            State& s = state();
            Lock lock(s.mutex);
            // Looked up anew for each character, because handling the previous one may have moved
            // the focus.
            target = keyTarget(s);
        }
        // Posts WM_CHAR alone, without key messages or a change of key state. The cast keeps bytes
        // above 0x7F from becoming huge values by sign extension.
        if (target) postInput(target, WM_CHAR, static_cast<unsigned char>(c), 1);
        pumpMessages();
    }
}

int beepCount() { return g_beeps; }

}  // namespace testapi
