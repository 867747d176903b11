// The buddy list's one way out: routed events to the host's main window,
// which hands them to the list component, the chat mediums or the host.
#pragma once

#include <stdint.h>

#include "route.h"
#include "route_list.h"
#include "windows.h"

namespace buddy {

class HostLink {
public:
    void setWindow(HWND hostWindow) { m_hostWindow = hostWindow; }
    HWND window() const { return m_hostWindow; }

    // A synchronous WM_ROUTE_EVENT; 0 without a host window.
    LRESULT route(const char* target, int32_t event, int32_t number, void* payload) const;
    // To every "connect" component (number -1); the result is how many were reached.
    LRESULT toMediums(int32_t event, void* record) const { return route("connect", event, -1, record); }
    // A list command (codes 1, 3 and 4) on the buddy list's own list.
    int32_t list(ListCode code, int32_t listId, int32_t sub, INT_PTR argument) const;

private:
    HWND m_hostWindow = nullptr;
};

}  // namespace buddy
