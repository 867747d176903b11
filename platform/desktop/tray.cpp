// Tray icons in the desktop's system tray (the freedesktop system-tray
// protocol over XEmbed): each icon is a small window that the tray embeds;
// it shows the icon, reports clicks to the icon's callback message and
// carries the tip as its name. Without a tray the calls fail, as without a
// shell; a tray that appears (or comes back) gets every icon docked again
// and the program the "TaskbarCreated" broadcast.
#include <X11/Xatom.h>

#include <algorithm>

#include "desktop/x11.h"
#include "gdi/gdi_object.h"
#include "winuser.h"

namespace platform::desktop {
namespace {

// Keeps one TrayEntry per icon in m_tray; an entry's xid tells whether it has a window in a tray
// at the moment. trayAdd docks an icon before storing it, and trayModify and trayDelete find it
// again by hwnd and id. Events reach trayEvent, which follows the tray's coming and going, records
// sizes and turns clicks into posted messages. It leaves drawing to paintTray, because painting
// needs the GDI lock and that lock must be taken before m_mutex.
constexpr long kRequestDock = 0;
// dock sets this flag in _XEMBED_INFO instead of mapping the window itself; the embedder then maps
// it.
constexpr long kXembedMapped = 1;
constexpr int kDefaultIconSize = 22;

// The icon drawn at the tray's size: colour, and which pixels it covers.
struct IconPixels {
    std::vector<uint32_t> color;
    std::vector<bool> covered;
};

// Draws twice into one 32-bit DIB: the mask pass gives the coverage, the image pass the colours.
// If the DIB can't be made, nothing is marked as covered, so the caller's clip mask is empty and
// no pixel shows.
IconPixels drawIcon(HICON icon, int width, int height) {
    IconPixels pixels{std::vector<uint32_t>(static_cast<size_t>(width) * height, 0),
                      std::vector<bool>(static_cast<size_t>(width) * height, false)};
    BITMAPINFO info = topDown32(width, height);
    HDC dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits) {
        DeleteDC(dc);
        return pixels;
    }
    HGDIOBJ old = SelectObject(dc, bitmap);
    auto* out = static_cast<uint32_t*>(bits);
    // The mask on white leaves black where the icon covers the screen.
    std::fill(out, out + pixels.color.size(), 0xFFFFFFu);
    DrawIconEx(dc, 0, 0, icon, width, height, 0, nullptr, DI_MASK);
    // GDI may batch its drawing, so it is flushed before the bits are read directly.
    GdiFlush();
    for (size_t i = 0; i < pixels.covered.size(); ++i) pixels.covered[i] = (out[i] & 0xFFFFFF) == 0;
    // Back to black, so that no white from the mask pass is left in the colours.
    std::fill(out, out + pixels.color.size(), 0u);
    DrawIconEx(dc, 0, 0, icon, width, height, 0, nullptr, DI_IMAGE);
    GdiFlush();
    std::copy(out, out + pixels.color.size(), pixels.color.begin());
    // The bitmap has to leave the DC before it can be deleted, and the pixels are copied by then
    // because the bits go with it.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

}  // namespace

// Returns 0 without a tray. A new owner is asked for its structure events, since its DestroyNotify
// is how trayEvent learns that the tray has gone.
Window Desktop::trayManager() {
    const Window owner = XGetSelectionOwner(m_display, m_trayAtom);
    if (owner != m_trayManager) {
        m_trayManager = owner;
        if (owner) XSelectInput(m_display, owner, StructureNotifyMask);
    }
    return owner;
}

// True means that the request was sent, not that the tray accepted it. An entry that already has a
// window keeps it and just asks again.
bool Desktop::dock(TrayEntry& entry) {
    if (!trayManager()) return false;
    if (!entry.xid) {
        XSetWindowAttributes attributes{};
        // ParentRelative lets XClearWindow in paintTrayIcon bring back the tray's own background
        // around the icon.
        attributes.background_pixmap = ParentRelative;
        attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
        // A first guess, used until ConfigureNotify brings the size the tray gives.
        entry.width = entry.height = kDefaultIconSize;
        entry.xid = XCreateWindow(m_display, m_root, 0, 0, kDefaultIconSize, kDefaultIconSize, 0, CopyFromParent,
                                  InputOutput, CopyFromParent, CWBackPixmap | CWEventMask, &attributes);
        // Xlib takes 32-bit property items as an array of long, even where a long has 64 bits.
        const long info[2] = {0, kXembedMapped};
        XChangeProperty(m_display, entry.xid, atom("_XEMBED_INFO"), atom("_XEMBED_INFO"), 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(info), 2);
        XClassHint classHint{const_cast<char*>("tessivar"), const_cast<char*>("Tessivar")};
        XSetClassHint(m_display, entry.xid, &classHint);
    }
    XChangeProperty(m_display, entry.xid, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(entry.icon.tip.data()),
                    static_cast<int>(entry.icon.tip.size()));
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = m_trayManager;
    request.xclient.message_type = atom("_NET_SYSTEM_TRAY_OPCODE");
    request.xclient.format = 32;
    request.xclient.data.l[0] = CurrentTime;
    request.xclient.data.l[1] = kRequestDock;
    request.xclient.data.l[2] = static_cast<long>(entry.xid);
    XSendEvent(m_display, m_trayManager, False, NoEventMask, &request);
    XFlush(m_display);
    return true;
}

// Zeroing xid also keeps the window's late DestroyNotify from matching an entry in trayEvent.
void Desktop::undock(TrayEntry& entry) {
    if (!entry.xid) return;
    XDestroyWindow(m_display, entry.xid);
    entry.xid = 0;
}

// GDI lock held (taken before m_mutex).
void Desktop::paintTrayIcon(TrayEntry& entry) {
    entry.needsPaint = false;
    if (!entry.xid || entry.width <= 0 || entry.height <= 0 || entry.width > 512 || entry.height > 512) return;
    XClearWindow(m_display, entry.xid);
    if (!entry.icon.icon) return;
    // The icon is a centred square: in a window 40 wide and 24 high, size is 24, left 8 and top 0.
    const int size = std::min(entry.width, entry.height);
    const IconPixels pixels = drawIcon(entry.icon.icon, size, size);
    XImage* image = XCreateImage(m_display, m_visual, static_cast<unsigned>(m_depth), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(size), static_cast<unsigned>(size), 32, 0);
    if (!image) return;
    // Allocated after XCreateImage, which works out bytes_per_line, and with calloc because
    // XDestroyImage releases the data with free.
    image->data = static_cast<char*>(std::calloc(static_cast<size_t>(image->bytes_per_line), size));
    // Rows of the mask are rounded up to whole bytes: 22 pixels take 3.
    const int stride = (size + 7) / 8;
    std::vector<char> mask(static_cast<size_t>(stride) * size, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const size_t i = static_cast<size_t>(y) * size + x;
            XPutPixel(image, x, y, pixels.color[i]);
            // XCreateBitmapFromData takes the lowest bit as the leftmost pixel: x = 10 sets bit 2
            // of the row's byte 1.
            if (pixels.covered[i]) mask[static_cast<size_t>(y) * stride + x / 8] |= static_cast<char>(1 << (x % 8));
        }
    const int left = (entry.width - size) / 2, top = (entry.height - size) / 2;
    Pixmap clip = XCreateBitmapFromData(m_display, entry.xid, mask.data(), static_cast<unsigned>(size),
                                        static_cast<unsigned>(size));
    GC gc = XCreateGC(m_display, entry.xid, 0, nullptr);
    XSetClipMask(m_display, gc, clip);
    // The mask starts at the window's corner unless moved, so it gets the same offset as the
    // image.
    XSetClipOrigin(m_display, gc, left, top);
    XPutImage(m_display, entry.xid, gc, image, 0, 0, left, top, static_cast<unsigned>(size),
              static_cast<unsigned>(size));
    XFreeGC(m_display, gc);
    XFreePixmap(m_display, clip);
    XDestroyImage(image);
}

void Desktop::paintTray() {
    for (TrayEntry& entry : m_tray)
        if (entry.needsPaint) paintTrayIcon(entry);
}

// A tray came (back): every icon docks again, and programs hear of it.
void Desktop::trayAppeared() {
    // Needed even when m_tray is empty, as otherwise the new tray would not be watched for its
    // end.
    trayManager();
    for (TrayEntry& entry : m_tray) {
        undock(entry);
        dock(entry);
    }
    static const UINT taskbarCreated = RegisterWindowMessage("TaskbarCreated");
    // Posted rather than sent, so that no window procedure runs while m_mutex is held.
    PostMessage(HWND_BROADCAST, taskbarCreated, 0, 0);
}

bool Desktop::trayEvent(const XEvent& event) {
    // Owners of other manager selections announce themselves the same way, so the selection named
    // in l[1] has to match.
    if (event.type == ClientMessage && event.xclient.window == m_root &&
        event.xclient.message_type == atom("MANAGER") && static_cast<Atom>(event.xclient.data.l[1]) == m_trayAtom) {
        trayAppeared();
        return true;
    }
    if (event.type == DestroyNotify && m_trayManager && event.xdestroywindow.window == m_trayManager) {
        m_trayManager = 0;
        // The entries stay in m_tray without a window, ready for trayAppeared to dock them again.
        for (TrayEntry& entry : m_tray) undock(entry);
        return true;
    }
    auto found = std::find_if(m_tray.begin(), m_tray.end(),
                              [&](const TrayEntry& entry) { return entry.xid && entry.xid == event.xany.window; });
    if (found == m_tray.end()) return false;
    TrayEntry& entry = *found;
    switch (event.type) {
    // Painting is left to the icon's thread; the empty message wakes it if it is waiting.
    case Expose: entry.needsPaint = true; PostThreadMessage(entry.threadId, WM_NULL, 0, 0); break;
    case ConfigureNotify:
        entry.width = event.xconfigure.width;
        entry.height = event.xconfigure.height;
        entry.needsPaint = true;
        break;
    case DestroyNotify: entry.xid = 0; break;
    case ButtonPress:
    case ButtonRelease: {
        const bool down = event.type == ButtonPress;
        UINT message = 0;
        switch (event.xbutton.button) {
        case Button1: message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
        case Button2: message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
        case Button3: message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
        default: return true;
        }
        if (down) {
            const bool twice = entry.lastPressButton == event.xbutton.button &&
                               event.xbutton.time - entry.lastPressTime <= GetDoubleClickTime();
            // A double click clears the button, so a third press starts a new pair: at 0, 200 and
            // 400 ms with a limit of 500, the messages are down, double click, down.
            entry.lastPressButton = twice ? 0 : event.xbutton.button;
            entry.lastPressTime = event.xbutton.time;
            // The step from down to double click is the same for all three buttons, so the left
            // button's difference serves them all.
            if (twice) message += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
        }
        if (entry.icon.callbackMessage)
            PostMessage(entry.icon.hwnd, entry.icon.callbackMessage, entry.icon.id, static_cast<LPARAM>(message));
        break;
    }
    default: break;
    }
    return true;
}

bool Desktop::trayAdd(const display::TrayIcon& icon) {
    gdi::Guard gdi(gdi::gdiLock());
    std::lock_guard lock(m_mutex);
    if (m_lost) return false;
    TrayEntry entry;
    entry.icon = icon;
    entry.threadId = GetWindowThreadProcessId(icon.hwnd, nullptr);
    // Docked before it is stored, so a failed call leaves no entry behind.
    if (!dock(entry)) return false;
    m_tray.push_back(entry);
    return true;
}

bool Desktop::trayModify(const display::TrayIcon& icon) {
    gdi::Guard gdi(gdi::gdiLock());
    std::lock_guard lock(m_mutex);
    auto found = std::find_if(m_tray.begin(), m_tray.end(), [&](const TrayEntry& entry) {
        return entry.icon.hwnd == icon.hwnd && entry.icon.id == icon.id;
    });
    if (found == m_tray.end() || m_lost) return false;
    // Compared before the next line overwrites the old tip.
    const bool newTip = found->icon.tip != icon.tip;
    found->icon = icon;
    if (found->xid && newTip)
        XChangeProperty(m_display, found->xid, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(icon.tip.data()), static_cast<int>(icon.tip.size()));
    // Painted at once, which is why this method takes the GDI lock. An undocked icon is just
    // stored, and its new data is used when it docks.
    paintTrayIcon(*found);
    XFlush(m_display);
    return true;
}

bool Desktop::trayDelete(HWND hwnd, UINT id) {
    std::lock_guard lock(m_mutex);
    auto found = std::find_if(m_tray.begin(), m_tray.end(), [&](const TrayEntry& entry) {
        return entry.icon.hwnd == hwnd && entry.icon.id == id;
    });
    if (found == m_tray.end()) return false;
    // After the connection is lost the entry is still removed, but without any X call.
    if (!m_lost) undock(*found);
    m_tray.erase(found);
    if (!m_lost) XFlush(m_display);
    return true;
}

}  // namespace platform::desktop
