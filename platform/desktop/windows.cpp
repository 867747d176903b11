// One X window per shown top-level window, kept in step with the window
// manager's record before each sleep: mapping, geometry, shape, title, the
// window manager's states, stacking, focus and capture; and the window
// manager's own moves, sizes and iconifying brought back.
//
// Captioned windows (dialogs, message boxes) draw their own frame, as every
// other window does, and get no frame from the window manager: the X window
// is then exactly the platform window, so that its pixels, its window
// rectangle and its non-client hit testing (caption drag, close box, the
// skins' resize zones) are the ones the program laid out and tests check,
// and dialogs sized in dialog units keep their size.
// The window manager's names first: X's macros (None, Bool) would clash with them.
#include "user/user_state.h"

#include <X11/Xatom.h>
#include <X11/extensions/shape.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "desktop/x11.h"
#include "internal/codepage.h"
#include "testapi/gdi.h"

namespace platform::desktop {
namespace {

// Compares a copy of the platform's windows with what each XWindow remembers as last sent, and
// sends the server just the differences. snapshot makes the copy under the window manager's lock;
// mirror then creates, updates and destroys X windows from it. mirrorFocusAndCapture acts on
// mapped windows, so it depends on mirror having run. In the other direction, configured and
// wmStateChanged first record what X reports as already sent and then queue the matching platform
// call, so that the change is not echoed back to the server.
constexpr unsigned long kStateAbove = 1, kStateSkipTaskbar = 2, kStateAttention = 4;
// StructureNotifyMask brings the geometry that configured reads, and PropertyChangeMask the
// changes of WM_STATE that wmStateChanged looks up.
constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            EnterWindowMask | LeaveWindowMask | KeyPressMask | KeyReleaseMask | FocusChangeMask |
                            StructureNotifyMask | PropertyChangeMask;

int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }
bool sameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The platform's own popups that the window manager must not manage.
bool isTransient(const TopLevel& w) {
    // A window that passes here becomes override-redirect in create, and sendStates and the focus
    // request then skip it.
    return (w.exStyle & WS_EX_NOACTIVATE) || w.className == "tooltips_class32" || w.className == "ComboLBox";
}

// The multiplication after each step makes the order count, so two children changing places give
// another hash. Overflow wraps, as the type is unsigned.
uint64_t mix(uint64_t hash, uint64_t value) { return (hash ^ value) * 0x100000001B3ull; }

// Walks the children recursively and follows handles through the window manager's record, so the
// caller must hold its lock. Handles that no longer resolve are skipped.
uint64_t layoutOf(user::State& s, const user::Window& w) {
    uint64_t hash = 0xCBF29CE484222325ull;
    for (HWND child : w.children) {
        const user::Window* c = user::lookup(s, child);
        if (!c) continue;
        hash = mix(hash, reinterpret_cast<uintptr_t>(child));
        // The low half goes through uint32_t so that a negative top doesn't spread its sign over
        // left: a top of -1 fills just the lower 32 bits.
        hash = mix(hash, static_cast<uint64_t>(c->rect.left) << 32 | static_cast<uint32_t>(c->rect.top));
        hash = mix(hash, static_cast<uint64_t>(c->rect.right) << 32 | static_cast<uint32_t>(c->rect.bottom));
        hash = mix(hash, (c->style & WS_VISIBLE) ? 1 : 2);
        // Having no region counts as 0 and an empty region as 3, so the two hash differently.
        hash = mix(hash, c->shape ? c->shape->rects().size() + 3 : 0);
        hash = mix(hash, layoutOf(s, *c));
    }
    return hash;
}

// Turns each byte into its code point and writes that as one to three bytes, which reaches U+FFFF.
// For U+20AC the last branch gives E2 82 AC.
std::string utf8Of(const std::string& ansi) {
    std::string out;
    for (unsigned char byte : ansi) {
        const char32_t c = codepage::fromAnsi(byte);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

// Copies what the mirror needs while the lock is held, so that the X calls later run without it.
// The list keeps the order of the desktop's children, on which mirror relies to find the front
// window.
std::vector<TopLevel> Desktop::snapshot() {
    std::vector<TopLevel> windows;
    {
        user::State& s = user::state();
        user::Lock lock(s.mutex);
        for (HWND top : s.desktop.children) {
            const user::Window* w = user::lookup(s, top);
            if (!w) continue;
            TopLevel t;
            t.hwnd = top;
            t.threadId = w->threadId;
            t.style = w->style;
            t.exStyle = w->exStyle;
            t.rect = w->rect;
            t.shown = (w->style & WS_VISIBLE) != 0;
            t.minimized = w->placement == user::Placement::Minimized;
            t.owner = w->owner;
            t.className = w->windowClass ? w->windowClass->name : "";
            t.title = w->text;
            t.shape = w->shape;
            t.layout = layoutOf(s, *w);
            windows.push_back(std::move(t));
        }
    }
    // Asked after the block above has released the window manager's lock.
    for (TopLevel& t : windows) t.flashing = testapi::isWindowFlashed(t.hwnd);
    return windows;
}

void Desktop::mirror(const std::vector<TopLevel>& windows) {
    std::set<HWND> live;
    for (const TopLevel& w : windows) {
        live.insert(w.hwnd);
        auto found = m_windows.find(w.hwnd);
        // A window that was never shown costs no X window, but one that has an X window goes on to
        // mirrorOne, which unmaps it.
        if (!w.shown && found == m_windows.end()) continue;
        XWindow& x = found == m_windows.end() ? create(w) : *found->second;
        mirrorOne(x, w);
    }
    for (auto it = m_windows.begin(); it != m_windows.end();) {
        if (live.count(it->first)) {
            ++it;
            continue;
        }
        // destroy still reads the record, so it comes before the erase that frees it.
        destroy(*it->second);
        it = m_windows.erase(it);
    }
    // The front window of the platform's order comes to the front on the screen.
    for (const TopLevel& w : windows) {
        auto found = m_windows.find(w.hwnd);
        if (found == m_windows.end() || !found->second->mapped) continue;
        // Raised when the front window changes, not on each pass. The loop ends at the first
        // mapped window, since the others need no raise.
        if (m_frontSent != w.hwnd) {
            XRaiseWindow(m_display, found->second->xid);
            m_frontSent = w.hwnd;
        }
        break;
    }
}

// Makes the window unmapped, with its properties in place before the window manager sees it;
// mirrorOne maps it afterwards. The new record belongs to m_windows, and the returned reference is
// good until it is erased there.
XWindow& Desktop::create(const TopLevel& w) {
    auto x = std::make_unique<XWindow>();
    x->hwnd = w.hwnd;
    x->threadId = w.threadId;
    x->overrideRedirect = isTransient(w);
    x->sent = w.rect;
    XSetWindowAttributes attributes{};
    // Without a background the server paints nothing of its own before the first push, which
    // avoids a flash.
    attributes.background_pixmap = None;
    // Keeps the old pixels at the top left when the size changes, instead of having the server
    // discard them.
    attributes.bit_gravity = NorthWestGravity;
    attributes.override_redirect = x->overrideRedirect;
    attributes.event_mask = kEventMask;
    // Taken before the request goes out, so it is that request's own number; configured uses it to
    // drop older events.
    x->configureSerial = NextRequest(m_display);
    // X refuses a width or height of 0, so an empty window is created with 1.
    x->xid = XCreateWindow(m_display, m_root, w.rect.left, w.rect.top,
                           static_cast<unsigned>(std::max(width(w.rect), 1)),
                           static_cast<unsigned>(std::max(height(w.rect), 1)), 0, CopyFromParent, InputOutput,
                           CopyFromParent, CWBackPixmap | CWBitGravity | CWOverrideRedirect | CWEventMask,
                           &attributes);
    XClassHint classHint{const_cast<char*>("tessivar"), const_cast<char*>("Tessivar")};
    XSetClassHint(m_display, x->xid, &classHint);
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(m_display, x->xid, &hints);
    XSizeHints size{};
    // The user flags ask the window manager to keep this place rather than choose one.
    size.flags = USPosition | USSize | PPosition | PSize;
    size.x = w.rect.left;
    size.y = w.rect.top;
    size.width = std::max(width(w.rect), 1);
    size.height = std::max(height(w.rect), 1);
    XSetWMNormalHints(m_display, x->xid, &size);
    // With WM_DELETE_WINDOW a close arrives as a message; without it the window manager may cut
    // the whole connection.
    Atom protocols[] = {atom("WM_DELETE_WINDOW"), atom("_NET_WM_PING")};
    XSetWMProtocols(m_display, x->xid, protocols, 2);
    // A long, because that is how Xlib reads a 32-bit property item.
    const long pid = getpid();
    XChangeProperty(m_display, x->xid, atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    // No window-manager frame: every window draws its own (see the top of this file).
    const long motif[5] = {2 /* decorations given */, 0, 0, 0, 0};
    XChangeProperty(m_display, x->xid, atom("_MOTIF_WM_HINTS"), atom("_MOTIF_WM_HINTS"), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(motif), 5);
    const char* type = "_NET_WM_WINDOW_TYPE_NORMAL";
    if (w.className == "tooltips_class32") type = "_NET_WM_WINDOW_TYPE_TOOLTIP";
    else if (w.className == "#32768") type = "_NET_WM_WINDOW_TYPE_POPUP_MENU";
    else if (w.className == "ComboLBox") type = "_NET_WM_WINDOW_TYPE_COMBO";
    else if (w.owner && (w.style & WS_CAPTION) == WS_CAPTION) type = "_NET_WM_WINDOW_TYPE_DIALOG";
    const Atom typeAtom = atom(type);
    XChangeProperty(m_display, x->xid, atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&typeAtom), 1);
    // An owner without an X window, such as a hidden one, leaves the hint unset.
    if (auto owner = m_windows.find(w.owner); owner != m_windows.end())
        XSetTransientForHint(m_display, x->xid, owner->second->xid);
    sendStates(*x, w, true);
    m_byXid[x->xid] = w.hwnd;
    // The object stays where it is on the heap when the pointer moves into the map, so this
    // reference remains valid.
    XWindow& made = *x;
    m_windows.emplace(w.hwnd, std::move(x));
    return made;
}

// Leaves the record itself in m_windows for the caller to erase. Handles that name this window are
// cleared, so that a later window with the same handle value isn't taken for one already grabbed,
// raised or focused.
void Desktop::destroy(XWindow& x) {
    releaseImage(x.push);
    m_byXid.erase(x.xid);
    XDestroyWindow(m_display, x.xid);
    if (m_grabbed == x.hwnd) m_grabbed = nullptr;
    if (m_keyboardGrabbed == x.hwnd) m_keyboardGrabbed = nullptr;
    if (m_frontSent == x.hwnd) m_frontSent = nullptr;
    if (m_focused == x.hwnd) m_focused = nullptr;
    std::lock_guard lock(m_damageMutex);
    m_pendingDamage.erase(x.hwnd);
}

// Brings one window up to date: geometry, shape, title and states first, then at most one change
// of mapping. A window minimized before it was ever mapped matches none of the four cases at the
// end and stays unmapped until it is restored.
void Desktop::mirrorOne(XWindow& x, const TopLevel& w) {
    const bool visible = w.shown && !w.minimized && width(w.rect) > 0 && height(w.rect) > 0;
    // Hidden and minimized windows keep the geometry last sent, and the difference goes out once
    // they are visible again.
    if (visible && !sameRect(x.sent, w.rect)) {
        x.configureSerial = NextRequest(m_display);
        XMoveResizeWindow(m_display, x.xid, w.rect.left, w.rect.top, static_cast<unsigned>(width(w.rect)),
                          static_cast<unsigned>(height(w.rect)));
        // The shape was cut to the old size, so a new size makes it due again even if the region
        // is unchanged.
        if (width(x.sent) != width(w.rect) || height(x.sent) != height(w.rect)) x.shapeSent.reset();
        x.sent = w.rect;
    }
    // The outer optional tells whether a shape was ever sent, the inner one whether the window has
    // a region. A new window therefore gets a request even without a region.
    if (visible && (!x.shapeSent || *x.shapeSent != w.shape)) sendShape(x, w.shape, w.rect);
    // titleSent starts out empty and would match an untitled window; the mapped test makes sure
    // that its name is set as well.
    if (x.titleSent != w.title || !x.mapped) sendTitle(x, w.title);
    sendStates(x, w, false);
    // Children have no X windows of their own here, so a change among them is repaired by pushing
    // the whole window.
    if (visible && x.layout != w.layout) {
        x.layout = w.layout;
        x.damage = Region(RECT{0, 0, width(w.rect), height(w.rect)});
    }
    if (visible && !x.mapped) {
        x.mapped = true;
        x.iconic = false;
        // The server may not have kept the pixels of an unmapped window, so all of it is due.
        x.damage = Region(RECT{0, 0, width(w.rect), height(w.rect)});
        if (x.overrideRedirect) XMapRaised(m_display, x.xid);
        else XMapWindow(m_display, x.xid);
        // The new window may have landed on top, so mirror has to raise the front window again.
        m_frontSent = nullptr;
    } else if (x.mapped && w.shown && w.minimized && !x.iconic) {
        // Set before the request, so that wmStateChanged finds the flag already there and queues
        // no second minimize.
        x.iconic = true;
        XIconifyWindow(m_display, x.xid, m_screen);
    } else if (x.mapped && !w.shown) {
        x.mapped = false;
        x.iconic = false;
        XUnmapWindow(m_display, x.xid);
        // Withdrawn, as ICCCM asks, so that showing it again maps it anew.
        XEvent withdraw{};
        withdraw.xunmap = XUnmapEvent{UnmapNotify, 0, False, m_display, m_root, x.xid, False};
        XSendEvent(m_display, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask, &withdraw);
    } else if (x.iconic && visible) {
        // Mapping is how a client takes an iconic window back to normal. Clearing the flag keeps
        // wmStateChanged from queueing a restore.
        x.iconic = false;
        XMapWindow(m_display, x.xid);
    }
}

// The window region as the X bounding and input shape, cut to the window:
// however many rectangles or however large a skin's region is, the server
// gets at most the window's own area, in requests of a size it takes.
void Desktop::sendShape(XWindow& x, const std::optional<Region>& shape, const RECT& rect) {
    // Recorded even when the extension is missing, as mirrorOne would otherwise call this on each
    // pass.
    x.shapeSent = shape;
    if (!m_shapeAvailable) return;
    if (!shape) {
        // A mask of None removes the shape, so the full rectangle shows and takes input again.
        XShapeCombineMask(m_display, x.xid, ShapeBounding, 0, 0, None, ShapeSet);
        XShapeCombineMask(m_display, x.xid, ShapeInput, 0, 0, None, ShapeSet);
        return;
    }
    // The cut also keeps coordinates small, since XRectangle holds just 16 bits for each value.
    const Region cut = shape->combined(Region(RECT{0, 0, width(rect), height(rect)}), Region::Op::And);
    std::vector<XRectangle> rects;
    rects.reserve(cut.rects().size());
    for (const RECT& r : cut.rects())
        rects.push_back(XRectangle{static_cast<short>(r.left), static_cast<short>(r.top),
                                   static_cast<unsigned short>(r.right - r.left),
                                   static_cast<unsigned short>(r.bottom - r.top)});
    // The extended limit is 0 when the server has no big requests; the plain one then applies.
    // Both count words of four bytes.
    long maximum = XExtendedMaxRequestSize(m_display);
    if (maximum == 0) maximum = XMaxRequestSize(m_display);
    // 16 words are left for the request's header. A limit of 65535 gives 32759 rectangles, so
    // 70000 go out as 32759, 32759 and 4482.
    const size_t chunk = static_cast<size_t>(std::max<long>((maximum - 16) / 2, 1));  // 2 words a rectangle
    for (int kind : {ShapeBounding, ShapeInput}) {
        if (rects.empty()) {
            // The loop below would send nothing for an empty list and leave the old shape in
            // force.
            XShapeCombineRectangles(m_display, x.xid, kind, 0, 0, nullptr, 0, ShapeSet, YXBanded);
            continue;
        }
        for (size_t at = 0; at < rects.size(); at += chunk) {
            const int count = static_cast<int>(std::min(chunk, rects.size() - at));
            // The first chunk replaces the old shape and later ones add to it. Set throughout
            // would leave just the last chunk.
            XShapeCombineRectangles(m_display, x.xid, kind, 0, 0, rects.data() + at, count,
                                    at == 0 ? ShapeSet : ShapeUnion, at == 0 ? YXBanded : Unsorted);
        }
    }
}

// Sets the name twice: as UTF-8 for managers that read _NET_WM_NAME, and as Latin-1 in WM_NAME for
// those that don't. Characters outside Latin-1 become question marks in the second.
void Desktop::sendTitle(XWindow& x, const std::string& title) {
    x.titleSent = title;
    const std::string utf8 = utf8Of(title);
    XChangeProperty(m_display, x.xid, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
    std::string latin1;
    for (unsigned char byte : title) {
        const char32_t c = codepage::fromAnsi(byte);
        latin1 += c < 0x100 ? static_cast<char>(c) : '?';
    }
    XChangeProperty(m_display, x.xid, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin1.data()), static_cast<int>(latin1.size()));
}

// Topmost, tool window and flashing as the window manager's states: a
// property before the window is mapped, requests to the manager after.
void Desktop::sendStates(XWindow& x, const TopLevel& w, bool initial) {
    unsigned long states = 0;
    if (w.exStyle & WS_EX_TOPMOST) states |= kStateAbove;
    // WS_EX_APPWINDOW wins over the tool window style and keeps the taskbar button.
    if ((w.exStyle & WS_EX_TOOLWINDOW) && !(w.exStyle & WS_EX_APPWINDOW)) states |= kStateSkipTaskbar;
    if (w.flashing) states |= kStateAttention;
    // statesSent starts with all bits set, which no real combination equals, so a managed window's
    // first call always writes the property, even with no state.
    if (states == x.statesSent || x.overrideRedirect) return;
    const std::pair<unsigned long, const char*> names[] = {{kStateAbove, "_NET_WM_STATE_ABOVE"},
                                                           {kStateSkipTaskbar, "_NET_WM_STATE_SKIP_TASKBAR"},
                                                           {kStateAttention, "_NET_WM_STATE_DEMANDS_ATTENTION"}};
    if (initial || !x.mapped) {
        std::vector<Atom> atoms;
        for (const auto& [bit, name] : names)
            if (states & bit) atoms.push_back(atom(name));
        XChangeProperty(m_display, x.xid, atom("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
    } else {
        for (const auto& [bit, name] : names) {
            // Just the changed bits are sent: going from 1 (above) to 4 (attention) takes one
            // message to remove the first and one to add the second.
            if ((states & bit) == (x.statesSent & bit)) continue;
            XEvent request{};
            request.xclient.type = ClientMessage;
            request.xclient.window = x.xid;
            request.xclient.message_type = atom("_NET_WM_STATE");
            request.xclient.format = 32;
            request.xclient.data.l[0] = (states & bit) ? 1 : 0;
            request.xclient.data.l[1] = static_cast<long>(atom(name));
            request.xclient.data.l[3] = 1;
            // Sent to the root window with these masks, the message reaches the window manager,
            // which then changes the property itself.
            XSendEvent(m_display, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
        }
    }
    x.statesSent = states;
}

// The platform's active window gets the input focus, its capture window
// the pointer grab, and a tracked popup menu the keyboard grab (its owner
// may be hidden, as a tray icon's is).
void Desktop::mirrorFocusAndCapture() {
    // Copied under the window manager's lock, which is released before the first X call.
    HWND active, capture, menuKeys;
    {
        user::State& s = user::state();
        user::Lock lock(s.mutex);
        active = s.active;
        capture = s.capture;
        // A child may hold the capture, but just top-level windows have an X window to grab for.
        if (capture) capture = user::rootOf(s, user::lookup(s, capture))->handle;
        menuKeys = s.menuKeys;
    }
    // If the menu's window isn't mapped yet, the handles still differ and the next pass tries
    // again; a grab for an earlier menu is given up meanwhile.
    if (menuKeys != m_keyboardGrabbed) {
        auto found = m_windows.find(menuKeys);
        if (found != m_windows.end() && found->second->mapped) {
            XGrabKeyboard(m_display, found->second->xid, False, GrabModeAsync, GrabModeAsync, CurrentTime);
            m_keyboardGrabbed = menuKeys;
        } else if (m_keyboardGrabbed) {
            XUngrabKeyboard(m_display, CurrentTime);
            m_keyboardGrabbed = nullptr;
        }
    }
    if (active != m_activeSent) {
        // Recorded before the checks, so each change of the active window is acted on once.
        m_activeSent = active;
        auto found = m_windows.find(active);
        // Nothing is asked when X already gave this window the focus, as after a click that
        // activated it.
        if (found != m_windows.end() && found->second->mapped && !found->second->overrideRedirect &&
            m_focused != active) {
            XEvent request{};
            request.xclient.type = ClientMessage;
            request.xclient.window = found->second->xid;
            request.xclient.message_type = atom("_NET_ACTIVE_WINDOW");
            request.xclient.format = 32;
            request.xclient.data.l[0] = 1;  // from an application
            request.xclient.data.l[1] = CurrentTime;
            XSendEvent(m_display, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
            XSetInputFocus(m_display, found->second->xid, RevertToParent, CurrentTime);
        }
    }
    if (capture == m_grabbed) return;
    auto found = m_windows.find(capture);
    if (found != m_windows.end() && found->second->mapped) {
        // The grab brings pointer events to this window even when the pointer is outside it. The
        // two None values leave the pointer unconfined and its cursor unchanged.
        XGrabPointer(m_display, found->second->xid, False,
                     ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask,
                     GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
        m_grabbed = capture;
    } else if (m_grabbed) {
        XUngrabPointer(m_display, CurrentTime);
        m_grabbed = nullptr;
    }
}

// A move or size that the window manager (or the user through it) made.
void Desktop::configured(const XConfigureEvent& event) {
    const HWND hwnd = hwndOf(event.window);
    auto found = m_windows.find(hwnd);
    if (found == m_windows.end()) return;
    XWindow& x = *found->second;
    // An event numbered 118 after a request numbered 120 still describes the old geometry and
    // would move the window back.
    if (event.serial < x.configureSerial || !x.mapped || x.iconic) return;  // before our last request
    int left = event.x, top = event.y;
    // Real events give the position within the parent, which may be a frame of the window
    // manager's; sent ones already use root coordinates, as ICCCM lays down. Override-redirect
    // windows stay children of the root.
    if (!event.send_event && !x.overrideRedirect) {
        Window child;
        XTranslateCoordinates(m_display, event.window, m_root, 0, 0, &left, &top, &child);
    }
    const RECT now{left, top, left + event.width, top + event.height};
    if (sameRect(now, x.sent)) return;
    // With the new geometry noted as sent, mirrorOne sees no difference once the queued
    // SetWindowPos has run.
    x.sent = now;
    // Queued, because SetWindowPos can run window procedures, which must not happen under m_mutex.
    // The values are captured by copy, as the event is gone by then.
    user::queueRawInput(hwnd, [hwnd, now] {
        SetWindowPos(hwnd, nullptr, now.left, now.top, width(now), height(now), SWP_NOZORDER | SWP_NOACTIVATE);
    });
}

// The window manager iconified the window, or gave it back.
void Desktop::wmStateChanged(Window xid) {
    const HWND hwnd = hwndOf(xid);
    auto found = m_windows.find(hwnd);
    if (found == m_windows.end()) return;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Stays like this when the property is missing or unreadable, and then neither case below
    // applies.
    long state = WithdrawnState;
    if (XGetWindowProperty(m_display, xid, atom("WM_STATE"), 0, 2, False, atom("WM_STATE"), &type, &format, &count,
                           &after, &data) == Success &&
        data && count >= 1)
        state = reinterpret_cast<const long*>(data)[0];
    if (data) XFree(data);
    XWindow& x = *found->second;
    // The flag separates the user's doing from ours: mirrorOne sets it before it iconifies, so
    // just a change made elsewhere gets through.
    if (state == IconicState && !x.iconic) {
        x.iconic = true;
        user::queueRawInput(hwnd, [hwnd] { ShowWindow(hwnd, SW_SHOWMINNOACTIVE); });
    } else if (state == NormalState && x.iconic) {
        x.iconic = false;
        user::queueRawInput(hwnd, [hwnd] { ShowWindow(hwnd, SW_RESTORE); });
    }
}

}  // namespace platform::desktop
