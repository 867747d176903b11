// Creating and destroying windows, the window tree, window longs and text.
#include <unistd.h>

#include <cstring>

#include "internal/display.h"
#include "internal/handle_counter.h"
#include "internal/session.h"
#include "user_state.h"
#include "window_announce.h"

namespace platform::user {
namespace {

// The window record goes away: waiting senders are released, timers killed.
void removeRecord(HWND hwnd) {
    State& s = state();
    // The menu handles are copied out because the record holding them is erased before the menus
    // are destroyed, which happens with the mutex released.
    HMENU menu = nullptr;
    HMENU systemMenu = nullptr;
    {
        Lock lock(s.mutex);
        Window* w = lookup(s, hwnd);
        if (!w) return;
        releaseWindowState(s, hwnd);
        killWindowTimers(s, hwnd);
        // The queue serves all windows of the thread, so only messages sent to this window are
        // taken out. The others keep their order.
        for (auto it = w->queue->incoming.begin(); it != w->queue->incoming.end();) {
            if ((*it)->hwnd != hwnd) {
                ++it;
                continue;
            }
            // The sender is blocked until its message is done. Result 0 lets it go on, since no
            // window procedure will answer any more.
            finishSent(**it, 0);
            it = w->queue->incoming.erase(it);
        }
        if (Window* parent = lookup(s, w->parent)) std::erase(parent->children, hwnd);
        if (!(w->style & WS_CHILD)) menu = w->menu;
        systemMenu = w->systemMenu;
        // This frees the Window, so w must not be used after it.
        s.windows.erase(hwnd);
    }
    destroyMenuOfWindow(menu);
    destroyMenuOfWindow(systemMenu);
}

// Returns a copy, so that callers can send messages or run callbacks without the mutex while the
// real list changes. Handles in it may be dead by the time they are used.
std::vector<HWND> childrenOf(HWND hwnd) {
    State& s = state();
    Lock lock(s.mutex);
    Window* w = lookup(s, hwnd);
    return w ? w->children : std::vector<HWND>{};
}

// WM_DESTROY goes to a window before its children, WM_NCDESTROY after them.
void destroyTree(HWND hwnd) {
    // For a parent P with one child C the order is P WM_DESTROY, C WM_DESTROY, C WM_NCDESTROY, P
    // WM_NCDESTROY. The children are read only after the first message, so those its handler
    // destroyed are not visited.
    send(hwnd, WM_DESTROY, 0, 0);
    for (HWND child : childrenOf(hwnd)) {
        {
            State& s = state();
            Lock lock(s.mutex);
            Window* c = lookup(s, child);
            // A handler run for an earlier sibling may have destroyed this child or begun to. The
            // flag set below also makes a DestroyWindow call from the child's own handlers return
            // FALSE instead of tearing it down twice.
            if (!c || c->destroying) continue;
            c->destroying = true;
        }
        destroyTree(child);
    }
    send(hwnd, WM_NCDESTROY, 0, 0);
    removeRecord(hwnd);
}

// Only child windows without WS_EX_NOPARENTNOTIFY report to their parent. Parent and id are copied
// under the mutex, because the send must happen without it.
void notifyParent(HWND hwnd, UINT event) {
    HWND parent = nullptr;
    UINT_PTR id = 0;
    {
        State& s = state();
        Lock lock(s.mutex);
        Window* w = lookup(s, hwnd);
        if (!w || !(w->style & WS_CHILD) || (w->exStyle & WS_EX_NOPARENTNOTIFY)) return;
        parent = w->parent;
        id = w->id;
    }
    send(parent, WM_PARENTNOTIFY, MAKEWPARAM(event, id), reinterpret_cast<LPARAM>(hwnd));
}

// Copies as much as fits and always ends a usable buffer with a null. "hello" into 4 bytes gives
// "hel" and a count of 3, as the count leaves out the null.
void copyText(const std::string& text, LPSTR buffer, int bufferSize, int* copied) {
    *copied = 0;
    if (!buffer || bufferSize <= 0) return;
    const size_t n = std::min(text.size(), static_cast<size_t>(bufferSize - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    *copied = static_cast<int>(n);
}

// Decides whether the text functions ask the window procedure or read the stored text. An unknown
// window counts as not owned.
bool ownedByCaller(HWND hwnd) {
    State& s = state();
    Lock lock(s.mutex);
    Window* w = lookup(s, hwnd);
    return w && w->threadId == currentThreadId();
}

LONG_PTR readExtra(const Window& w, int index, size_t size) {
    // The whole value must lie inside the extra bytes. With 8 of them, a 4-byte read at index 4
    // fits, while one at index 5 would end at 9 and gives 0.
    if (index < 0 || static_cast<size_t>(index) + size > w.extra.size()) return 0;
    if (size == sizeof(LONG)) {
        LONG value;
        // Copied bytewise because the index need not be aligned for the type. A LONG is then
        // widened with its sign on return.
        std::memcpy(&value, w.extra.data() + index, size);
        return value;
    }
    LONG_PTR value;
    std::memcpy(&value, w.extra.data() + index, size);
    return value;
}

// Returns the previous value, or 0 on failure, so a caller cannot tell a failure from an old value
// of 0. Named indexes are served from the record's fields, other ones from the extra bytes.
LONG_PTR setLong(HWND hwnd, int index, LONG_PTR value, size_t extraSize) {
    State& s = state();
    Lock lock(s.mutex);
    Window* w = lookup(s, hwnd);
    if (!w || w == &s.desktop) return 0;
    LONG_PTR old = 0;
    switch (index) {
        case GWLP_WNDPROC:
            old = reinterpret_cast<LONG_PTR>(w->proc);
            w->proc = reinterpret_cast<WNDPROC>(value);
            return old;
        case GWLP_HINSTANCE:
            old = reinterpret_cast<LONG_PTR>(w->instance);
            w->instance = reinterpret_cast<HINSTANCE>(value);
            return old;
        case GWLP_HWNDPARENT:
            old = reinterpret_cast<LONG_PTR>(w->owner);
            w->owner = reinterpret_cast<HWND>(value);
            return old;
        case GWLP_ID:
            old = static_cast<LONG_PTR>(w->id);
            w->id = static_cast<UINT_PTR>(value);
            return old;
        case GWLP_USERDATA:
            old = w->userData;
            w->userData = value;
            return old;
        case GWL_STYLE:
        case GWL_EXSTYLE: {
            DWORD& field = index == GWL_STYLE ? w->style : w->exStyle;
            // The style is copied here while the mutex is held. The reference into the record must
            // not be used after the unlock, as the window may be gone by then.
            STYLESTRUCT change{field, static_cast<DWORD>(value)};
            lock.unlock();
            // The window procedure gets a pointer to change and may edit styleNew, which is the
            // value stored afterwards.
            send(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
            lock.lock();
            // The handler may have destroyed the window, so the old pointer is replaced by a fresh
            // lookup.
            w = lookup(s, hwnd);
            if (!w) return 0;
            DWORD& current = index == GWL_STYLE ? w->style : w->exStyle;
            // Read again rather than taken from change, because the handler may itself have set
            // the style. WM_STYLECHANGED and the caller then both see the value that was really
            // replaced.
            old = current;
            current = change.styleNew;
            change.styleOld = static_cast<DWORD>(old);
            lock.unlock();
            send(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
            return old;
        }
        default: break;
    }
    // Negative indexes not handled by the switch end here too and return 0 without a change.
    if (index < 0 || static_cast<size_t>(index) + extraSize > w->extra.size()) return 0;
    old = readExtra(*w, index, extraSize);
    if (extraSize == sizeof(LONG)) {
        // Narrowed to a LONG first, so that the bytes copied are the low part of the value
        // whatever the byte order.
        const LONG narrow = static_cast<LONG>(value);
        std::memcpy(w->extra.data() + index, &narrow, extraSize);
    } else {
        std::memcpy(w->extra.data() + index, &value, extraSize);
    }
    return old;
}

LONG_PTR getLong(HWND hwnd, int index, size_t extraSize) {
    State& s = state();
    Lock lock(s.mutex);
    Window* w = lookup(s, hwnd);
    if (!w) return 0;
    switch (index) {
        case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
        case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
        case GWLP_HWNDPARENT:
            // A child reports its parent and any other window its owner, the same choice GetParent
            // makes.
            return reinterpret_cast<LONG_PTR>((w->style & WS_CHILD) ? w->parent : w->owner);
        case GWLP_ID: return static_cast<LONG_PTR>(w->id);
        case GWLP_USERDATA: return w->userData;
        // The cast to LONG makes the result signed, so a style with the top bit, WS_POPUP, reads
        // as a negative number.
        case GWL_STYLE: return static_cast<LONG>(w->style);
        case GWL_EXSTYLE: return static_cast<LONG>(w->exStyle);
        default: return readExtra(*w, index, extraSize);
    }
}

}  // namespace

// Sets the text that DefWindowProc keeps, with the mutex not held.
void setWindowTextRecord(HWND hwnd, LPCSTR text) {
    State& s = state();
    Lock lock(s.mutex);
    Window* w = lookup(s, hwnd);
    if (!w || w == &s.desktop) return;
    w->text = text ? text : "";
}

// Needs the mutex free, as it takes it itself. For an unknown window it returns 0 and leaves the
// buffer untouched.
int windowTextRecord(HWND hwnd, LPSTR buffer, int bufferSize) {
    State& s = state();
    Lock lock(s.mutex);
    Window* w = lookup(s, hwnd);
    int copied = 0;
    if (w) copyText(w->text, buffer, bufferSize, &copied);
    return copied;
}

int windowTextLengthRecord(HWND hwnd) {
    State& s = state();
    Lock lock(s.mutex);
    Window* w = lookup(s, hwnd);
    return w ? static_cast<int>(w->text.size()) : 0;
}

// Follows parent links only while the window is a child, so an owned popup is not a descendant of
// its owner. A window is not its own descendant either. The caller holds the mutex.
bool isDescendant(State& s, HWND ancestor, HWND hwnd) {
    Window* w = lookup(s, hwnd);
    while (w && (w->style & WS_CHILD)) {
        if (w->parent == ancestor) return true;
        w = lookup(s, w->parent);
    }
    return false;
}

// Climbs to the last window below the desktop. A top-level window is its own root, and null stays
// null. The caller holds the mutex.
Window* rootOf(State& s, Window* w) {
    while (w && (w->style & WS_CHILD)) {
        Window* parent = lookup(s, w->parent);
        if (!parent || parent == &s.desktop) break;
        w = parent;
    }
    return w;
}

}  // namespace platform::user

using namespace platform::user;

// The record is built and linked under the mutex, then the creation messages go out with it
// released. Each of them can run code that destroys the new window, hence the IsWindow checks
// between the steps.
HWND WINAPI CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                           int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    platform::display::backend();  // chosen before the first window, with no lock held
    State& s = state();
    HWND hwnd = nullptr;
    // The style is adjusted below, but the CREATESTRUCT and the final ShowWindow need what the
    // caller asked for.
    const DWORD requestedStyle = style;
    bool unownedTopLevel = false;
    {
        Lock lock(s.mutex);
        std::shared_ptr<WindowClass> windowClass = findClass(s, className, instance);
        if (!windowClass) return nullptr;
        // A message-only window is treated as one without a parent, so it becomes an ordinary
        // top-level window here.
        if (parent == HWND_MESSAGE) parent = nullptr;
        const bool child = (style & WS_CHILD) && parent && parent != s.desktop.handle;
        if ((style & WS_CHILD) && !child) {
            // A child needs a parent; a popup that also says child but names
            // none is a top-level window, as Win32 makes it.
            if (!(style & WS_POPUP)) return nullptr;
            style &= ~WS_CHILD;
        }
        Window* parentWindow = child ? lookup(s, parent) : &s.desktop;
        if (!parentWindow) return nullptr;
        HWND owner = nullptr;
        if (!child && parent && parent != s.desktop.handle) {
            // Only top-level windows act as owners. Naming a button inside a dialog makes the
            // dialog the owner.
            Window* ownerWindow = rootOf(s, lookup(s, parent));
            if (!ownerWindow) return nullptr;
            owner = ownerWindow->handle;
        }
        if (!child && !(style & WS_POPUP)) style |= WS_CLIPSIBLINGS | WS_CAPTION;  // overlapped windows
        // A default x also replaces the y that was passed.
        if (x == CW_USEDEFAULT) x = y = child ? 0 : 26;
        // A default width replaces the height too. On a 1024 by 768 screen a top-level window gets
        // 768 by 576, and a child gets an empty rectangle.
        if (width == CW_USEDEFAULT) {
            width = child ? 0 : s.screenWidth * 3 / 4;
            height = child ? 0 : s.screenHeight * 3 / 4;
        }
        auto w = std::make_unique<Window>();
        hwnd = platform::handles::nextHandle<HWND>();
        w->handle = hwnd;
        w->windowClass = windowClass;
        w->proc = windowClass->proc;
        w->instance = instance;
        // The record starts hidden and in normal placement. The ShowWindow call at the end applies
        // these bits, after WM_CREATE has been handled.
        w->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
        w->exStyle = exStyle;
        w->parent = parentWindow->handle;
        w->owner = owner;
        // For a child the menu argument carries the control id, which GetDlgItem later searches
        // for. Other windows keep it as their menu.
        w->id = child ? reinterpret_cast<UINT_PTR>(menu) : 0;
        w->menu = child ? nullptr : menu;
        // Extra bytes round up to pointer width, so that code sized for
        // 32-bit longs can keep a pointer in long 0.
        const size_t extra = (static_cast<size_t>(windowClass->windowExtra) + sizeof(LONG_PTR) - 1) /
                             sizeof(LONG_PTR) * sizeof(LONG_PTR);
        // With 8-byte pointers, a class asking for 4 bytes gets (4 + 7) / 8 * 8 = 8, and one
        // asking for 0 gets none.
        w->extra.assign(extra, 0);
        // A resource id passed as the name is a small number in a pointer and must not be read as
        // a string.
        w->text = windowName && !IS_INTRESOURCE(windowName) ? windowName : "";
        w->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
        w->normalRect = w->rect;
        w->surface.resize(std::max(width, 0), std::max(height, 0));
        w->threadId = currentThreadId();
        w->queue = currentQueue(s);
        // Taken before the move empties w. The Window itself stays at the same address, since the
        // map only takes over the pointer.
        Window& record = *w;
        s.windows.emplace(hwnd, std::move(w));
        // A child starts at the bottom of its siblings (so dialog controls
        // keep their creation order), a top-level window at the top.
        if (child)
            parentWindow->children.push_back(hwnd);
        else
            insertAtTop(s, *parentWindow, record);
        if (!child) announceProcess();
        unownedTopLevel = !child && !owner;
    }
    CREATESTRUCT cs{param,  instance, menu, parent, height,     width,     y,
                    x,      static_cast<LONG>(requestedStyle), windowName, className, exStyle};
    // A zero answer refuses the window. DestroyWindow still runs the full teardown, so the handler
    // gets WM_DESTROY and WM_NCDESTROY even for a window that was never completed.
    if (!send(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // Here only -1 refuses, so the usual 0 lets creation go on.
    if (send(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (!IsWindow(hwnd)) return nullptr;
    RECT client;
    GetClientRect(hwnd, &client);
    send(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    POINT origin{0, 0};
    // Gives the client area's corner in the parent's client coordinates, the form WM_MOVE carries.
    MapWindowPoints(hwnd, GetAncestor(hwnd, GA_PARENT), &origin, 1);
    send(hwnd, WM_MOVE, 0, MAKELPARAM(origin.x, origin.y));
    notifyParent(hwnd, WM_CREATE);
    // The maximized bit wins over the minimized one, and either shows the window even without
    // WS_VISIBLE. With none of the three it stays hidden.
    if (requestedStyle & WS_MAXIMIZE)
        ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    else if (requestedStyle & WS_MINIMIZE)
        ShowWindow(hwnd, SW_SHOWMINIMIZED);
    else if (requestedStyle & WS_VISIBLE)
        ShowWindow(hwnd, SW_SHOW);
    if (!IsWindow(hwnd)) return nullptr;
    // Reached only if the window survived being shown, and only for top-level windows without an
    // owner.
    if (unownedTopLevel) platform::session::topLevelCreated(hwnd);
    return hwnd;
}

BOOL WINAPI DestroyWindow(HWND hwnd) {
    State& s = state();
    std::vector<HWND> owned;
    {
        Lock lock(s.mutex);
        Window* w = lookup(s, hwnd);
        // Only the thread that created a window may destroy it. The destroying flag turns a second
        // call, such as one from a WM_DESTROY handler, into a plain FALSE.
        if (!w || w == &s.desktop || w->destroying || w->threadId != currentThreadId()) return FALSE;
        w->destroying = true;
        // The owned windows are only collected here. Destroying them takes the mutex again and
        // erases from this map, which would break the loop.
        for (auto& [handle, other] : s.windows)
            if (other->owner == hwnd) owned.push_back(handle);
    }
    for (HWND o : owned) DestroyWindow(o);
    notifyParent(hwnd, WM_DESTROY);
    // Hidden while its record is still whole. The style test adds a window that has WS_VISIBLE but
    // sits under a hidden parent, which IsWindowVisible reports as not visible.
    if (IsWindowVisible(hwnd) || (GetWindowLong(hwnd, GWL_STYLE) & WS_VISIBLE))
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    {
        // Focus and capture leave the window and its children before the destroy messages start,
        // while the windows losing them can still be found.
        HWND focus = GetFocus();
        if (focus == hwnd || IsChild(hwnd, focus)) SetFocus(nullptr);
        HWND capture = GetCapture();
        if (capture == hwnd || IsChild(hwnd, capture)) ReleaseCapture();
    }
    destroyTree(hwnd);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND hwnd) {
    {
        State& s = state();
        Lock lock(s.mutex);
        if (lookup(s, hwnd)) return TRUE;
    }
    // A handle without a local record may still name a remote window. This is asked only after the
    // mutex is released.
    return isRemoteWindow(hwnd);
}

BOOL WINAPI IsChild(HWND parent, HWND hwnd) {
    State& s = state();
    Lock lock(s.mutex);
    return parent && isDescendant(s, parent, hwnd);
}

HWND WINAPI GetParent(HWND hwnd) {
    State& s = state();
    Lock lock(s.mutex);
    Window* w = lookup(s, hwnd);
    if (!w || w == &s.desktop) return nullptr;
    return (w->style & WS_CHILD) ? w->parent : w->owner;
}

HWND WINAPI GetAncestor(HWND hwnd, UINT flags) {
    State& s = state();
    Lock lock(s.mutex);
    Window* w = lookup(s, hwnd);
    if (!w || w == &s.desktop) return nullptr;
    switch (flags) {
        // For a top-level window this is the desktop, whereas GetParent gives the owner or null.
        case GA_PARENT: return w->parent;
        case GA_ROOT: return rootOf(s, w)->handle;
        case GA_ROOTOWNER: {
            // Climbs by turns to the root and on to that root's owner. From a button in a dialog
            // owned by a main window, it goes to the dialog and then to the main window.
            Window* root = rootOf(s, w);
            while (Window* owner = lookup(s, root->owner)) root = rootOf(s, owner);
            return root->handle;
        }
        default: return nullptr;
    }
}

HWND WINAPI SetParent(HWND hwnd, HWND newParent) {
    State& s = state();
    Lock lock(s.mutex);
    Window* w = lookup(s, hwnd);
    if (!newParent) newParent = s.desktop.handle;
    Window* target = lookup(s, newParent);
    // Moving a window under itself or one of its descendants would close the parent chain into a
    // loop, and walks such as rootOf would not end.
    if (!w || w == &s.desktop || !target || newParent == hwnd || isDescendant(s, hwnd, newParent)) return nullptr;
    Window* old = lookup(s, w->parent);
    // Saved before the link changes. For a former top-level window this is the desktop handle, not
    // null.
    const HWND previous = w->parent;
    if (old) std::erase(old->children, hwnd);
    w->parent = newParent;
    // The window comes in at the top of its new siblings, unlike a newly created child, which
    // starts at the bottom.
    insertAtTop(s, *target, *w);
    // The tree walks depend on WS_CHILD, so the bit has to follow the new parent. A window that
    // becomes a child also gives up its owner.
    if (target == &s.desktop) {
        w->style &= ~WS_CHILD;
        announceProcess();
    } else {
        w->style |= WS_CHILD;
        w->owner = nullptr;
    }
    return previous;
}

HWND WINAPI GetDesktopWindow(void) { return state().desktop.handle; }

HWND WINAPI GetWindow(HWND hwnd, UINT command) {
    State& s = state();
    Lock lock(s.mutex);
    Window* w = lookup(s, hwnd);
    if (!w) return nullptr;
    // Children are kept front to back, so the first one is the topmost. The sibling commands below
    // use the same order, with GW_HWNDNEXT going towards the back.
    if (command == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    if (command == GW_OWNER) return w->owner;
    if (command == GW_ENABLEDPOPUP) return nullptr;
    Window* parent = lookup(s, w->parent);
    if (!parent) return nullptr;
    const auto& list = parent->children;
    auto it = std::find(list.begin(), list.end(), hwnd);
    if (it == list.end()) return nullptr;
    switch (command) {
        case GW_HWNDFIRST: return list.front();
        case GW_HWNDLAST: return list.back();
        case GW_HWNDNEXT: return std::next(it) == list.end() ? nullptr : *std::next(it);
        case GW_HWNDPREV: return it == list.begin() ? nullptr : *std::prev(it);
        default: return nullptr;
    }
}

HWND WINAPI GetTopWindow(HWND hwnd) { return GetWindow(hwnd ? hwnd : GetDesktopWindow(), GW_CHILD); }

BOOL WINAPI EnumWindows(WNDENUMPROC proc, LPARAM param) {
    // Walks a copied list without the mutex, so the callback may create or destroy windows. Those
    // that are gone when their turn comes are skipped, and new ones are not seen.
    for (HWND top : topLevelWindows())
        if (IsWindow(top) && !proc(top, param)) return FALSE;
    return TRUE;
}

BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param) {
    // Visits each child and then its own children before the next sibling. A false answer at any
    // depth is passed up and ends the whole walk.
    for (HWND child : childrenOf(parent ? parent : GetDesktopWindow())) {
        if (!IsWindow(child)) continue;
        if (!proc(child, param)) return FALSE;
        if (!EnumChildWindows(child, proc, param)) return FALSE;
    }
    return TRUE;
}

BOOL WINAPI EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM param) {
    // A window that has gone since the list was made reports thread 0, so it does not match a real
    // thread id.
    for (HWND top : topLevelWindows())
        if (GetWindowThreadProcessId(top, nullptr) == threadId && !proc(top, param)) return FALSE;
    return TRUE;
}

DWORD WINAPI GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
    State& s = state();
    Lock lock(s.mutex);
    Window* w = lookup(s, hwnd);
    // For an unknown window processId is not written, so the caller must not read it after a
    // result of 0.
    if (!w) return 0;
    if (processId) *processId = static_cast<DWORD>(getpid());
    return w->threadId;
}

// The size passed on sets how many extra bytes are read, and the result is cut to a LONG. Pointers
// wider than that need GetWindowLongPtr.
LONG WINAPI GetWindowLong(HWND hwnd, int index) { return static_cast<LONG>(getLong(hwnd, index, sizeof(LONG))); }
LONG WINAPI SetWindowLong(HWND hwnd, int index, LONG value) {
    return static_cast<LONG>(setLong(hwnd, index, value, sizeof(LONG)));
}
LONG_PTR WINAPI GetWindowLongPtr(HWND hwnd, int index) { return getLong(hwnd, index, sizeof(LONG_PTR)); }
LONG_PTR WINAPI SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
    return setLong(hwnd, index, value, sizeof(LONG_PTR));
}

int WINAPI GetDlgCtrlID(HWND hwnd) { return static_cast<int>(GetWindowLongPtr(hwnd, GWLP_ID)); }

HWND WINAPI GetDlgItem(HWND dialog, int id) {
    State& s = state();
    Lock lock(s.mutex);
    Window* w = lookup(s, dialog);
    if (!w) return nullptr;
    // Looks at direct children only. If several share the id, the frontmost is returned.
    for (HWND child : w->children)
        if (Window* c = lookup(s, child); c && c->id == static_cast<UINT_PTR>(id)) return child;
    return nullptr;
}

BOOL WINAPI SetWindowText(HWND hwnd, LPCSTR text) {
    if (!IsWindow(hwnd)) return FALSE;
    // A null text is sent as an empty string, so the window procedure always gets a readable
    // pointer. Its answer is the result, and a procedure may refuse the text.
    return static_cast<BOOL>(send(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")));
}

int WINAPI GetWindowText(HWND hwnd, LPSTR buffer, int bufferSize) {
    if (!buffer || bufferSize <= 0) return 0;
    // Emptied first, because the stored-text path writes nothing for an unknown window and a
    // window procedure may ignore WM_GETTEXT.
    buffer[0] = 0;
    // Another thread's window is read directly, as no reply is needed.
    if (!ownedByCaller(hwnd)) return windowTextRecord(hwnd, buffer, bufferSize);
    return static_cast<int>(send(hwnd, WM_GETTEXT, static_cast<WPARAM>(bufferSize), reinterpret_cast<LPARAM>(buffer)));
}

int WINAPI GetWindowTextLength(HWND hwnd) {
    // Makes the same choice as GetWindowText, so that both take the text from the same source.
    if (!ownedByCaller(hwnd)) return windowTextLengthRecord(hwnd);
    return static_cast<int>(send(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL WINAPI IsWindowVisible(HWND hwnd) {
    State& s = state();
    Lock lock(s.mutex);
    Window* w = lookup(s, hwnd);
    return w && isVisible(s, *w);
}

BOOL WINAPI IsWindowEnabled(HWND hwnd) {
    State& s = state();
    Lock lock(s.mutex);
    Window* w = lookup(s, hwnd);
    // Tests the window's own bit only. A child of a disabled window still counts as enabled.
    return w && !(w->style & WS_DISABLED);
}

// Returns whether the window was disabled before the call, not whether the call succeeded.
BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable) {
    bool wasDisabled;
    {
        State& s = state();
        Lock lock(s.mutex);
        Window* w = lookup(s, hwnd);
        if (!w || w == &s.desktop) return FALSE;
        wasDisabled = (w->style & WS_DISABLED) != 0;
        // The state is already as asked, so no WM_ENABLE is sent. Enabling an enabled window
        // compares false with false and returns here.
        if (wasDisabled == !enable) return wasDisabled;
        if (enable)
            w->style &= ~WS_DISABLED;
        else
            w->style |= WS_DISABLED;
    }
    if (!enable) {
        // A disabled window must not go on receiving keys, so focus is taken from it or from a
        // child inside it. This runs after the mutex is released.
        HWND focus = GetFocus();
        if (focus == hwnd || IsChild(hwnd, focus)) SetFocus(nullptr);
        if (GetCapture() == hwnd) ReleaseCapture();
    }
    send(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL WINAPI IsIconic(HWND hwnd) {
    State& s = state();
    Lock lock(s.mutex);
    Window* w = lookup(s, hwnd);
    // Minimized and maximized states live in placement. The matching style bits are stripped when
    // the window is created, so they are not what is tested here.
    return w && w->placement == Placement::Minimized;
}

BOOL WINAPI IsZoomed(HWND hwnd) {
    State& s = state();
    Lock lock(s.mutex);
    Window* w = lookup(s, hwnd);
    return w && w->placement == Placement::Maximized;
}
