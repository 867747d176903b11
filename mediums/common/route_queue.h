// Routed sends a chat medium queues while it holds its lock, delivered once no
// lock is held: the thread that serves a synchronous send may itself be
// waiting for that lock.
//
// Delivery keeps the order of queuing whichever thread delivers: a thread
// that finds another one delivering leaves its sends to that one (which
// goes on until the queue is empty) and returns at once, never waiting for
// it. A send made while serving a delivery on the same thread is delivered
// after the one being served, not inside it.
//
// queue() and deliver() may be called from any thread; deliver() only with
// no lock of the medium held.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "route_send.h"

namespace medium {

class RouteQueue {
public:
    using Send = std::function<void(MediumRoutes&)>;

    explicit RouteQueue(RouteSink* sink = nullptr) : m_routes(sink) {}
    void setSink(RouteSink* sink);

    void queue(Send send);
    // Delivers what is queued, in order, unless another delivery is under
    // way; that one delivers it then.
    void deliver();

private:
    std::mutex m_mutex;  // guards m_queue, m_delivering and the sink
    MediumRoutes m_routes;
    std::vector<Send> m_queue;
    bool m_delivering = false;
};

}  // namespace medium
