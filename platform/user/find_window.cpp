// FindWindow and FindWindowEx, over this process's windows and those that
// other processes of the user announced.
#include <strings.h>

#include "user_state.h"
#include "window_announce.h"

namespace platform::user {
namespace {

bool matches(const Window& w, LPCSTR className, LPCSTR windowName) {
    if (className) {
        if (IS_INTRESOURCE(className)) {
            if (w.windowClass->atom != static_cast<ATOM>(reinterpret_cast<uintptr_t>(className))) return false;
        } else if (strcasecmp(w.windowClass->name.c_str(), className) != 0) {
            return false;
        }
    }
    return !windowName || w.text == windowName;
}

}  // namespace

}  // namespace platform::user

using namespace platform::user;

HWND WINAPI FindWindowEx(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName) {
    State& s = state();
    Lock lock(s.mutex);
    Window* p = parent ? lookup(s, parent) : &s.desktop;
    if (!p) return nullptr;
    auto it = p->children.begin();
    if (childAfter) {
        it = std::find(p->children.begin(), p->children.end(), childAfter);
        if (it == p->children.end()) return nullptr;
        ++it;
    }
    for (; it != p->children.end(); ++it)
        if (Window* w = lookup(s, *it); w && matches(*w, className, windowName)) return *it;
    return nullptr;
}

// Windows of this process first, then those other processes announced.
HWND WINAPI FindWindow(LPCSTR className, LPCSTR windowName) {
    if (HWND local = FindWindowEx(nullptr, nullptr, className, windowName)) return local;
    return findRemoteWindow(className, windowName);
}
