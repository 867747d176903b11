// The windows of a tracked popup menu (class "#32768"): one for each open
// level, drawn from the menu's data as it is when the level opens and driven
// by the pointer and the keys as a person uses a menu. TrackPopupMenuEx runs
// the tracking around them (notifications, scripts, the result).
#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include "internal/modal_loop.h"
#include "windef.h"

namespace platform::menus {

// How a tracked menu ended: with a command, or dismissed (0). The first end
// counts; it may come from any thread, and wakes the tracking thread.
class MenuEnd {
public:
    explicit MenuEnd(DWORD trackingThread) : m_thread(trackingThread) {}

    void end(UINT command) {
        {
            std::lock_guard lock(m_mutex);
            if (m_command) return;
            m_command = command;
        }
        user::wakeThread(m_thread);
    }
    std::optional<UINT> command() const {
        std::lock_guard lock(m_mutex);
        return m_command;
    }

private:
    const DWORD m_thread;
    mutable std::mutex m_mutex;  // guards m_command
    std::optional<UINT> m_command;
};

struct Tracker;

class PopupMenu {
public:
    // Shows the menu's first level at the point, placed as the TPM_ flags say
    // and kept on the work area; the owner hears WM_INITMENUPOPUP for each
    // submenu that opens and WM_MENUSELECT as items are lit, unless
    // TPM_NONOTIFY. A person's choice or dismissal goes to `end`.
    PopupMenu(HMENU menu, UINT flags, POINT at, HWND owner, bool systemMenu, std::shared_ptr<MenuEnd> end);
    ~PopupMenu();  // every level closed
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;

    // The first level's window, which takes the pointer (captured) and the keys.
    HWND window() const;

private:
    std::unique_ptr<Tracker> m_tracker;
};

}  // namespace platform::menus
