// Windows of this user's other processes, as FindWindow finds them.
#pragma once

#include <string>

#include "winuser.h"

namespace platform::user {

// Stand-ins for other processes' windows start here, far above local handles.
constexpr uintptr_t kRemoteBase = 0x60000000;

struct RemoteWindow {
    std::string socketName;  // of the owning process
    uintptr_t handle;        // the window's handle in its own process
};

// Makes this process reachable by the others (once, with its first
// top-level window), under the scope it has then.
void announceProcess();

// A top-level window of another process, by class (case-insensitive) and
// title; a local stand-in handle for it, or null.
HWND findRemoteWindow(LPCSTR className, LPCSTR windowName);
bool isRemoteWindow(HWND hwnd);

}  // namespace platform::user
