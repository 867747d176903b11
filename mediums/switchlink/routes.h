// Everything the medium routes to the conversation component, the buddy list
// and itself: the sends every such medium makes alike (medium::MediumOutbox,
// which says how they are queued and delivered), and those that read the
// medium's sessions.
#pragma once

#include <stdint.h>

#include <string>

#include "medium_outbox.h"
#include "route_buddy.h"
#include "self_message_box.h"
#include "route_talk.h"
#include "windef.h"

namespace msn {

struct MsnSession;
struct KnownBuddy;

// Self events: what the network thread asks the GUI thread to show.
enum SelfEventAction : int32_t {
    SELF_ALLOW_DIALOG = 0,  // text: the login asking to be allowed
    SELF_BUDDY_ALERT = 1,   // text: the login; value: the alert reason
    SELF_MESSAGE_BOX = medium::kSelfMessageBox,
};

// The popup menus the medium attaches; null until the menus are loaded, and
// a menu that is null is not attached.
struct MsnMenus {
    HMENU console = nullptr;         // 109
    HMENU conversation = nullptr;    // 111
    HMENU blockedConversation = nullptr;  // 112
    HMENU buddyRow = nullptr;        // 152
    HMENU buddyRowAlert = nullptr;   // 153
};

class MsnOutbox : public medium::MediumOutbox {
public:
    explicit MsnOutbox(medium::RouteSink* sink) : MediumOutbox(sink, MEDIUM_MSN) {}

    void printToConsole(const MsnSession& session, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Into the session's conversation window with that id.
    void printToWindow(const MsnSession& session, int32_t windowId, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    void openConsole(const MsnSession& session);
    void sessionDown(const MsnSession& session);
    void statusIndicator(const MsnSession& session, StatusIndicatorKind kind, const std::string& text);
    // The console's away indicator is off.
    void awayCleared(const MsnSession& session);
    void buddyEvent(const MsnSession& session, const KnownBuddy& buddy, BuddyEventNumber event, int32_t idle = 0);
    void talkItemMenu(int32_t cid, const std::string& name, int32_t windowId, int32_t flags, HMENU menu);
};

}  // namespace msn
