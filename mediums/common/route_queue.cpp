// Ordered delivery of queued routed sends.
#include "route_queue.h"

namespace medium {

void RouteQueue::setSink(RouteSink* sink) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_routes.setSink(sink);
}

void RouteQueue::queue(Send send) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push_back(std::move(send));
}

void RouteQueue::deliver() {
    std::vector<Send> batch;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_delivering || m_queue.empty()) return;
        m_delivering = true;
        batch.swap(m_queue);
    }
    for (;;) {
        for (Send& send : batch) send(m_routes);
        batch.clear();
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_queue.empty()) {
            m_delivering = false;
            return;
        }
        batch.swap(m_queue);
    }
}

}  // namespace medium
