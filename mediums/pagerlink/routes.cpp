// The medium's routed sends, by session; the records themselves are built by
// medium::MediumRoutes.
#include "routes.h"

#include <stdarg.h>

#include "records.h"

namespace yahoo {

void PagerOutbox::printToConsole(const PagerSession& session, const char* format, ...) {
    va_list values;
    va_start(values, format);
    std::string line = medium::formatTextLine(format, values);
    va_end(values);
    queue([cid = session.cid, line](medium::MediumRoutes& routes) {
        routes.sendTextLine(cid, MEDIUM_YAHOO, nullptr, line.c_str());
    });
}

void PagerOutbox::printToWindow(int32_t cid, const std::string& windowName, const char* format, ...) {
    va_list values;
    va_start(values, format);
    std::string line = medium::formatTextLine(format, values);
    va_end(values);
    queue([cid, windowName, line](medium::MediumRoutes& routes) {
        routes.sendTextLine(cid, MEDIUM_YAHOO, windowName.c_str(), line.c_str());
    });
}

void PagerOutbox::openConsole(const PagerSession& session) {
    queue([cid = session.cid, name = session.screenName, number = m_componentNumber,
           title = session.consoleTitle()](medium::MediumRoutes& routes) {
        routes.openConsole(cid, name.c_str(), number, MEDIUM_YAHOO, title.c_str());
    });
}

void PagerOutbox::sessionDown(const PagerSession& session) {
    queue([cid = session.cid, name = session.screenName, number = m_componentNumber,
           title = session.consoleTitle()](medium::MediumRoutes& routes) {
        routes.sessionDown(cid, name.c_str(), number, MEDIUM_YAHOO, title.c_str());
    });
}

void PagerOutbox::statusIndicator(int32_t cid, StatusIndicatorKind kind, const std::string& text) {
    queue([cid, kind, text](medium::MediumRoutes& routes) {
        routes.setStatusIndicator(cid, MEDIUM_YAHOO, kind, nullptr, text.c_str());
    });
}

void PagerOutbox::awayCleared(const PagerSession& session) {
    statusIndicator(session.cid, STATUS_NOT_MARKED, "You are currently marked as away.");
}

void PagerOutbox::message(TalkEventNumber event, int32_t cid, const std::string& name, const std::string& text,
                          int32_t windowId) {
    queue([event, cid, name, text, windowId](medium::MediumRoutes& routes) {
        routes.sendMessage(event, cid, name.c_str(), text.c_str(), MEDIUM_YAHOO, windowId);
    });
}

void PagerOutbox::message(TalkEventNumber event, int32_t cid, const std::string& name, const std::string& text,
                          std::shared_ptr<const int32_t> windowId) {
    queue([event, cid, name, text, windowId](medium::MediumRoutes& routes) {
        routes.sendMessage(event, cid, name.c_str(), text.c_str(), MEDIUM_YAHOO, *windowId);
    });
}

void PagerOutbox::buddyEvent(const PagerSession& session, const SessionBuddy& buddy, BuddyEventNumber event) {
    queue([cid = session.cid, key = buddy.buddyKey, label = session.consoleTitle(),
           event](medium::MediumRoutes& routes) {
        routes.sendBuddyEvent(cid, key.c_str(), label.c_str(), MEDIUM_YAHOO, event, 0);
    });
}

void PagerOutbox::rekey(const std::string& oldKey, const std::string& displayName, const std::string& newKey) {
    queue([oldKey, displayName, newKey](medium::MediumRoutes& routes) {
        routes.sendRekey(oldKey.c_str(), displayName.c_str(), newKey.c_str(), MEDIUM_YAHOO);
    });
}

void PagerOutbox::newBuddyEntry(const std::string& group, const std::string& buddy, const std::string& key,
                                const std::string& displayName) {
    queue([group, buddy, key, displayName](medium::MediumRoutes& routes) {
        routes.sendNewBuddyEntry(group.c_str(), buddy.c_str(), key.c_str(), MEDIUM_YAHOO, displayName.c_str());
    });
}

void PagerOutbox::buddyItemMenu(const std::string& key, HMENU menu) {
    if (!menu) return;
    queue([key, menu](medium::MediumRoutes& routes) {
        routes.setBuddyItemMenu(-1, MEDIUM_YAHOO, key.c_str(), -1, ITEM_MENU_BUDDY_ROW, menu);
    });
}

void PagerOutbox::talkItemMenu(int32_t cid, const std::string& name, int32_t flags, HMENU menu) {
    if (!menu) return;
    queue([cid, name, flags, menu](medium::MediumRoutes& routes) {
        routes.setTalkItemMenu(cid, MEDIUM_YAHOO, name.c_str(), -1, flags, menu);
    });
}

void PagerOutbox::selfEvent(int32_t cid, SelfEventAction action, const std::string& text, int32_t value,
                            const std::string& text2) {
    queue([number = m_componentNumber, cid, action, text, value, text2](medium::MediumRoutes& routes) {
        routes.sendSelfEvent(number, cid, action, text.c_str(), value, text2.empty() ? nullptr : text2.c_str());
    });
}

void PagerOutbox::openConversation(int32_t cid, const std::string& name, bool detached, bool byUser,
                                   std::function<void(int32_t windowId)> opened) {
    queue([cid, name, detached, byUser, opened = std::move(opened)](medium::MediumRoutes& routes) {
        opened(routes.openConversation(cid, name.c_str(), MEDIUM_YAHOO, detached, byUser));
    });
}

}  // namespace yahoo
