// Window geometry: the non-client model, SetWindowPos, ShowWindow, z-order,
// coordinate mapping, hit testing, screen metrics and the work area.
#include <algorithm>

#include "internal/display.h"
#include "user_state.h"

namespace platform::user {
namespace {

// Frame and bar sizes in pixels. nonClientInsets lays windows out with them and GetSystemMetrics
// reports the same values, so a program that computes its own layout agrees with the real one.
constexpr int kBorder = 1;
constexpr int kFixedFrame = 3;
constexpr int kSizeFrame = 4;
constexpr int kCaption = 19;
constexpr int kSmallCaption = 15;
constexpr int kMenuBar = 19;
constexpr int kScrollBar = 16;
// Minimized windows are parked here, far off the screen; the value serves for both x and y.
constexpr int kIconicX = -32000;
constexpr int kIconicWidth = 160;
constexpr int kIconicHeight = 24;

int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }

// Replaces the update region instead of adding to it, since the full client area covers whatever
// was pending. The state must be locked, and the size must already be the new one.
void invalidateClient(Window& w) {
    w.update = Region(RECT{0, 0, clientWidth(w), clientHeight(w)});
    w.erase = true;
    wakeQueue(*w.queue, QS_PAINT);
}

// A handle that no longer resolves is in neither band, so both questions get false.
bool inBand(State& s, HWND hwnd, bool topmost) {
    Window* w = lookup(s, hwnd);
    return w && ((w->exStyle & WS_EX_TOPMOST) != 0) == topmost;
}

// A window made topmost takes its owned windows into the topmost band with
// it, and one made non-topmost takes them out again.
void setOwnedTopmost(State& s, HWND owner, bool topmost, int depth) {
    // Bounds the recursion should windows own each other in a circle.
    if (depth > 32) return;
    // Changes flags but not the order of the list, so walking it is sound; raiseOwned moves the
    // windows afterwards.
    for (HWND top : s.desktop.children) {
        Window* w = lookup(s, top);
        if (!w || w->owner != owner) continue;
        if (topmost) w->exStyle |= WS_EX_TOPMOST;
        else w->exStyle &= ~WS_EX_TOPMOST;
        setOwnedTopmost(s, top, topmost, depth + 1);
    }
}

void reorder(State& s, Window& w, HWND after) {
    Window* parent = lookup(s, w.parent);
    if (!parent) return;
    auto& list = parent->children;
    // The list runs front to back. Taking the window out first means that naming the window itself
    // as the one to follow finds nothing and ends at the top.
    std::erase(list, w.handle);
    const bool topLevel = parent == &s.desktop;
    // HWND_BOTTOM also ends topmost status, and a child window cannot gain it. Plain HWND_TOP
    // leaves the flag alone and raises the window within its band.
    if (after == HWND_TOPMOST || after == HWND_NOTOPMOST || after == HWND_BOTTOM) {
        if (topLevel && after == HWND_TOPMOST)
            w.exStyle |= WS_EX_TOPMOST;
        else
            w.exStyle &= ~WS_EX_TOPMOST;
        // The owned windows need their new flag before raiseOwned runs below, as insertAtTop picks
        // the band by it.
        if (topLevel && after != HWND_BOTTOM) setOwnedTopmost(s, w.handle, after == HWND_TOPMOST, 0);
    }
    if (after == HWND_BOTTOM) {
        list.push_back(w.handle);
        return;
    }
    auto position = std::find(list.begin(), list.end(), after);
    // A window to follow that is not among the siblings is treated like HWND_TOP.
    if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST || position == list.end()) {
        insertAtTop(s, *parent, w);
        if (topLevel) raiseOwned(s, w.handle, 0);
        return;
    }
    // Step past the named window, so that the new place is directly behind it. With topmost A and
    // B before normal C and D, a normal window placed after A moves on past B and lands in front
    // of C.
    ++position;
    // A window placed among topmost windows stays behind them unless it is
    // topmost itself; a topmost window placed below normal ones loses it.
    if (w.exStyle & WS_EX_TOPMOST) {
        if (!inBand(s, after, true)) w.exStyle &= ~WS_EX_TOPMOST;
    } else {
        while (position != list.end() && inBand(s, *position, true)) ++position;
    }
    list.insert(position, w.handle);
}

// By default a 30-pixel task bar runs along the bottom of the screen.
RECT workArea(const State& s) { return s.workArea.value_or(RECT{0, 0, s.screenWidth, s.screenHeight - 30}); }

// A maximized child fills its parent's client area, in that area's coordinates; other windows fill
// the work area, frame included.
RECT maximizedRect(State& s, const Window& w) {
    if (w.style & WS_CHILD) {
        Window* parent = lookup(s, w.parent);
        return parent ? RECT{0, 0, clientWidth(*parent), clientHeight(*parent)} : w.rect;
    }
    return workArea(s);
}

struct Hit {
    HWND hwnd = nullptr;
    int code = HTNOWHERE;
};

// The children of parent under a screen point, front to back.
std::vector<HWND> childrenAt(HWND parent, POINT pt) {
    // Collects handles under the lock and returns them, so that search can send messages to the
    // windows without holding it.
    State& s = state();
    Lock lock(s.mutex);
    Window* p = lookup(s, parent);
    std::vector<HWND> found;
    if (!p) return found;
    // Children are clipped to their parent's client area, so a point outside it hits none of them,
    // even where a child's rectangle reaches that far.
    if (p != &s.desktop) {
        const POINT origin = clientScreenOrigin(s, *p);
        if (pt.x < origin.x || pt.y < origin.y || pt.x >= origin.x + clientWidth(*p) ||
            pt.y >= origin.y + clientHeight(*p))
            return found;
    }
    for (HWND child : p->children) {
        Window* c = lookup(s, child);
        if (!c || !(c->style & WS_VISIBLE)) continue;
        // A disabled child lets the point through to what lies behind it, while a disabled
        // top-level window still takes the hit.
        if ((c->style & WS_CHILD) && (c->style & WS_DISABLED)) continue;
        const POINT origin = screenOrigin(s, *c);
        const int x = pt.x - origin.x;
        const int y = pt.y - origin.y;
        if (x < 0 || y < 0 || x >= width(c->rect) || y >= height(c->rect)) continue;
        // The shape is in window coordinates, measured from the outer corner and not from the
        // client area.
        if (c->shape && !c->shape->contains(x, y)) continue;
        found.push_back(child);
    }
    return found;
}

// Goes depth first: the children of a window are tried before the window itself, so the innermost
// one that accepts the point wins.
Hit search(HWND parent, POINT pt) {
    for (HWND child : childrenAt(parent, pt)) {
        Hit inner = search(child, pt);
        if (inner.hwnd) return inner;
        const int code = static_cast<int>(send(child, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)));
        // Moves on to the next sibling behind. If none accepts, the empty result makes the
        // caller's loop ask the parent about itself.
        if (code == HTTRANSPARENT) continue;
        return Hit{child, code};
    }
    return Hit{};
}

// How much SetWindowPos repaints: no frame, the window's own frame, or that and the frames of its
// shown descendants.
enum class FramePaint { None, Alone, WithChildren };

// A window coming into view paints its frame, and so do its shown children,
// which could not while it was hidden.
void paintFrames(HWND hwnd, bool withChildren) {
    // A region argument of 1 stands for the entire frame.
    send(hwnd, WM_NCPAINT, 1, 0);
    if (!withChildren) return;
    // A hidden child is skipped together with everything below it.
    for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetWindowLong(child, GWL_STYLE) & WS_VISIBLE) paintFrames(child, true);
}

}  // namespace

// Serves new windows and those already in the list, as the erase does nothing when the handle is
// absent. A normal window goes behind the leading run of topmost ones, which relies on that run
// being unbroken at the front.
void insertAtTop(State& s, Window& parent, Window& w) {
    auto& list = parent.children;
    std::erase(list, w.handle);
    auto it = list.begin();
    if (!(w.exStyle & WS_EX_TOPMOST))
        while (it != list.end() && inBand(s, *it, true)) ++it;
    list.insert(it, w.handle);
}

void raiseOwned(State& s, HWND owner, int depth) {
    // A null owner would match every top-level window that has none.
    if (!owner || depth > 32) return;
    // Gathered first, because insertAtTop rearranges the list being walked.
    std::vector<HWND> owned;
    for (HWND top : s.desktop.children)
        if (Window* w = lookup(s, top); w && w->owner == owner) owned.push_back(top);
    // Back to front, so that they keep their order among themselves.
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
        insertAtTop(s, s.desktop, *lookup(s, *it));
        raiseOwned(s, *it, depth + 1);
    }
}

RECT nonClientInsets(DWORD style, DWORD exStyle, bool hasMenu) {
    int edge = 0;
    // The widest applicable frame wins; the styles do not add up. A sizable window with caption
    // and menu gets 4 at the left, right and bottom, and 4 + 19 + 19 = 42 at the top.
    if (style & WS_THICKFRAME)
        edge = kSizeFrame;
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        edge = kFixedFrame;
    else if (style & WS_BORDER)
        edge = kBorder;
    if (exStyle & WS_EX_CLIENTEDGE) edge += 2;
    if (exStyle & WS_EX_STATICEDGE) edge += 1;
    RECT insets{edge, edge, edge, edge};
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so both must be set; a plain nonzero test
    // would give every bordered window a caption.
    if ((style & WS_CAPTION) == WS_CAPTION) insets.top += (exStyle & WS_EX_TOOLWINDOW) ? kSmallCaption : kCaption;
    if (hasMenu) insets.top += kMenuBar;
    // A window's own scroll bars lie inside its frame, beside the client area.
    if (style & WS_VSCROLL) insets.right += kScrollBar;
    if (style & WS_HSCROLL) insets.bottom += kScrollBar;
    return insets;
}

RECT clientInsets(const Window& w) {
    // A menu takes up space in windows other than children; in a child the field adds no bar.
    return nonClientInsets(w.style, w.exStyle, !(w.style & WS_CHILD) && w.menu);
}

int clientWidth(const Window& w) {
    const RECT insets = clientInsets(w);
    // A window smaller than its frame has an empty client area, not a negative one: a sizable
    // window with a caption, minimized to 24 high, has insets of 23 + 4 and gets height 0.
    return std::max(0, width(w.rect) - insets.left - insets.right);
}

int clientHeight(const Window& w) {
    const RECT insets = clientInsets(w);
    return std::max(0, height(w.rect) - insets.top - insets.bottom);
}

// Calls clientScreenOrigin for the parent, which calls back here, until the desktop ends the climb
// at 0,0. Each rectangle is relative to the parent's client area.
POINT screenOrigin(State& s, const Window& w) {
    if (&w == &s.desktop) return POINT{0, 0};
    Window* parent = lookup(s, w.parent);
    const POINT base = parent ? clientScreenOrigin(s, *parent) : POINT{0, 0};
    return POINT{base.x + w.rect.left, base.y + w.rect.top};
}

POINT clientScreenOrigin(State& s, const Window& w) {
    if (&w == &s.desktop) return POINT{0, 0};
    // A sizable window with a caption at 100,50 has its client area at 104,73, so a child at 10,10
    // in it starts at 114,83 on the screen.
    const POINT origin = screenOrigin(s, w);
    const RECT insets = clientInsets(w);
    return POINT{origin.x + insets.left, origin.y + insets.top};
}

// A child is visible if each window up to and including its first non-child ancestor is. A chain
// that breaks off before that counts as hidden.
bool isVisible(State& s, const Window& w) {
    const Window* current = &w;
    while (current && current != &s.desktop) {
        if (!(current->style & WS_VISIBLE)) return false;
        if (!(current->style & WS_CHILD)) return true;
        current = lookup(s, current->parent);
    }
    return current != nullptr;
}

// The code is written even when nothing is hit, and is then HTNOWHERE.
HWND windowAt(POINT pt, int* hitCode) {
    Hit hit = search(GetDesktopWindow(), pt);
    if (hitCode) *hitCode = hit.code;
    return hit.hwnd;
}

}  // namespace platform::user

using namespace platform::user;

BOOL WINAPI SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    State& s = state();
    WINDOWPOS pos{hwnd, insertAfter, x, y, cx, cy, flags};
    {
        Lock lock(s.mutex);
        Window* w = lookup(s, hwnd);
        if (!w || w == &s.desktop) return FALSE;
        // Fills in the present geometry, so that the handler of WM_WINDOWPOSCHANGING sees real
        // numbers in place of arguments the caller asked to ignore.
        if (flags & SWP_NOMOVE) {
            pos.x = w->rect.left;
            pos.y = w->rect.top;
        }
        if (flags & SWP_NOSIZE) {
            pos.cx = width(w->rect);
            pos.cy = height(w->rect);
        }
    }
    // Sent with the lock released, as the handler may call back into these functions. It may also
    // edit the structure, so from here on geometry, z-order and visibility follow pos and not the
    // arguments.
    if (!(flags & SWP_NOSENDCHANGING)) send(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    bool activateIt = false;
    bool hidden = false;
    FramePaint frameToPaint = FramePaint::None;
    {
        Lock lock(s.mutex);
        // Looked up again, because the handler may have destroyed the window.
        Window* w = lookup(s, hwnd);
        if (!w) return FALSE;
        const RECT old = w->rect;
        // Negative sizes become 0, so the rectangle cannot turn inside out.
        RECT now{pos.x, pos.y, pos.x + std::max(pos.cx, 0), pos.y + std::max(pos.cy, 0)};
        // Undoes a move or size the flags rule out, whatever numbers the handler left in the
        // structure.
        if (pos.flags & SWP_NOMOVE) OffsetRect(&now, old.left - now.left, old.top - now.top);
        if (pos.flags & SWP_NOSIZE) {
            now.right = now.left + width(old);
            now.bottom = now.top + height(old);
        }
        const bool moved = now.left != old.left || now.top != old.top;
        const bool sized = width(now) != width(old) || height(now) != height(old);
        w->rect = now;
        if (sized) {
            // The surface must match the new rectangle before the client area is invalidated for
            // painting.
            w->surface.resize(width(now), height(now));
            invalidateClient(*w);
        }
        if (!(pos.flags & SWP_NOZORDER)) reorder(s, *w, pos.hwndInsertAfter);
        const bool wasVisible = (w->style & WS_VISIBLE) != 0;
        if ((pos.flags & SWP_SHOWWINDOW) && !wasVisible) {
            w->style |= WS_VISIBLE;
            // What was drawn before the window was hidden is not relied on: a window being shown
            // repaints its whole client area.
            invalidateClient(*w);
        }
        if ((pos.flags & SWP_HIDEWINDOW) && wasVisible) {
            w->style &= ~WS_VISIBLE;
            hidden = true;
        }
        // A window that stays hidden paints no frame; it gets one, with its children's, when it is
        // shown.
        if (w->style & WS_VISIBLE) {
            if (!wasVisible) frameToPaint = FramePaint::WithChildren;
            else if (sized || (pos.flags & SWP_FRAMECHANGED)) frameToPaint = FramePaint::Alone;
        }
        // Rewrites the structure to say what really happened: a move to the same place is reported
        // as no move. A frame change withholds SWP_NOSIZE even at equal size, since the client
        // area may differ.
        if (!moved) pos.flags |= SWP_NOMOVE;
        if (!sized && !(pos.flags & SWP_FRAMECHANGED)) pos.flags |= SWP_NOSIZE;
        pos.x = now.left;
        pos.y = now.top;
        pos.cx = width(now);
        pos.cy = height(now);
        // Activation follows the caller's flags, not the handler's edits. It needs a visible
        // non-child window that permits it, and a call that changes the z-order or shows the
        // window; a pure move or resize does not activate.
        activateIt = !(w->style & WS_CHILD) && (w->style & WS_VISIBLE) && !(flags & SWP_NOACTIVATE) &&
                     (!(flags & SWP_NOZORDER) || (flags & SWP_SHOWWINDOW)) && !(w->exStyle & WS_EX_NOACTIVATE);
    }
    // Messages and activation wait until the lock is released. A window that was just hidden hands
    // activation on before it is told of the change.
    if (hidden) activateAnotherWindow(hwnd);
    send(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    if (frameToPaint != FramePaint::None) paintFrames(hwnd, frameToPaint == FramePaint::WithChildren);
    if (activateIt) activate(hwnd, false);
    return TRUE;
}

BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint) {
    // The null window to follow has no effect, as SWP_NOZORDER is set.
    return SetWindowPos(hwnd, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Without SWP_NOACTIVATE or SWP_NOZORDER, this also activates a visible top-level window.
BOOL WINAPI BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL WINAPI ShowWindow(HWND hwnd, int command) {
    State& s = state();
    bool wasVisible;
    bool wasActive;
    bool mayActivate;
    Placement current;
    {
        Lock lock(s.mutex);
        Window* w = lookup(s, hwnd);
        if (!w || w == &s.desktop) return FALSE;
        wasVisible = (w->style & WS_VISIBLE) != 0;
        wasActive = s.active == hwnd;
        mayActivate = !(w->style & WS_CHILD) && !(w->exStyle & WS_EX_NOACTIVATE);
        current = w->placement;
    }
    if (command == SW_HIDE) {
        // Hiding a hidden window sends no messages.
        if (!wasVisible) return FALSE;
        send(hwnd, WM_SHOWWINDOW, FALSE, 0);
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
    }
    // SW_SHOW and SW_SHOWNA change visibility but keep the window minimized, maximized or normal
    // as it is.
    Placement target = current;
    bool activateIt = true;
    switch (command) {
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
        case SW_FORCEMINIMIZE: target = Placement::Minimized; activateIt = false; break;
        case SW_SHOWMINIMIZED: target = Placement::Minimized; break;
        case SW_SHOWMAXIMIZED: target = Placement::Maximized; break;
        case SW_SHOWNOACTIVATE: target = Placement::Normal; activateIt = false; break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
        case SW_SHOWDEFAULT: target = Placement::Normal; break;
        case SW_SHOWNA: activateIt = false; break;
        default: break;
    }
    // Sent while the window is still hidden, and just when its visibility is about to change.
    if (!wasVisible) send(hwnd, WM_SHOWWINDOW, TRUE, 0);
    if (target != current) {
        RECT rect;
        {
            Lock lock(s.mutex);
            Window* w = lookup(s, hwnd);
            // A handler may have destroyed the window since the first lookup.
            if (!w) return wasVisible;
            // Saved when leaving the normal state alone: a window that goes from maximized to
            // minimized still restores to its original rectangle, not to the maximized one.
            if (w->placement == Placement::Normal) w->normalRect = w->rect;
            w->placement = target;
            w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
            if (target == Placement::Minimized) {
                w->style |= WS_MINIMIZE;
                rect = RECT{kIconicX, kIconicX, kIconicX + kIconicWidth, kIconicX + kIconicHeight};
            } else if (target == Placement::Maximized) {
                w->style |= WS_MAXIMIZE;
                rect = maximizedRect(s, *w);
            } else {
                rect = w->normalRect;
            }
        }
        // SWP_FRAMECHANGED repaints the frame even if the size is equal, since the minimized or
        // maximized style has changed. Activation is held back here and decided below.
        SetWindowPos(hwnd, nullptr, rect.left, rect.top, width(rect), height(rect),
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_FRAMECHANGED);
    } else {
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    // A window minimized without activation must not stay active, so another one takes over.
    if (target == Placement::Minimized && wasActive && !activateIt) activateAnotherWindow(hwnd);
    if (activateIt && mayActivate) activate(hwnd, false);
    return wasVisible;
}

// The result is in screen coordinates, for child windows too, although their stored rectangle is
// relative to the parent.
BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect) {
    if (!rect) return FALSE;
    State& s = state();
    Lock lock(s.mutex);
    Window* w = lookup(s, hwnd);
    if (!w) return FALSE;
    if (w == &s.desktop) {
        *rect = RECT{0, 0, s.screenWidth, s.screenHeight};
        return TRUE;
    }
    const POINT origin = screenOrigin(s, *w);
    *rect = RECT{origin.x, origin.y, origin.x + width(w->rect), origin.y + height(w->rect)};
    return TRUE;
}

BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect) {
    if (!rect) return FALSE;
    State& s = state();
    Lock lock(s.mutex);
    Window* w = lookup(s, hwnd);
    if (!w) return FALSE;
    if (w == &s.desktop)
        *rect = RECT{0, 0, s.screenWidth, s.screenHeight};
    else
        *rect = RECT{0, 0, clientWidth(*w), clientHeight(*w)};
    return TRUE;
}

BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (!rect) return FALSE;
    // The reverse of the client size calculation: a client of 0,0,640,480 in a sizable window with
    // caption and menu becomes -4,-42,644,484.
    const RECT insets = nonClientInsets(style, exStyle, menu);
    rect->left -= insets.left;
    rect->top -= insets.top;
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return TRUE;
}

BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
    State& s = state();
    Lock lock(s.mutex);
    // A null handle stands for the screen, whose origin is 0,0.
    Window* a = from ? lookup(s, from) : &s.desktop;
    Window* b = to ? lookup(s, to) : &s.desktop;
    if (!a || !b) return 0;
    const POINT pa = clientScreenOrigin(s, *a);
    const POINT pb = clientScreenOrigin(s, *b);
    // From a client area at 104,73 to one at 100,50 the offset is 4,23, added to each point.
    const int dx = pa.x - pb.x;
    const int dy = pa.y - pb.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // Holds the horizontal offset in the low word and the vertical in the high word. Two areas
    // with the same origin also give 0, so 0 does not prove failure.
    return MAKELONG(dx, dy);
}

BOOL WINAPI ClientToScreen(HWND hwnd, LPPOINT point) {
    // Checked here because MapWindowPoints would take a null window for the screen and succeed.
    if (!point || !IsWindow(hwnd)) return FALSE;
    MapWindowPoints(hwnd, nullptr, point, 1);
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hwnd, LPPOINT point) {
    if (!point || !IsWindow(hwnd)) return FALSE;
    MapWindowPoints(nullptr, hwnd, point, 1);
    return TRUE;
}

HWND WINAPI WindowFromPoint(POINT point) { return windowAt(point, nullptr); }

// Takes client coordinates of the parent and looks at direct children alone, by rectangle, without
// asking them or regarding their shape. A point outside the parent gives null; one inside that
// hits no child gives the parent.
HWND WINAPI ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
    State& s = state();
    Lock lock(s.mutex);
    Window* p = lookup(s, parent);
    if (!p) return nullptr;
    if (p != &s.desktop && (point.x < 0 || point.y < 0 || point.x >= clientWidth(*p) || point.y >= clientHeight(*p)))
        return nullptr;
    for (HWND child : p->children) {
        Window* c = lookup(s, child);
        if (!c) continue;
        if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) continue;
        if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) continue;
        if ((flags & CWP_SKIPTRANSPARENT) && (c->exStyle & WS_EX_TRANSPARENT)) continue;
        if (point.x >= c->rect.left && point.x < c->rect.right && point.y >= c->rect.top && point.y < c->rect.bottom)
            return child;
    }
    return parent;
}

HWND WINAPI ChildWindowFromPoint(HWND parent, POINT point) { return ChildWindowFromPointEx(parent, point, CWP_ALL); }

int WINAPI GetSystemMetrics(int index) {
    platform::display::backend();  // the desktop's screen, once chosen
    State& s = state();
    Lock lock(s.mutex);
    switch (index) {
        case SM_CXSCREEN:
        case SM_CXFULLSCREEN:
        case SM_CXVIRTUALSCREEN:
        case SM_CXMAXIMIZED: return s.screenWidth;
        case SM_CYSCREEN:
        case SM_CYVIRTUALSCREEN:
        case SM_CYMAXIMIZED: return s.screenHeight;
        // The height left for a client area below a caption: 1080 - 19 = 1061.
        case SM_CYFULLSCREEN: return s.screenHeight - kCaption;
        // A window may exceed the screen by its sizing frame on both sides, so that the frame can
        // lie just outside: 1920 + 8 = 1928.
        case SM_CXMAXTRACK: return s.screenWidth + 2 * kSizeFrame;
        case SM_CYMAXTRACK: return s.screenHeight + 2 * kSizeFrame;
        case SM_XVIRTUALSCREEN:
        case SM_YVIRTUALSCREEN:
        case SM_SWAPBUTTON: return 0;
        case SM_CXVSCROLL:
        case SM_CYHSCROLL:
        case SM_CYVSCROLL:
        case SM_CXHSCROLL:
        case SM_CYVTHUMB:
        case SM_CXHTHUMB: return kScrollBar;
        case SM_CYCAPTION: return kCaption;
        case SM_CYSMCAPTION: return kSmallCaption;
        case SM_CYMENU: return kMenuBar;
        case SM_CXBORDER:
        case SM_CYBORDER: return kBorder;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME: return kFixedFrame;
        case SM_CXFRAME:
        case SM_CYFRAME: return kSizeFrame;
        case SM_CXEDGE:
        case SM_CYEDGE: return 2;
        case SM_CXICON:
        case SM_CYICON:
        case SM_CXCURSOR:
        case SM_CYCURSOR: return 32;
        case SM_CXSMICON:
        case SM_CYSMICON: return 16;
        case SM_CXSIZE:
        case SM_CYSIZE: return 18;
        case SM_CXMIN: return 112;
        case SM_CYMIN: return 27;
        case SM_CXMINTRACK: return 112;
        case SM_CYMINTRACK: return 27;
        case SM_CXMINIMIZED: return kIconicWidth;
        case SM_CYMINIMIZED: return kIconicHeight;
        case SM_CXDOUBLECLK:
        case SM_CYDOUBLECLK: return 4;
        case SM_CXDRAG:
        case SM_CYDRAG: return 4;
        case SM_CMOUSEBUTTONS: return 3;
        case SM_MOUSEWHEELPRESENT:
        case SM_CMONITORS: return 1;
        // An index not listed above gives 0, which callers cannot tell from a metric that is 0.
        default: return 0;
    }
}

BOOL WINAPI SystemParametersInfo(UINT action, UINT, PVOID pvParam, UINT) {
    platform::display::backend();  // the desktop's screen, once chosen
    State& s = state();
    Lock lock(s.mutex);
    switch (action) {
        case SPI_GETWORKAREA:
            if (!pvParam) return FALSE;
            *static_cast<RECT*>(pvParam) = workArea(s);
            return TRUE;
        // A null pointer drops the stored area, and workArea computes the default from the screen
        // size again. Windows already maximized are not resized here.
        case SPI_SETWORKAREA:
            if (pvParam)
                s.workArea = *static_cast<const RECT*>(pvParam);
            else
                s.workArea.reset();
            return TRUE;
        default: return FALSE;
    }
}
