// Scripted answers for modal UI that tests drive (message boxes, popup
// menus): a queue of answers, then a handler; an answer that keeps the UI
// open is waited for in a modal loop until another thread closes it.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "internal/modal_loop.h"

namespace platform::user {

template <typename Record, typename Answer>
class ScriptedModal {
public:
    using Handler = std::function<Answer(const Record&)>;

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
    std::optional<Answer> ask(const Record& record, const std::function<bool(const Answer&)>& keepsOpen) {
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
        Open open{currentThreadId(), std::nullopt};
        {
            std::lock_guard lock(m_mutex);
            m_open.push_back(&open);
        }
        runModalLoop([&] {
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
        wakeThread(threadId);
        return true;
    }

    void remember(Record record) {
        std::lock_guard lock(m_mutex);
        m_shown.push_back(std::move(record));
    }

    std::vector<Record> shown() {
        std::lock_guard lock(m_mutex);
        return m_shown;
    }

    int openCount() {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(m_open.size());
    }

    void reset(const Answer& closeOpenWith) {
        std::vector<DWORD> threads;
        {
            std::lock_guard lock(m_mutex);
            m_queued.clear();
            m_handler = nullptr;
            m_shown.clear();
            for (Open* open : m_open) {
                open->closedWith = closeOpenWith;
                threads.push_back(open->threadId);
            }
        }
        for (DWORD thread : threads) wakeThread(thread);
    }

private:
    struct Open {
        DWORD threadId;
        std::optional<Answer> closedWith;
    };

    std::mutex m_mutex;
    std::deque<Answer> m_queued;
    Handler m_handler;
    std::vector<Record> m_shown;
    std::deque<Open*> m_open;
};

}  // namespace platform::user
