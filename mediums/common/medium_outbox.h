// A medium's routed sends and the queue they go through: senders queue
// while holding the medium's lock; the queue is delivered once the lock is
// released, in queued order (RouteQueue), since the thread that serves a
// synchronous send may itself be waiting for that lock. Each queued send
// keeps its own copies of the texts.
#pragma once

#include <stdint.h>

#include <functional>
#include <string>

#include "route_queue.h"
#include "route_talk.h"
#include "windef.h"

namespace medium {

// What every medium's outbox is built on: the queue, and the component
// number its self events and consoles carry.
class OutboxQueue {
public:
    explicit OutboxQueue(RouteSink* sink) : m_queue(sink) {}

    void setComponentNumber(int32_t number) { m_componentNumber = number; }
    int32_t componentNumber() const { return m_componentNumber; }

    // Delivers what is queued, in order. Never call it with the lock held.
    void flush() { m_queue.deliver(); }

protected:
    void queue(RouteQueue::Send send) { m_queue.queue(std::move(send)); }
    // A self event: a message box lets the network thread go on while it is open.
    void queueAlone(RouteQueue::Send send) { m_queue.queueAlone(std::move(send)); }

    int32_t m_componentNumber = 0;

private:
    RouteQueue m_queue;
};

// The sends alike in every medium whose sessions are all of one medium
// number; a medium's outbox adds those that read its sessions.
class MediumOutbox : public OutboxQueue {
public:
    // `mediumNumber`: the medium every send carries (route_talk.h).
    MediumOutbox(RouteSink* sink, int32_t mediumNumber) : OutboxQueue(sink), m_mediumNumber(mediumNumber) {}

    void message(TalkEventNumber event, int32_t cid, const std::string& name, const std::string& text,
                 int32_t windowId);
    void rekey(const std::string& oldKey, const std::string& displayName, const std::string& newKey);
    void newBuddyEntry(const std::string& group, const std::string& buddy, const std::string& key,
                       const std::string& displayName);
    // A buddy row's menu; none without a menu.
    void buddyItemMenu(const std::string& key, HMENU menu);
    // To this component itself; `action` is the medium's own.
    void selfEvent(int32_t cid, int32_t action, const std::string& text, int32_t value,
                   const std::string& text2 = std::string());
    // Talk event 27; `opened` gets the new window's id once the send is
    // answered, with no lock held: it takes the lock itself.
    void openConversation(int32_t cid, const std::string& name, bool detached, bool byUser,
                          std::function<void(int32_t windowId)> opened);

private:
    const int32_t m_mediumNumber;
};

}  // namespace medium
