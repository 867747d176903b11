// Scripted answers for the modal UI tests drive (message boxes, popup menus,
// dialogs, common dialogs): a queue of answers, then a handler; an answer
// that keeps the UI open is waited for in a modal loop until another thread
// closes it. What was shown is kept in a call log.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "internal/call_log.h"
#include "internal/modal_loop.h"

namespace platform {

template <typename Record, typename Answer>
class ScriptedModal {
public:
    using Handler = std::function<Answer(const Record&)>;
    using Ticket = typename CallLog<Record>::Ticket;

    void queue(Answer answer) {
        std::lock_guard lock(m_mutex);
        m_queued.push_back(std::move(answer));
    }

    void setHandler(Handler handler) {
        std::lock_guard lock(m_mutex);
        m_handler = std::move(handler);
    }

    // The scripted answer for a record, none when nothing is scripted. When
    // keepsOpen(answer) holds, the calling thread serves its messages until
    // close() gives the final answer.
    std::optional<Answer> ask(const Record& record,
                              const std::function<bool(const Answer&)>& keepsOpen = [](const Answer&) { return false; }) {
        std::optional<Answer> answer;
        Handler handler;
        {
            std::lock_guard lock(m_mutex);
            if (!m_queued.empty()) {
                answer = std::move(m_queued.front());
                m_queued.pop_front();
            }
            handler = m_handler;
        }
        if (!answer && handler) answer = handler(record);
        if (!answer || !keepsOpen(*answer)) return answer;
        Open open{user::currentThreadId(), std::nullopt};
        {
            std::lock_guard lock(m_mutex);
            m_open.push_back(&open);
        }
        user::runModalLoop([&] {
            std::lock_guard lock(m_mutex);
            return open.closedWith.has_value();
        });
        std::lock_guard lock(m_mutex);
        std::erase(m_open, &open);
        return open.closedWith;
    }

    bool close(Answer answer) {
        DWORD threadId;
        {
            std::lock_guard lock(m_mutex);
            if (m_open.empty()) return false;
            m_open.front()->closedWith = std::move(answer);
            threadId = m_open.front()->threadId;
        }
        user::wakeThread(threadId);
        return true;
    }

    // What was shown, in order; a ticket lets the caller note the outcome later.
    Ticket remember(Record record) { return m_shown.add(std::move(record)); }
    template <typename Change>
    void update(const Ticket& ticket, Change change) {
        m_shown.update(ticket, std::move(change));
    }
    std::vector<Record> shown() const { return m_shown.records(); }

    int openCount() {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(m_open.size());
    }

    int queuedCount() {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(m_queued.size());
    }

    // Drops the script and the records; open UI closes with closeOpenWith.
    void reset(const Answer& closeOpenWith) {
        std::vector<DWORD> threads;
        {
            std::lock_guard lock(m_mutex);
            m_queued.clear();
            m_handler = nullptr;
            for (Open* open : m_open) {
                open->closedWith = closeOpenWith;
                threads.push_back(open->threadId);
            }
        }
        m_shown.clear();
        for (DWORD thread : threads) user::wakeThread(thread);
    }

private:
    struct Open {
        DWORD threadId;
        std::optional<Answer> closedWith;
    };

    std::mutex m_mutex;  // guards the queue, the handler and the open list
    std::deque<Answer> m_queued;
    Handler m_handler;
    std::deque<Open*> m_open;
    CallLog<Record> m_shown;
};

}  // namespace platform
