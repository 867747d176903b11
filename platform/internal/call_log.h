// The calls a test reads back (help requests, documents opened, sounds, tray
// calls, child processes, common dialogs, message boxes, popup menus): one
// record per call in call order, each changeable after the call through its
// ticket (a dialog's outcome, a child's start) until the log is cleared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace platform {

template <typename Record>
class CallLog {
public:
    struct Ticket {
        size_t index = SIZE_MAX;
        uint64_t generation = 0;
    };

    Ticket add(Record record) {
        std::lock_guard lock(m_mutex);
        m_records.push_back(std::move(record));
        return Ticket{m_records.size() - 1, m_generation};
    }

    // Changes the record the ticket names; nothing once the log was cleared.
    template <typename Change>
    void update(const Ticket& ticket, Change change) {
        std::lock_guard lock(m_mutex);
        if (ticket.generation == m_generation && ticket.index < m_records.size()) change(m_records[ticket.index]);
    }

    std::vector<Record> records() const {
        std::lock_guard lock(m_mutex);
        return m_records;
    }

    void clear() {
        std::lock_guard lock(m_mutex);
        m_records.clear();
        ++m_generation;
    }

private:
    mutable std::mutex m_mutex;  // guards the records and the generation
    std::vector<Record> m_records;
    uint64_t m_generation = 0;  // counts clears, so that an old ticket changes nothing
};

}  // namespace platform
