// Everything the medium routes to the conversation component, the buddy list
// and itself, by session, through the queue medium::OutboxQueue keeps
// (medium_outbox.h says how it is delivered).
#pragma once

#include <stdint.h>

#include <functional>
#include <string>

#include "medium_outbox.h"
#include "route_buddy.h"
#include "route_talk.h"
#include "self_message_box.h"
#include "windef.h"

namespace oscar {

struct Session;
struct SessionBuddy;

// Self event action that shows a message box on the GUI thread: `text` the
// message, `text2` the caption, `value` the icon (one of BoxIcon).
enum : int32_t { SELF_MESSAGE_BOX = medium::kSelfMessageBox };

enum BoxIcon : int32_t {
    BOX_PLAIN = 0,
    BOX_ERROR = 0x10,
    BOX_WARNING = 0x30,
};

// The popup menus the medium attaches; null until the component loads them
// (before its network thread starts), kept until it unloads.
struct OscarMenus {
    HMENU aimConsole = nullptr;      // 135
    HMENU icqConsole = nullptr;      // 139: the account does not ask for authorization
    HMENU icqConsoleAuth = nullptr;  // 144: it does
    HMENU conversation = nullptr;    // 145: an AIM conversation, or one unblocked
    HMENU blockedConversation = nullptr;  // 146
    HMENU aimRow = nullptr;          // 152
    HMENU aimRowAlert = nullptr;     // 153: with a buddy alert
    HMENU icqRow = nullptr;          // 154
    HMENU icqRowAlert = nullptr;     // 155
    HMENU icqTopics = nullptr;       // the ICQ interest search's topics, 6000-6050

    // The row menu of a buddy of that medium, with or without an alert.
    HMENU row(int32_t medium, bool alert) const {
        if (medium == MEDIUM_ICQ) return alert ? icqRowAlert : icqRow;
        return alert ? aimRowAlert : aimRow;
    }
};

// Its sessions are AIM's or ICQ's: each send names the medium.
class RouteOutbox : public medium::OutboxQueue {
public:
    explicit RouteOutbox(medium::RouteSink* sink) : OutboxQueue(sink) {}

    void printToConsole(const Session& session, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void printToWindow(const Session& session, const std::string& window, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    void openConsole(const Session& session);
    void sessionDown(const Session& session);
    // The console's away indicator is off.
    void awayCleared(const Session& session);
    void statusIndicator(const Session& session, StatusIndicatorKind kind, const std::string& extra,
                         const std::string& text);
    void buddyEvent(const Session& session, const SessionBuddy& buddy, BuddyEventNumber event, int32_t idle = 0);
    void buddyRekey(const std::string& oldKey, const std::string& displayName, const std::string& newKey,
                    int32_t medium);
    // Buddy event 3: a new server entry under the buddy list's group and buddy.
    void newBuddyEntry(const std::string& group, const std::string& buddy, const std::string& key, int32_t medium,
                       const std::string& name);
    void talkItemMenu(int32_t cid, int32_t medium, const std::string& name, int32_t flags, HMENU menu);
    void buddyItemMenu(int32_t medium, const std::string& key, HMENU menu);
    // Empty texts go as null.
    void selfEvent(const Session& session, int32_t action, const std::string& text, int32_t value,
                   const std::string& text2);
    void messageBox(const Session& session, const std::string& text, const std::string& caption, BoxIcon icon);
    // A box no session asks for (session number -1).
    void messageBoxWithoutSession(const std::string& text, const std::string& caption, BoxIcon icon);

    // Talk 27 for a conversation the medium opens; `opened` gets the new
    // window's id, without the lock.
    void openConversation(const Session& session, const std::string& name, bool detached, bool byUser,
                          std::function<void(int32_t)> opened);
    // Talk 22/32 (incoming) or 23/33 (echoes); `windowId` is asked for the
    // window's id when the message is delivered, after its opening.
    void message(const Session& session, TalkEventNumber event, const std::string& name, const std::string& text,
                 std::function<int32_t()> windowId);
    // Work that must run without the lock, in order with the routed sends:
    // dialog fills.
    void later(std::function<void()> work);

private:
    void queueSelfEvent(int32_t cid, int32_t action, const std::string& text, int32_t value, const std::string& text2);
};

}  // namespace oscar
