// Tray icons: added, changed and removed per window and id, recorded for
// tests, which can click them (the callback message goes to the window);
// with the desktop they show in its system tray, and fail without one.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "internal/call_log.h"
#include "internal/display.h"
#include "shell/launch.h"
#include "shellapi.h"
#include "testapi/shell.h"
#include "winuser.h"

namespace {

// Keeps the list of tray icons and a log of the calls made on it, and mirrors each accepted change
// to the desktop backend. Shell_NotifyIcon finds the icon by window and id, updates list and
// desktop under one lock, and logs the call whether or not it succeeded. Tests read copies of both
// and can send a click to the owning window.
struct Tray {
    std::mutex mutex;  // guards the icons
    std::vector<testapi::TrayIconRecord> icons;
    platform::CallLog<testapi::TrayCallRecord> calls;
};

// Allocated once and not freed, so it stays usable while other static objects are being destroyed
// at exit.
Tray& tray() {
    static auto* state = new Tray;
    return *state;
}

// The fields the flags name, the tip bounded by the structure's revision.
void apply(testapi::TrayIconRecord& icon, const NOTIFYICONDATA& data) {
    if (data.uFlags & NIF_MESSAGE) icon.callbackMessage = data.uCallbackMessage;
    if (data.uFlags & NIF_ICON) icon.icon = data.hIcon;
    if (data.uFlags & NIF_TIP) {
        // A structure smaller than the full one is read as having 64 tip characters. The tip may
        // lack a terminator, so the length is bounded as well.
        const size_t room = data.cbSize >= sizeof(NOTIFYICONDATA) ? sizeof data.szTip : 64;
        icon.tip.assign(data.szTip, strnlen(data.szTip, room));
    }
    // Flags add up over calls: an icon added with a tip and later given a message has both.
    icon.flags |= data.uFlags & (NIF_MESSAGE | NIF_ICON | NIF_TIP);
}

platform::display::TrayIcon shown(const testapi::TrayIconRecord& icon) {
    return platform::display::TrayIcon{icon.hwnd, icon.id, (icon.flags & NIF_MESSAGE) ? icon.callbackMessage : 0,
                                       icon.icon, icon.tip};
}

}  // namespace

BOOL WINAPI Shell_NotifyIcon(DWORD message, PNOTIFYICONDATA data) {
    if (!data || data->cbSize < NOTIFYICONDATA_V1_SIZE) return FALSE;
    platform::display::Backend& desktop = platform::display::backend();
    Tray& t = tray();
    std::lock_guard lock(t.mutex);
    auto it = std::find_if(t.icons.begin(), t.icons.end(), [&](const testapi::TrayIconRecord& icon) {
        return icon.hwnd == data->hWnd && icon.id == data->uID;
    });
    testapi::TrayCallRecord call;
    call.message = message;
    call.icon.hwnd = data->hWnd;
    call.icon.id = data->uID;
    apply(call.icon, *data);
    // Replaces the filtered flags with the caller's own, so the log shows what was passed.
    call.icon.flags = data->uFlags;
    bool done = false;
    switch (message) {
    case NIM_ADD:
        if (it == t.icons.end() && IsWindow(data->hWnd)) {
            testapi::TrayIconRecord icon;
            icon.hwnd = data->hWnd;
            icon.id = data->uID;
            apply(icon, *data);
            done = desktop.trayAdd(shown(icon));
            // Stored only once the desktop has taken it, so a refused add can be tried again.
            if (done) t.icons.push_back(icon);
        }
        break;
    case NIM_MODIFY:
        if (it != t.icons.end()) {
            apply(*it, *data);
            done = desktop.trayModify(shown(*it));
        }
        break;
    case NIM_DELETE:
        if (it != t.icons.end()) {
            // Runs before the erase, which invalidates the iterator.
            desktop.trayDelete(it->hwnd, it->id);
            t.icons.erase(it);
            done = true;
        }
        break;
    case NIM_SETFOCUS:
    // These change nothing and only report whether the icon exists.
    case NIM_SETVERSION: done = it != t.icons.end(); break;
    default: break;
    }
    call.succeeded = done;
    t.calls.add(call);
    return done ? TRUE : FALSE;
}

namespace testapi {

std::vector<TrayIconRecord> trayIcons() {
    Tray& t = tray();
    std::lock_guard lock(t.mutex);
    return t.icons;
}

std::vector<TrayCallRecord> trayCalls() { return tray().calls.records(); }

bool clickTrayIcon(HWND hwnd, UINT id, UINT mouseMessage) {
    // Copied out so the lock is released before SendMessage: the window procedure may call
    // Shell_NotifyIcon, which takes the same mutex and would deadlock.
    TrayIconRecord icon;
    {
        Tray& t = tray();
        std::lock_guard lock(t.mutex);
        auto it = std::find_if(t.icons.begin(), t.icons.end(),
                               [&](const TrayIconRecord& i) { return i.hwnd == hwnd && i.id == id; });
        // An icon that never gave a callback message has nothing to send.
        if (it == t.icons.end() || !(it->flags & NIF_MESSAGE)) return false;
        icon = *it;
    }
    SendMessage(icon.hwnd, icon.callbackMessage, icon.id, static_cast<LPARAM>(mouseMessage));
    return true;
}

}  // namespace testapi

void platform::shell::resetTray() {
    Tray& t = tray();
    std::lock_guard lock(t.mutex);
    t.icons.clear();
    t.calls.clear();
}
