// Accelerator tables and TranslateAccelerator: a key with the table's
// modifiers becomes WM_COMMAND with HIWORD 1.
#include <mutex>
#include <unordered_map>
#include <vector>

#include "internal/handle_counter.h"
#include "user_state.h"

namespace platform::user {
namespace {

// Stores accelerator tables by handle and turns a matching key message into a WM_COMMAND sent to
// the window. TranslateAccelerator looks up the command under the lock, then sends it with the
// lock released. The tables are private copies, shared by all threads behind one mutex.
struct Tables {
    std::mutex mutex;
    std::unordered_map<HACCEL, std::vector<ACCEL>> tables;
};

Tables& tables() {
    static auto* t = new Tables;
    return *t;
}

// The high bit of GetKeyState means the key is down; the low bit is only its toggle state.
bool held(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// Modifiers must match exactly: an entry for Ctrl+S does not fire while Shift is held too.
bool modifiersMatch(const ACCEL& entry, bool alt) {
    return ((entry.fVirt & FCONTROL) != 0) == held(VK_CONTROL) && ((entry.fVirt & FSHIFT) != 0) == held(VK_SHIFT) &&
           ((entry.fVirt & FALT) != 0) == alt;
}

std::optional<WORD> commandFor(HACCEL table, const MSG& msg) {
    std::lock_guard lock(tables().mutex);
    auto it = tables().tables.find(table);
    if (it == tables().tables.end()) return std::nullopt;
    const bool keyDown = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    const bool character = msg.message == WM_CHAR || msg.message == WM_SYSCHAR;
    const bool alt = held(VK_MENU);
    for (const ACCEL& entry : it->second) {
        const bool virtualKey = (entry.fVirt & FVIRTKEY) != 0;
        // Entries are tried in table order and the first match wins.
        if (virtualKey && keyDown && entry.key == msg.wParam && modifiersMatch(entry, alt)) return entry.cmd;
        // A character already reflects Shift and Ctrl, so only Alt is compared.
        if (!virtualKey && character && entry.key == msg.wParam && ((entry.fVirt & FALT) != 0) == alt)
            return entry.cmd;
    }
    return std::nullopt;
}

}  // namespace

void resetAccelerators() {
    std::lock_guard lock(tables().mutex);
    tables().tables.clear();
}

}  // namespace platform::user

using namespace platform::user;

HACCEL WINAPI CreateAcceleratorTable(LPACCEL entries, int count) {
    if (!entries || count <= 0) return nullptr;
    Tables& t = tables();
    std::lock_guard lock(t.mutex);
    const auto handle = platform::handles::nextHandle<HACCEL>();
    // Copies the entries, so the caller may free its array afterwards.
    t.tables[handle].assign(entries, entries + count);
    return handle;
}

BOOL WINAPI DestroyAcceleratorTable(HACCEL table) {
    std::lock_guard lock(tables().mutex);
    return tables().tables.erase(table) ? TRUE : FALSE;
}

int WINAPI CopyAcceleratorTable(HACCEL table, LPACCEL entries, int count) {
    std::lock_guard lock(tables().mutex);
    auto it = tables().tables.find(table);
    if (it == tables().tables.end()) return 0;
    const int size = static_cast<int>(it->second.size());
    // A null buffer asks for the number of entries, so the caller can size one.
    if (!entries) return size;
    const int n = std::min(size, count);
    std::copy_n(it->second.begin(), n, entries);
    return n;
}

int WINAPI TranslateAccelerator(HWND hwnd, HACCEL table, LPMSG msg) {
    if (!hwnd || !msg || !IsWindow(hwnd)) return 0;
    const std::optional<WORD> command = commandFor(table, *msg);
    if (!command) return 0;
    // The lock is free by now, so the handler may create or destroy tables itself. Returning 1
    // tells the message loop that the key has been used up.
    SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(*command, 1), 0);
    return 1;
}
