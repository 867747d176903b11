// The medium's routed sends by session; the records themselves are built by
// medium::MediumRoutes. Each queued send keeps its own copies of the texts,
// which live until the send returns.
#include "routes.h"

#include <stdarg.h>
#include <stdio.h>

#include "records.h"

namespace oscar {

using medium::formatTextLine;

// Turns each send into a closure for the outbox queue, which later runs it with the MediumRoutes
// that builds the record. What a send needs from the session, such as its cid, medium and console
// title, is copied at the call, so the closure never reaches back into the Session. Self events
// and message boxes meet in queueSelfEvent and go through queueAlone, the others through queue.
// Callbacks handed in run at delivery, not at the call.
void RouteOutbox::printToConsole(const Session& session, const char* format, ...) {
    va_list values;
    va_start(values, format);
    // The variable arguments are gone once this method returns, so the text is formatted now and
    // only the finished line is queued.
    std::string line = formatTextLine(format, values);
    va_end(values);
    queue([cid = session.cid, medium = session.medium(), line](medium::MediumRoutes& routes) {
        routes.sendTextLine(cid, medium, nullptr, line.c_str());
    });
}

void RouteOutbox::printToWindow(const Session& session, const std::string& window, const char* format, ...) {
    va_list values;
    va_start(values, format);
    std::string line = formatTextLine(format, values);
    va_end(values);
    queue([cid = session.cid, medium = session.medium(), window, line](medium::MediumRoutes& routes) {
        routes.sendTextLine(cid, medium, window.c_str(), line.c_str());
    });
}

void RouteOutbox::openConsole(const Session& session) {
    queue([cid = session.cid, login = session.login, number = m_componentNumber, medium = session.medium(),
           title = session.consoleTitle()](medium::MediumRoutes& routes) {
        routes.openConsole(cid, login.c_str(), number, medium, title.c_str());
    });
}

// Carries its own login and title, so the record can still be built if the session is gone by the
// time of delivery.
void RouteOutbox::sessionDown(const Session& session) {
    queue([cid = session.cid, login = session.login, number = m_componentNumber, medium = session.medium(),
           title = session.consoleTitle()](medium::MediumRoutes& routes) {
        routes.sessionDown(cid, login.c_str(), number, medium, title.c_str());
    });
}

// Goes through statusIndicator with an empty extra, which reaches the route as null.
void RouteOutbox::awayCleared(const Session& session) {
    statusIndicator(session, STATUS_NOT_MARKED, std::string(), "You are currently marked as away.");
}

void RouteOutbox::statusIndicator(const Session& session, StatusIndicatorKind kind, const std::string& extra,
                                  const std::string& text) {
    queue([cid = session.cid, medium = session.medium(), kind, extra, text](medium::MediumRoutes& routes) {
        // Only an empty extra becomes null; an empty text still goes out as an empty string.
        routes.setStatusIndicator(cid, medium, kind, extra.empty() ? nullptr : extra.c_str(), text.c_str());
    });
}

// Of the buddy only its key is copied, so the list entry may change or disappear before delivery.
// The console title serves as the label.
void RouteOutbox::buddyEvent(const Session& session, const SessionBuddy& buddy, BuddyEventNumber event,
                             int32_t idle) {
    queue([cid = session.cid, key = buddy.buddyKey, label = session.consoleTitle(), medium = session.medium(), event,
           idle](medium::MediumRoutes& routes) {
        routes.sendBuddyEvent(cid, key.c_str(), label.c_str(), medium, event, idle);
    });
}

void RouteOutbox::buddyRekey(const std::string& oldKey, const std::string& displayName, const std::string& newKey,
                             int32_t medium) {
    queue([oldKey, displayName, newKey, medium](medium::MediumRoutes& routes) {
        routes.sendRekey(oldKey.c_str(), displayName.c_str(), newKey.c_str(), medium);
    });
}

void RouteOutbox::newBuddyEntry(const std::string& group, const std::string& buddy, const std::string& key,
                                int32_t medium, const std::string& name) {
    queue([group, buddy, key, medium, name](medium::MediumRoutes& routes) {
        routes.sendNewBuddyEntry(group.c_str(), buddy.c_str(), key.c_str(), medium, name.c_str());
    });
}

// The queue copies the menu handle, not the menu, so the menu must still exist when the send is
// delivered.
void RouteOutbox::talkItemMenu(int32_t cid, int32_t medium, const std::string& name, int32_t flags, HMENU menu) {
    queue([cid, medium, name, flags, menu](medium::MediumRoutes& routes) {
        routes.setTalkItemMenu(cid, medium, name.c_str(), -1, flags, menu);
    });
}

void RouteOutbox::buddyItemMenu(int32_t medium, const std::string& key, HMENU menu) {
    queue([medium, key, menu](medium::MediumRoutes& routes) {
        // A buddy's row is named by medium and key alone, so -1 stands where talkItemMenu passes a
        // session's cid.
        routes.setBuddyItemMenu(-1, medium, key.c_str(), -1, ITEM_MENU_BUDDY_ROW, menu);
    });
}

// The one place where self events are queued. A message box travels in the general fields:
// messageBoxWithoutSession(failure, "Error", BOX_PLAIN) becomes cid -1, action SELF_MESSAGE_BOX,
// value 0 and text2 "Error".
void RouteOutbox::queueSelfEvent(int32_t cid, int32_t action, const std::string& text, int32_t value,
                                 const std::string& text2) {
    queueAlone([number = m_componentNumber, cid, action, text, value, text2](medium::MediumRoutes& routes) {
        routes.sendSelfEvent(number, cid, action, text.empty() ? nullptr : text.c_str(), value,
                             text2.empty() ? nullptr : text2.c_str());
    });
}

void RouteOutbox::selfEvent(const Session& session, int32_t action, const std::string& text, int32_t value,
                            const std::string& text2) {
    queueSelfEvent(session.cid, action, text, value, text2);
}

void RouteOutbox::messageBox(const Session& session, const std::string& text, const std::string& caption,
                             BoxIcon icon) {
    queueSelfEvent(session.cid, SELF_MESSAGE_BOX, text, icon, caption);
}

void RouteOutbox::messageBoxWithoutSession(const std::string& text, const std::string& caption, BoxIcon icon) {
    queueSelfEvent(-1, SELF_MESSAGE_BOX, text, icon, caption);
}

void RouteOutbox::openConversation(const Session& session, const std::string& name, bool detached, bool byUser,
                                   std::function<void(int32_t)> opened) {
    queue([cid = session.cid, medium = session.medium(), name, detached, byUser,
           opened = std::move(opened)](medium::MediumRoutes& routes) {
        // The window id exists only once the route has returned it, so it is handed on through the
        // callback. An empty std::function would throw here, and whatever the callback refers to
        // must live until delivery.
        opened(routes.openConversation(cid, name.c_str(), medium, detached, byUser));
    });
}

void RouteOutbox::message(const Session& session, TalkEventNumber event, const std::string& name,
                          const std::string& text, std::function<int32_t()> windowId) {
    queue([cid = session.cid, medium = session.medium(), event, name, text,
           windowId = std::move(windowId)](medium::MediumRoutes& routes) {
        // Asking for the id now rather than at the call lets a message be queued right behind the
        // openConversation that creates its window.
        routes.sendMessage(event, cid, name.c_str(), text.c_str(), medium, windowId());
    });
}

void RouteOutbox::later(std::function<void()> work) {
    // The routes are ignored; the work only takes its turn in the queue.
    queue([work = std::move(work)](medium::MediumRoutes&) { work(); });
}

}  // namespace oscar
