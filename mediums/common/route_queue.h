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
// Sends queued in a row are handed to the sink together (one hand-over to
// the GUI thread for all of them), except those queued alone: a self event
// may answer its sender early and let it go on while the GUI thread waits
// in a message box, which only a send of its own can do.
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
    void queueAlone(Send send);
    // Delivers what is queued, in order, unless another delivery is under
    // way; that one delivers it then.
    void deliver();

private:
    struct Queued {
        Send send;
        bool alone;
    };
    void deliverBatch(std::vector<Queued>& batch);

    std::mutex m_mutex;  // guards m_queue, m_delivering and the sink
    MediumRoutes m_routes;
    std::vector<Queued> m_queue;
    bool m_delivering = false;
};

}  // namespace medium
