// Routed events to the host window.
#include "host_link.h"

namespace buddy {

// Sends events to the host window and hands back its answer; list commands go out through the same
// call.
LRESULT HostLink::route(const char* target, int32_t event, int32_t number, void* payload) const
{
    if (!m_hostWindow)
        return 0;
    // Header and payload can be locals, because SendMessage returns only once the message was
    // handled.
    RouteHeader header = makeRouteHeader(target, event, number);
    return SendMessage(m_hostWindow, WM_ROUTE_EVENT, reinterpret_cast<WPARAM>(&header),
                        reinterpret_cast<LPARAM>(payload));
}

int32_t HostLink::list(ListCode code, int32_t listId, int32_t sub, INT_PTR argument) const
{
    ListCommand command{listId, sub, argument};
    return static_cast<int32_t>(route("list", code, 0, &command));
}

}  // namespace buddy
