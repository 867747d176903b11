// Windows of this user's other processes, as FindWindow finds them.
#pragma once

#include <string>
#include <sys/types.h>

#include "winuser.h"

namespace platform::user {

// Handles of other processes' windows start here, far above local handles.
constexpr uintptr_t kRemoteBase = 0x60000000;

struct RemoteWindow {
    pid_t pid;
    std::string startTime;
    uintptr_t handle;  // the window's handle in its own process
};

// An announced window of another live process, by class (case-insensitive)
// and title; a local stand-in handle for it, or null.
HWND findRemoteWindow(LPCSTR className, LPCSTR windowName);
bool isRemoteWindow(HWND hwnd);

// Removes this process's announcements.
void resetAnnouncements();

}  // namespace platform::user
