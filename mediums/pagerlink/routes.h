// Everything the medium routes to the conversation component, the buddy list
// and itself: the sends every such medium makes alike (medium::MediumOutbox,
// which says how they are queued and delivered), and those that read the
// medium's sessions.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>

#include "medium_outbox.h"
#include "route_buddy.h"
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

class PagerOutbox : public medium::MediumOutbox {
public:
    explicit PagerOutbox(medium::RouteSink* sink) : MediumOutbox(sink, MEDIUM_YAHOO) {}

    void printToConsole(const PagerSession& session, const char* format, ...) __attribute__((format(printf, 3, 4)));
    // Into the session's conversation window of that name.
    void printToWindow(int32_t cid, const std::string& windowName, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    void openConsole(const PagerSession& session);
    void sessionDown(const PagerSession& session);
    void statusIndicator(int32_t cid, StatusIndicatorKind kind, const std::string& text);
    // The console's away indicator is off.
    void awayCleared(const PagerSession& session);
    using MediumOutbox::message;
    // Into a window whose id the answer to an open queued before fills in.
    void message(TalkEventNumber event, int32_t cid, const std::string& name, const std::string& text,
                 std::shared_ptr<const int32_t> windowId);
    void buddyEvent(const PagerSession& session, const SessionBuddy& buddy, BuddyEventNumber event);
    void talkItemMenu(int32_t cid, const std::string& name, int32_t flags, HMENU menu);
};

}  // namespace yahoo
