// Window classes: registration by (name, module), names compared without
// regard to case, class extra bytes, and RegisterWindowMessage atoms.
#include <strings.h>

#include <cstring>
#include <map>

#include "internal/module_release.h"
#include "user_state.h"

namespace platform::user {
namespace {

// Keeps the list of window classes that windows are created from, and answers queries and changes
// through a window's handle or a class name. Registration adds a shared class object to the common
// state; each window points to its class, so a change made through one window is seen by all
// windows of that class. The functions take the state's lock, and the helpers that receive the
// state expect it to be held. Registered messages are separate, with a map and mutex of their own.
bool sameName(const std::string& a, LPCSTR b) { return strcasecmp(a.c_str(), b) == 0; }

// An integer atom given as the class name (MAKEINTATOM).
std::optional<ATOM> atomOf(LPCSTR name) {
    // A pointer whose value fits in 16 bits is a number, not an address, and must not be read as
    // text.
    if (IS_INTRESOURCE(name)) return static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
    return std::nullopt;
}

bool classMatches(const WindowClass& c, LPCSTR name) {
    if (auto atom = atomOf(name)) return c.atom == *atom;
    return sameName(c.name, name);
}

// Class atoms come from 0xC000-0xFFFF and are reused once their class is gone.
ATOM freeAtom(State& s) {
    for (;;) {
        // The counter moves on even when the atom turns out to be in use, and after 0xFFFF it
        // returns to 0xC000. Going round the range delays the reuse of an atom just given up.
        const ATOM atom = s.nextAtom;
        s.nextAtom = s.nextAtom == 0xFFFF ? 0xC000 : static_cast<ATOM>(s.nextAtom + 1);
        if (std::none_of(s.classes.begin(), s.classes.end(), [&](const auto& c) { return c->atom == atom; }))
            return atom;
    }
}

ATOM registerClass(const WNDCLASSEX& wc) {
    if (!wc.lpszClassName || !wc.lpfnWndProc) return 0;
    // The integer test comes first, because reading the first character of an atom would follow an
    // invalid pointer.
    if (!IS_INTRESOURCE(wc.lpszClassName) && !*wc.lpszClassName) return 0;
    State& s = state();
    // Held from the duplicate check to the insertion, so two threads cannot both register the same
    // name or receive the same atom.
    Lock lock(s.mutex);
    for (auto& c : s.classes)
        if (c->instance == wc.hInstance && classMatches(*c, wc.lpszClassName)) return 0;
    auto c = std::make_shared<WindowClass>();
    c->name = IS_INTRESOURCE(wc.lpszClassName) ? "#" + std::to_string(reinterpret_cast<uintptr_t>(wc.lpszClassName))
                                               : std::string(wc.lpszClassName);
    c->instance = wc.hInstance;
    c->style = wc.style;
    c->proc = wc.lpfnWndProc;
    // Negative sizes count as none; the class's own extra bytes start as zeros.
    c->windowExtra = std::max(wc.cbWndExtra, 0);
    c->extra.assign(static_cast<size_t>(std::max(wc.cbClsExtra, 0)), 0);
    c->icon = wc.hIcon;
    c->smallIcon = wc.hIconSm;
    c->cursor = wc.hCursor;
    c->background = wc.hbrBackground;
    // Only the pointer is kept, so a menu name given as text must outlive the class.
    c->menuName = wc.lpszMenuName;
    c->atom = freeAtom(s);
    s.classes.push_back(c);
    return c->atom;
}

}  // namespace

// The class a window of this module and name is created from: the module's
// own class first, then one of any module (shared and system classes).
std::shared_ptr<WindowClass> findClass(State& s, LPCSTR name, HINSTANCE instance) {
    if (!name) return nullptr;
    // Two passes, so order of registration does not decide: if modules A and B both register a
    // class of the same name, a window of B gets B's even when A's came first.
    for (auto& c : s.classes)
        if (c->instance == instance && classMatches(*c, name)) return c;
    for (auto& c : s.classes)
        if (classMatches(*c, name)) return c;
    return nullptr;
}

}  // namespace platform::user

using namespace platform::user;

ATOM WINAPI RegisterClass(const WNDCLASS* wc) {
    if (!wc) return 0;
    // The older structure has no small icon, so that last field is null.
    WNDCLASSEX ex{sizeof(WNDCLASSEX), wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra, wc->hInstance,
                  wc->hIcon, wc->hCursor, wc->hbrBackground, wc->lpszMenuName, wc->lpszClassName, nullptr};
    return registerClass(ex);
}

ATOM WINAPI RegisterClassEx(const WNDCLASSEX* wc) { return wc ? registerClass(*wc) : 0; }

void platform::module::forgetClassesOf(HMODULE module) {
    // Classes registered without a module have a null instance, and a null argument would remove
    // them all.
    if (!module) return;
    State& s = state();
    Lock lock(s.mutex);
    // Unlike UnregisterClass, this does not look for windows still using the class; such windows
    // keep the object alive through their shared pointer.
    std::erase_if(s.classes, [&](const std::shared_ptr<WindowClass>& c) { return c->instance == module; });
}

BOOL WINAPI UnregisterClass(LPCSTR className, HINSTANCE instance) {
    if (!className) return FALSE;
    State& s = state();
    Lock lock(s.mutex);
    auto it = std::find_if(s.classes.begin(), s.classes.end(), [&](const std::shared_ptr<WindowClass>& c) {
        // A null instance matches the first class of that name from any module.
        return (c->instance == instance || !instance) && classMatches(*c, className);
    });
    if (it == s.classes.end()) return FALSE;
    // Compares the class object rather than its name, so windows of a same-named class in another
    // module do not block removal.
    for (auto& [handle, w] : s.windows)
        if (w->windowClass == *it) return FALSE;  // windows of the class still exist
    s.classes.erase(it);
    return TRUE;
}

BOOL WINAPI GetClassInfoEx(HINSTANCE instance, LPCSTR className, LPWNDCLASSEX out) {
    if (!out) return FALSE;
    State& s = state();
    Lock lock(s.mutex);
    // The search may fall back to another module's class; the instance filled in is then the
    // owner's, not the one asked for. The name returned is the caller's own pointer.
    std::shared_ptr<WindowClass> c = findClass(s, className, instance);
    if (!c) return FALSE;
    *out = WNDCLASSEX{sizeof(WNDCLASSEX), c->style,  c->proc,       static_cast<int>(c->extra.size()),
                      c->windowExtra,     c->instance, c->icon,     c->cursor,
                      c->background,      c->menuName, className, c->smallIcon};
    return TRUE;
}

BOOL WINAPI GetClassInfo(HINSTANCE instance, LPCSTR className, LPWNDCLASS out) {
    WNDCLASSEX ex;
    // ex has no initial value, so it may be read only after the call succeeds.
    if (!out || !GetClassInfoEx(instance, className, &ex)) return FALSE;
    *out = WNDCLASS{ex.style,   ex.lpfnWndProc, ex.cbClsExtra,     ex.cbWndExtra,   ex.hInstance,
                    ex.hIcon,   ex.hCursor,     ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
    return TRUE;
}

int WINAPI GetClassName(HWND hwnd, LPSTR buffer, int bufferSize) {
    if (!buffer || bufferSize <= 0) return 0;
    State& s = state();
    Lock lock(s.mutex);
    Window* w = lookup(s, hwnd);
    std::string name;
    // The desktop is answered first with its fixed name, without touching its class pointer.
    if (w == &s.desktop)
        name = "#32769";
    else if (w)
        name = w->windowClass->name;
    else
        return 0;
    // One byte is kept for the terminator: TrayOwner in a buffer of 5 gives Tray and returns 4.
    const size_t n = std::min(name.size(), static_cast<size_t>(bufferSize - 1));
    std::memcpy(buffer, name.data(), n);
    buffer[n] = 0;
    return static_cast<int>(n);
}

ULONG_PTR WINAPI GetClassLongPtr(HWND hwnd, int index) {
    State& s = state();
    Lock lock(s.mutex);
    Window* w = lookup(s, hwnd);
    if (!w || !w->windowClass) return 0;
    const WindowClass& c = *w->windowClass;
    // The named indexes are negative, so they cannot collide with offsets into the extra bytes
    // handled below.
    switch (index) {
        case GCLP_MENUNAME: return reinterpret_cast<ULONG_PTR>(c.menuName);
        case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(c.background);
        case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(c.cursor);
        case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(c.icon);
        case GCLP_HICONSM: return reinterpret_cast<ULONG_PTR>(c.smallIcon);
        case GCLP_HMODULE: return reinterpret_cast<ULONG_PTR>(c.instance);
        case GCL_CBWNDEXTRA: return static_cast<ULONG_PTR>(c.windowExtra);
        case GCL_CBCLSEXTRA: return c.extra.size();
        case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(c.proc);
        case GCL_STYLE: return c.style;
        case GCW_ATOM: return c.atom;
        default: break;
    }
    // The whole value must fit: with 12 extra bytes and 8-byte values, index 4 is the last one
    // accepted.
    if (index < 0 || static_cast<size_t>(index) + sizeof(ULONG_PTR) > c.extra.size()) return 0;
    ULONG_PTR value = 0;
    // Copied bytewise because the index need not be aligned.
    std::memcpy(&value, c.extra.data() + index, sizeof value);
    return value;
}

// Keeps the low 32 bits, which suits styles, sizes and atoms.
DWORD WINAPI GetClassLong(HWND hwnd, int index) { return static_cast<DWORD>(GetClassLongPtr(hwnd, index)); }

ULONG_PTR WINAPI SetClassLongPtr(HWND hwnd, int index, LONG_PTR value) {
    State& s = state();
    Lock lock(s.mutex);
    Window* w = lookup(s, hwnd);
    if (!w || !w->windowClass) return 0;
    WindowClass& c = *w->windowClass;
    ULONG_PTR old = 0;
    // Each case returns the previous value. Indexes not listed, such as the atom or the module,
    // fall through to the range check, where a negative index gives 0 and changes nothing.
    switch (index) {
        case GCLP_HBRBACKGROUND:
            old = reinterpret_cast<ULONG_PTR>(c.background);
            c.background = reinterpret_cast<HBRUSH>(value);
            return old;
        case GCLP_HCURSOR:
            old = reinterpret_cast<ULONG_PTR>(c.cursor);
            c.cursor = reinterpret_cast<HCURSOR>(value);
            return old;
        case GCLP_HICON:
            old = reinterpret_cast<ULONG_PTR>(c.icon);
            c.icon = reinterpret_cast<HICON>(value);
            return old;
        case GCLP_HICONSM:
            old = reinterpret_cast<ULONG_PTR>(c.smallIcon);
            c.smallIcon = reinterpret_cast<HICON>(value);
            return old;
        case GCL_STYLE:
            old = c.style;
            c.style = static_cast<UINT>(value);
            return old;
        case GCLP_WNDPROC:
            old = reinterpret_cast<ULONG_PTR>(c.proc);
            c.proc = reinterpret_cast<WNDPROC>(value);
            return old;
        default: break;
    }
    if (index < 0 || static_cast<size_t>(index) + sizeof(ULONG_PTR) > c.extra.size()) return 0;
    // The old value must be read before the new one overwrites the same bytes.
    std::memcpy(&old, c.extra.data() + index, sizeof old);
    std::memcpy(c.extra.data() + index, &value, sizeof value);
    return old;
}

UINT WINAPI RegisterWindowMessage(LPCSTR name) {
    if (!name || !*name) return 0;
    struct Caseless {
        // Names that differ only in case are one key, so they share one message number.
        bool operator()(const std::string& a, const std::string& b) const {
            return strcasecmp(a.c_str(), b.c_str()) < 0;
        }
    };
    static std::mutex mutex;
    // Lives as long as the process, so a number once given stays valid for its name.
    static auto* names = new std::map<std::string, UINT, Caseless>;
    std::lock_guard lock(mutex);
    // The size is read before the insertion: the first name gets 0xC000, the second 0xC001. For a
    // known name nothing is inserted and the number from its first registration is returned.
    auto [it, added] = names->emplace(name, static_cast<UINT>(0xC000 + names->size()));
    return it->second;
}
