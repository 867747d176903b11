// Scripted answers for the modal UI tests drive (message boxes, popup menus,
// dialogs, common dialogs): a queue of answers, then a handler. UI that an
// answer keeps open stays open until another thread closes it (or its own
// input ends it); what was shown is kept in a call log.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "internal/call_log.h"
#include "internal/modal_loop.h"

namespace platform {

template <typename Record, typename Answer>
class ScriptedModal {
    struct Open;

public:
    using Handler = std::function<Answer(const Record&)>;
    using Ticket = typename CallLog<Record>::Ticket;
    using Closer = std::function<void(const Answer&)>;

    void queue(Answer answer) {
        std::lock_guard lock(m_mutex);
        m_queued.push_back(std::move(answer));
    }

    void setHandler(Handler handler) {
        std::lock_guard lock(m_mutex);
        m_handler = std::move(handler);
    }

    // The scripted answer for a record, without waiting: the queue first,
    // then the handler (called without the script's lock); none when nothing
    // is scripted.
    std::optional<Answer> answerFor(const Record& record) {
        Handler handler;
        {
            std::lock_guard lock(m_mutex);
            if (!m_queued.empty()) {
                Answer answer = std::move(m_queued.front());
                m_queued.pop_front();
                return answer;
            }
            handler = m_handler;
        }
        if (handler) return handler(record);
        return std::nullopt;
    }

    // Open UI that close() and reset() can end: while the returned guard
    // lives, the oldest such UI is handed close()'s answer through its
    // closer, on the closing thread and without the script's lock.
    class OpenGuard {
    public:
        OpenGuard(ScriptedModal& script, std::shared_ptr<Open> open) : m_script(&script), m_open(std::move(open)) {}
        ~OpenGuard() {
            if (m_open) m_script->forget(m_open);
        }
        OpenGuard(OpenGuard&&) = default;
        OpenGuard& operator=(OpenGuard&&) = delete;

    private:
        ScriptedModal* m_script;
        std::shared_ptr<Open> m_open;
    };
    [[nodiscard]] OpenGuard keepOpen(Closer closer) {
        auto open = std::make_shared<Open>(Open{std::move(closer)});
        std::lock_guard lock(m_mutex);
        m_open.push_back(open);
        return OpenGuard(*this, std::move(open));
    }

    // The scripted answer for a record, none when nothing is scripted. When
    // keepsOpen(answer) holds, the calling thread serves its messages until
    // close() gives the final answer.
    std::optional<Answer> ask(const Record& record,
                              const std::function<bool(const Answer&)>& keepsOpen = [](const Answer&) { return false; }) {
        std::optional<Answer> answer = answerFor(record);
        if (!answer || !keepsOpen(*answer)) return answer;
        struct Closed {
            std::mutex mutex;
            std::optional<Answer> with;
        };
        auto closed = std::make_shared<Closed>();
        const DWORD threadId = user::currentThreadId();
        OpenGuard open = keepOpen([closed, threadId](const Answer& final) {
            {
                std::lock_guard lock(closed->mutex);
                closed->with = final;
            }
            user::wakeThread(threadId);
        });
        user::runModalLoop([&] {
            std::lock_guard lock(closed->mutex);
            return closed->with.has_value();
        });
        std::lock_guard lock(closed->mutex);
        return closed->with;
    }

    // Ends the oldest open UI with the answer; false when none is open.
    bool close(const Answer& answer) {
        std::shared_ptr<Open> oldest;
        {
            std::lock_guard lock(m_mutex);
            if (m_open.empty()) return false;
            oldest = m_open.front();
            m_open.pop_front();
        }
        oldest->closer(answer);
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
        std::deque<std::shared_ptr<Open>> open;
        {
            std::lock_guard lock(m_mutex);
            m_queued.clear();
            m_handler = nullptr;
            open.swap(m_open);
        }
        m_shown.clear();
        for (const std::shared_ptr<Open>& ui : open) ui->closer(closeOpenWith);
    }

private:
    struct Open {
        Closer closer;
    };

    void forget(const std::shared_ptr<Open>& open) {
        std::lock_guard lock(m_mutex);
        std::erase(m_open, open);
    }

    std::mutex m_mutex;  // guards the queue, the handler and the open list
    std::deque<Answer> m_queued;
    Handler m_handler;
    std::deque<std::shared_ptr<Open>> m_open;
    CallLog<Record> m_shown;
};

}  // namespace platform
