// Everything the medium routes to the conversation component, the buddy list
// and itself. Senders queue here while holding the medium's lock; the queue
// is delivered once the lock is released, in queued order
// (medium::RouteQueue), since the thread that serves a synchronous send may
// itself be waiting for that lock. Each queued send keeps its own copies of
// the texts.
#pragma once

#include <stdint.h>

#include <functional>
#include <memory>
#include <string>

#include "route_buddy.h"
#include "route_queue.h"
#include "self_message_box.h"
#include "route_talk.h"
#include "windef.h"

namespace yahoo {

struct PagerSession;
struct SessionBuddy;

// Self events: what the network thread asks the GUI thread to show.
enum SelfEventAction : int32_t {
    SELF_BUDDY_ALERT = 0,   // text: the buddy's ID; value: the alert reason
    SELF_MESSAGE_BOX = medium::kSelfMessageBox,  // text: the message; text2: the caption; value: the icon
};

// The popup menus the medium attaches; a menu that is null is not attached.
struct PagerMenus {
    HMENU console = nullptr;        // 135
    HMENU buddyRow = nullptr;       // 152
    HMENU buddyRowAlert = nullptr;  // 153
};

class PagerOutbox {
public:
    explicit PagerOutbox(medium::RouteSink* sink) : m_queue(sink) {}
    void setComponentNumber(int32_t number) { m_componentNumber = number; }
    int32_t componentNumber() const { return m_componentNumber; }

    void printToConsole(const PagerSession& session, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Into the session's conversation window of that name.
    void printToWindow(int32_t cid, const std::string& windowName, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    void openConsole(const PagerSession& session);
    void sessionDown(const PagerSession& session);
    void statusIndicator(int32_t cid, StatusIndicatorKind kind, const std::string& text);
    // The console's away indicator is off.
    void awayCleared(const PagerSession& session);
    void message(TalkEventNumber event, int32_t cid, const std::string& name, const std::string& text,
                 int32_t windowId);
    // Into a window whose id the answer to an open queued before fills in.
    void message(TalkEventNumber event, int32_t cid, const std::string& name, const std::string& text,
                 std::shared_ptr<const int32_t> windowId);
    void buddyEvent(const PagerSession& session, const SessionBuddy& buddy, BuddyEventNumber event);
    void rekey(const std::string& oldKey, const std::string& displayName, const std::string& newKey);
    void newBuddyEntry(const std::string& group, const std::string& buddy, const std::string& key,
                       const std::string& displayName);
    void buddyItemMenu(const std::string& key, HMENU menu);
    void talkItemMenu(int32_t cid, const std::string& name, int32_t flags, HMENU menu);
    void selfEvent(int32_t cid, SelfEventAction action, const std::string& text, int32_t value,
                   const std::string& text2 = std::string());
    // Talk event 27; `opened` gets the new window's id once the send is
    // answered, with no lock held: it takes the lock itself.
    void openConversation(int32_t cid, const std::string& name, bool detached, bool byUser,
                          std::function<void(int32_t windowId)> opened);

    // Delivers what is queued, in order. Never call it with the lock held.
    void flush() { m_queue.deliver(); }

private:
    void queue(medium::RouteQueue::Send send) { m_queue.queue(std::move(send)); }

    medium::RouteQueue m_queue;
    int32_t m_componentNumber = 0;
};

}  // namespace yahoo
