// Pushing pixels: what a thread drew since it last slept, composed from its
// top-level window and the children painting into it, goes to the X window
// as the damaged rectangles only, through shared memory where the server
// offers it. The screen DC's drawing (rubber bands) is XORed onto the root.
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>
#include <cstring>

#include "desktop/x11.h"
#include "gdi/canvas.h"
#include "internal/window_paint.h"
#include "winuser.h"

namespace platform::desktop {
namespace {

// Damage flows through here in three stages. Drawing code records one bounding rectangle per
// window under a mutex of its own; a thread's push then moves those rectangles into the region of
// each top-level window it owns; and each mapped window with damage is composed into its frame,
// copied into an X image and sent. The image and frame are kept per window and rebuilt when the
// size changes. Locks are taken in the order GDI, desktop, damage, and new code must keep that
// order to avoid a deadlock.
constexpr size_t kMostRectangles = 16;  // more than this and the bounds go as one

// True when the image's memory layout matches the surface's 0xRRGGBB pixels, so that rows can be
// copied without conversion.
bool direct(const XImage* image) {
    return image->bits_per_pixel == 32 && image->red_mask == 0xFF0000 && image->green_mask == 0xFF00 &&
           image->blue_mask == 0xFF && image->byte_order == LSBFirst;
}

// The rectangle is used for both source and target, so it must lie within the surface and the
// image alike.
void copyRows(const Surface& from, XImage* image, const RECT& r) {
    if (direct(image)) {
        for (int y = r.top; y < r.bottom; ++y)
            std::memcpy(image->data + static_cast<size_t>(y) * image->bytes_per_line + r.left * 4, from.row(y) + r.left,
                        static_cast<size_t>(r.right - r.left) * 4);
        return;
    }
    // Another visual: each pixel through the image's own masks.
    auto scale = [](uint32_t value, unsigned long mask) {
        // An empty mask has no lowest set bit, and the search below would never end.
        if (!mask) return 0ul;
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        const unsigned long top = mask >> shift;
        // Adding 127 rounds to nearest. With mask 0xF800 the shift is 11 and top is 31, so 128
        // becomes (3968 + 127) / 255 = 16, stored as 0x8000.
        return ((value * top + 127) / 255) << shift;
    };
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            const uint32_t p = from.row(y)[x];
            XPutPixel(image, x, y,
                      scale((p >> 16) & 0xFF, image->red_mask) | scale((p >> 8) & 0xFF, image->green_mask) |
                          scale(p & 0xFF, image->blue_mask));
        }
}

}  // namespace

// The area is relative to the window's own corner; a null window stands for the screen. Only the
// damage mutex is taken, so a caller need not wait for a push in progress.
void Desktop::damaged(HWND hwnd, const RECT& area) {
    std::lock_guard lock(m_damageMutex);
    auto [entry, added] = m_pendingDamage.emplace(hwnd, area);
    if (added) return;
    RECT& r = entry->second;
    // Grows to the bounds of both: (0,0,10,10) and (20,20,30,30) become (0,0,30,30), including the
    // undamaged space between.
    r = RECT{std::min(r.left, area.left), std::min(r.top, area.top), std::max(r.right, area.right),
             std::max(r.bottom, area.bottom)};
}

// Sends what belongs to the given thread's windows, and the screen overlay whichever thread calls.
// Damage of other threads' windows is put back for them.
void Desktop::pushDamage(DWORD threadId) {
    gdi::Guard gdi(gdi::gdiLock());
    std::lock_guard lock(m_mutex);
    if (m_lost) return;
    std::map<HWND, RECT> pending;
    {
        std::lock_guard damage(m_damageMutex);
        // Swapping empties the shared map at once, so the damage mutex is not held during the slow
        // work of composing and sending.
        pending.swap(m_pendingDamage);
    }
    std::map<HWND, RECT> keep;
    for (const auto& [hwnd, area] : pending) {
        if (!hwnd) {
            keep.emplace(hwnd, area);  // the screen: below
            continue;
        }
        const HWND root = GetAncestor(hwnd, GA_ROOT);
        auto found = m_windows.find(root);
        // The top-level window has no X window, so there is nowhere to show this damage and it is
        // dropped.
        if (found == m_windows.end()) continue;
        XWindow& x = *found->second;
        if (x.threadId != threadId) {
            keep.emplace(hwnd, area);  // its own thread pushes it
            continue;
        }
        RECT inRoot = area, windowRect{}, rootRect{};
        GetWindowRect(hwnd, &windowRect);
        GetWindowRect(root, &rootRect);
        // Moves the area from the child's coordinates to its root's: a child at screen x 110 in a
        // root at 100 shifts it right by 10.
        OffsetRect(&inRoot, windowRect.left - rootRect.left, windowRect.top - rootRect.top);
        x.damage = x.damage.combined(Region(inRoot), Region::Op::Or);
    }
    // An unmapped window is passed over with its region intact, so the damage is still there when
    // a later push finds it mapped.
    for (auto& [hwnd, x] : m_windows)
        if (x->threadId == threadId && x->mapped && !x->damage.empty()) pushWindow(*x);
    if (auto screen = keep.find(nullptr); screen != keep.end()) {
        pushScreen(screen->second);
        keep.erase(screen);
    }
    if (!keep.empty()) {
        std::lock_guard damage(m_damageMutex);
        for (const auto& [hwnd, area] : keep) {
            // New damage may have arrived for the same window since the swap, so the kept area is
            // joined to it instead of replacing it.
            auto [entry, added] = m_pendingDamage.emplace(hwnd, area);
            if (!added) UnionRect(&entry->second, &entry->second, &area);
        }
    }
}

void Desktop::pushWindow(XWindow& x) {
    RECT rect{};
    GetWindowRect(x.hwnd, &rect);
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    // Clips to the present size, since damage recorded before the window shrank could reach past
    // the image's edge.
    Region damage = x.damage.combined(Region(RECT{0, 0, w, h}), Region::Op::And);
    x.damage = Region();
    if (damage.empty() || !ensureImage(x.push, w, h)) return;
    if (x.push.frame.width != w || x.push.frame.height != h) x.push.frame.resize(w, h);
    Region onScreen = damage;
    // Composition takes screen coordinates, while the frame, the image and the X window all count
    // from the window's corner.
    onScreen.offset(rect.left, rect.top);
    gdi::composeWindow(x.push.frame, POINT{rect.left, rect.top}, x.hwnd, onScreen);
    std::vector<RECT> rects = damage.rects();
    // Seventeen small rectangles would mean seventeen requests; their bounds cost more pixels but
    // a single one.
    if (rects.size() > kMostRectangles) rects = {damage.bounds()};
    GC gc = DefaultGC(m_display, m_screen);
    for (const RECT& r : rects) {
        copyRows(x.push.frame, x.push.image, r);
        const unsigned rw = static_cast<unsigned>(r.right - r.left), rh = static_cast<unsigned>(r.bottom - r.top);
        if (x.push.shared)
            XShmPutImage(m_display, x.xid, gc, x.push.image, r.left, r.top, r.left, r.top, rw, rh, False);
        else
            XPutImage(m_display, x.xid, gc, x.push.image, r.left, r.top, r.left, r.top, rw, rh);
    }
    // The server reads shared memory later: done before it is written again.
    if (x.push.shared) XSync(m_display, False);
}

// Makes the image fit the given size, reusing it when nothing changed. False means there is
// nothing to draw into.
bool Desktop::ensureImage(PushImage& push, int width, int height) {
    if (push.image && push.width == width && push.height == height) return true;
    releaseImage(push);
    if (width <= 0 || height <= 0) return false;
    push.width = width;
    push.height = height;
    if (m_shmAvailable) {
        push.image = XShmCreateImage(m_display, m_visual, static_cast<unsigned>(m_depth), ZPixmap, nullptr, &push.shm,
                                     static_cast<unsigned>(width), static_cast<unsigned>(height));
        if (push.image) {
            push.shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(push.image->bytes_per_line) * height,
                                    IPC_CREAT | 0600);
            void* memory = push.shm.shmid >= 0 ? shmat(push.shm.shmid, nullptr, 0) : reinterpret_cast<void*>(-1);
            if (memory != reinterpret_cast<void*>(-1)) {
                push.shm.shmaddr = push.image->data = static_cast<char*>(memory);
                push.shm.readOnly = False;
                push.shared = XShmAttach(m_display, &push.shm);
                // The round trip has the server handle the attach before the segment is marked for
                // removal below. Marking it this early means that the memory cannot outlive both
                // processes, even after a crash.
                XSync(m_display, False);
            }
            if (push.shm.shmid >= 0) shmctl(push.shm.shmid, IPC_RMID, nullptr);  // freed once both detach
            if (push.shared) return true;
            if (memory != reinterpret_cast<void*>(-1)) shmdt(memory);
            // The segment is already detached, so the image must not keep a pointer into it.
            push.image->data = nullptr;
            XDestroyImage(push.image);
            push.image = nullptr;
            m_shmAvailable = false;  // a remote server, say: plain images from now on
        }
    }
    push.image = XCreateImage(m_display, m_visual, static_cast<unsigned>(m_depth), ZPixmap, 0, nullptr,
                              static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (!push.image) return false;
    // Must come from the malloc family, because XDestroyImage releases it with free.
    push.image->data = static_cast<char*>(std::calloc(static_cast<size_t>(push.image->bytes_per_line), height));
    return push.image->data != nullptr;
}

void Desktop::releaseImage(PushImage& push) {
    if (!push.image) return;
    if (push.shared) {
        // With the connection lost no request can be sent, but this process must still unmap its
        // own side.
        if (!m_lost) XShmDetach(m_display, &push.shm);
        shmdt(push.shm.shmaddr);
        push.image->data = nullptr;
    }
    XDestroyImage(push.image);  // frees plain data too
    push.image = nullptr;
    push.shared = false;
}

// What changed in the screen DC's overlay since it was last shown, XORed
// onto the screen over every window, as the overlay is XORed in headless.
void Desktop::pushScreen(const RECT& area) {
    const Surface& overlay = gdi::screenOverlay();
    if (m_overlayShown.width != overlay.width || m_overlayShown.height != overlay.height)
        m_overlayShown.resize(overlay.width, overlay.height);
    // Clipped to the overlay, as the rows below are indexed without further checks.
    const RECT r{std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0), std::min<LONG>(area.right, overlay.width),
                 std::min<LONG>(area.bottom, overlay.height)};
    if (r.left >= r.right || r.top >= r.bottom) return;
    Surface delta;
    delta.resize(r.right - r.left, r.bottom - r.top);
    bool any = false;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            // XORing the difference moves the screen from the old overlay to the new. A band pixel
            // that went from 0xFFFFFF to 0 gives 0xFFFFFF, which undoes the first XOR; an
            // unchanged pixel gives 0 and leaves the screen alone.
            const uint32_t change = overlay.row(y)[x] ^ m_overlayShown.row(y)[x];
            delta.row(y - r.top)[x - r.left] = change;
            // Must follow the XOR above, which needs the old value; without it the next push would
            // apply the same change again and erase it.
            m_overlayShown.row(y)[x] = overlay.row(y)[x];
            any = any || change;
        }
    if (!any) return;
    XImage* image = XCreateImage(m_display, m_visual, static_cast<unsigned>(m_depth), ZPixmap, 0, nullptr,
                                 static_cast<unsigned>(delta.width), static_cast<unsigned>(delta.height), 32, 0);
    if (!image) return;
    image->data = static_cast<char*>(std::calloc(static_cast<size_t>(image->bytes_per_line), delta.height));
    copyRows(delta, image, RECT{0, 0, delta.width, delta.height});
    XGCValues values{};
    values.function = GXxor;
    // By default drawing on the root is clipped by the windows over it; this mode draws across
    // them.
    values.subwindow_mode = IncludeInferiors;
    GC gc = XCreateGC(m_display, m_root, GCFunction | GCSubwindowMode, &values);
    XPutImage(m_display, m_root, gc, image, 0, 0, r.left, r.top, static_cast<unsigned>(delta.width),
              static_cast<unsigned>(delta.height));
    XFreeGC(m_display, gc);
    XDestroyImage(image);
}

}  // namespace platform::desktop
