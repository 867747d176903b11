// The desktop backend's connection: opening the display, reading events and
// handing each to the thread that owns its window, the screen and work
// area, and what happens when the server goes away.
// The window manager's names first: X's macros (None, Bool) would clash with them.
#include "user/user_state.h"

#include <X11/Xatom.h>
#include <X11/XKBlib.h>
#include <X11/extensions/shape.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "desktop/sound.h"
#include "desktop/x11.h"
#include "gdi/gdi_object.h"
#include "internal/session.h"
#include "winuser.h"

namespace platform::desktop {
namespace {

// Requests on windows that went away meanwhile fail harmlessly; they are
// not worth a word on a user's terminal.
int ignoreError(Display*, XErrorEvent* error) {
    if (std::getenv("TESSIVAR_X_DEBUG"))
        std::fprintf(stderr, "tessivar: X error %d on request %d\n", error->error_code, error->request_code);
    return 0;
}

int quietIoError(Display*) { return 0; }

// Instead of Xlib's exit: the program ends as at the end of a session.
void connectionBroke(Display*, void* desktop) { static_cast<Desktop*>(desktop)->connectionLost(); }

}  // namespace

Desktop::Desktop(Display* display)
    : m_display(display),
      m_screen(DefaultScreen(display)),
      m_root(RootWindow(display, m_screen)),
      m_visual(DefaultVisual(display, m_screen)),
      m_depth(DefaultDepth(display, m_screen)),
      m_fd(ConnectionNumber(display)),
      m_sound(std::make_unique<SoundPlayer>()) {
    XSetErrorHandler(ignoreError);
    XSetIOErrorHandler(quietIoError);
    XSetIOErrorExitHandler(display, connectionBroke, this);
    int event = 0, error = 0;
    m_shapeAvailable = XShapeQueryExtension(display, &event, &error);
    m_shmAvailable = XShmQueryExtension(display) && XShmPixmapFormat(display) >= 0;
    // Auto-repeat gives repeated presses, as Win32 does, not release-press pairs.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(display, True, &supported);
    m_trayAtom = atom(("_NET_SYSTEM_TRAY_S" + std::to_string(m_screen)).c_str());
    XSelectInput(display, m_root, PropertyChangeMask | StructureNotifyMask);
    readScreen();
    trayManager();
    XFlush(display);
}

Desktop::~Desktop() = default;

Atom Desktop::atom(const char* name) {
    auto found = m_atoms.find(name);
    if (found != m_atoms.end()) return found->second;
    const Atom made = XInternAtom(m_display, name, False);
    m_atoms.emplace(name, made);
    return made;
}

int Desktop::eventFd() {
    std::lock_guard lock(m_mutex);
    return m_lost ? -1 : m_fd;
}

void Desktop::beforeSleep() {
    // The GDI lock first: composing and the cursor's and tray's images read GDI objects.
    gdi::Guard gdi(gdi::gdiLock());
    const std::vector<TopLevel> windows = snapshot();
    {
        std::lock_guard lock(m_mutex);
        if (m_lost) return;
        mirror(windows);
        mirrorFocusAndCapture();
        mirrorCursor();
        paintTray();
    }
    pushDamage(user::currentThreadId());
    std::lock_guard lock(m_mutex);
    if (m_lost) return;
    XFlush(m_display);
    handOut();
}

void Desktop::readEvents() {
    std::lock_guard lock(m_mutex);
    if (m_lost) return;
    XEventsQueued(m_display, QueuedAfterReading);
    handOut();
}

void Desktop::handOut() {
    while (!m_lost && XQLength(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        // Only the last of a run of motions matters.
        if (event.type == MotionNotify)
            while (XQLength(m_display) > 0 &&
                   XCheckTypedWindowEvent(m_display, event.xmotion.window, MotionNotify, &event)) {
            }
        handle(event);
    }
}

HWND Desktop::hwndOf(Window xid) const {
    auto found = m_byXid.find(xid);
    return found == m_byXid.end() ? nullptr : found->second;
}

void Desktop::handle(const XEvent& event) {
    if (trayEvent(event)) return;
    const HWND hwnd = hwndOf(event.xany.window);
    switch (event.type) {
    case Expose:
        if (auto found = m_windows.find(hwnd); found != m_windows.end()) {
            const XExposeEvent& e = event.xexpose;
            found->second->damage = found->second->damage.combined(
                Region(RECT{e.x, e.y, e.x + e.width, e.y + e.height}), Region::Op::Or);
            PostThreadMessage(found->second->threadId, WM_NULL, 0, 0);  // its thread pushes it
        }
        return;
    case ConfigureNotify:
        configured(event.xconfigure);
        return;
    case PropertyNotify:
        if (event.xproperty.window == m_root && event.xproperty.atom == atom("_NET_WORKAREA")) readScreen();
        if (event.xproperty.atom == atom("WM_STATE")) wmStateChanged(event.xproperty.window);
        return;
    case ClientMessage: {
        const XClientMessageEvent& e = event.xclient;
        if (e.message_type == atom("WM_PROTOCOLS") && static_cast<Atom>(e.data.l[0]) == atom("WM_DELETE_WINDOW")) {
            if (hwnd) PostMessage(hwnd, WM_CLOSE, 0, 0);
        } else if (e.message_type == atom("WM_PROTOCOLS") && static_cast<Atom>(e.data.l[0]) == atom("_NET_WM_PING")) {
            XClientMessageEvent reply = e;
            reply.window = m_root;
            XSendEvent(m_display, m_root, False, SubstructureNotifyMask | SubstructureRedirectMask,
                       reinterpret_cast<XEvent*>(&reply));
        }
        return;
    }
    case MappingNotify: {
        XMappingEvent mapping = event.xmapping;
        XRefreshKeyboardMapping(&mapping);
        return;
    }
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
    case EnterNotify:
    case LeaveNotify:
    case KeyPress:
    case KeyRelease:
    case FocusIn:
    case FocusOut:
        if (hwnd) user::queueRawInput(hwnd, [this, event, hwnd] { inputEvent(event, hwnd); });
        return;
    default: return;
    }
}

// The screen's size, and the work area the window manager leaves free.
void Desktop::readScreen() {
    RECT work{0, 0, DisplayWidth(m_display, m_screen), DisplayHeight(m_display, m_screen)};
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(m_display, m_root, atom("_NET_WORKAREA"), 0, 4, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data && format == 32 && count >= 4) {
        const long* area = reinterpret_cast<const long*>(data);
        work = RECT{static_cast<LONG>(area[0]), static_cast<LONG>(area[1]), static_cast<LONG>(area[0] + area[2]),
                    static_cast<LONG>(area[1] + area[3])};
    }
    if (data) XFree(data);
    user::State& s = user::state();
    user::Lock lock(s.mutex);
    s.screenWidth = DisplayWidth(m_display, m_screen);
    s.screenHeight = DisplayHeight(m_display, m_screen);
    s.workArea = work;
}

// The server is gone: nothing more is asked of it, and the program ends as
// at the end of the session (its main window closes, settings are saved).
void Desktop::connectionLost() {
    if (m_lost) return;
    m_lost = true;
    std::fprintf(stderr, "tessivar: the display went away; ending the session\n");
    session::end();
}

int Desktop::keyCharacter(unsigned scanCode) {
    std::lock_guard lock(m_keyMutex);
    return m_keyCharacters[scanCode & 0xFF];
}

bool Desktop::playWave(std::vector<uint8_t> wave, Play how, bool noStop) {
    return m_sound->play(std::move(wave), how, noStop);
}

void Desktop::stopSound() { m_sound->stop(); }

unsigned long Desktop::nativeWindow(HWND hwnd) {
    std::lock_guard lock(m_mutex);
    auto found = m_windows.find(hwnd);
    return found == m_windows.end() ? 0 : found->second->xid;
}

}  // namespace platform::desktop

namespace platform::display {

Backend* openDesktop() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    return new desktop::Desktop(display);
}

}  // namespace platform::display
