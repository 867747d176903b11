// Ordered delivery of queued routed sends.
#include "route_queue.h"

namespace medium {

void RouteQueue::setSink(RouteSink* sink) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_routes.setSink(sink);
}

void RouteQueue::queue(Send send) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push_back({std::move(send), false});
}

void RouteQueue::queueAlone(Send send) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.push_back({std::move(send), true});
}

// Splits the batch into runs without changing its order: with a, b, c, d queued and only c alone,
// a and b go together, then c, then d as a run of one.
void RouteQueue::deliverBatch(std::vector<Queued>& batch) {
    for (size_t next = 0; next < batch.size();) {
        if (batch[next].alone) {
            batch[next++].send(m_routes);
            continue;
        }
        size_t end = next;
        while (end < batch.size() && !batch[end].alone) ++end;
        m_routes.together([&] {
            for (size_t i = next; i < end; ++i) batch[i].send(m_routes);
        });
        next = end;
    }
}

void RouteQueue::deliver() {
    std::vector<Queued> batch;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_delivering || m_queue.empty()) return;
        m_delivering = true;
        batch.swap(m_queue);
    }
    for (;;) {
        deliverBatch(batch);
        // Emptied before the swap below, which would otherwise put the delivered sends back into
        // m_queue.
        batch.clear();
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_queue.empty()) {
            // Cleared under the same lock as the emptiness test, so a send queued just afterwards
            // finds no delivery under way and its own deliver() takes it.
            m_delivering = false;
            return;
        }
        batch.swap(m_queue);
    }
}

}  // namespace medium
