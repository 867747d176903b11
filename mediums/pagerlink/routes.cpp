// The medium's routed sends, by session; the records themselves are built by
// medium::MediumRoutes.
#include "routes.h"

#include <stdarg.h>

#include "records.h"

namespace yahoo {

// Turns each send into a closure that is queued and makes its call on medium::MediumRoutes when it
// is run. The closures copy the fields they need from the session or buddy, so neither has to
// outlive the call that queued them. Printf-style arguments are formatted before queuing, since a
// va_list cannot be used once its function has returned.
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
    // The component number is copied into the closure as well, so the closure does not hold a
    // pointer to this outbox.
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
                          std::shared_ptr<const int32_t> windowId) {
    // The shared pointer is captured, not the number behind it: *windowId is read only when the
    // closure runs, after an open queued earlier has had its turn to fill it in. The pointer must
    // not be null.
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

void PagerOutbox::talkItemMenu(int32_t cid, const std::string& name, int32_t flags, HMENU menu) {
    // Only the handle is copied, so the menu must still exist when the closure runs.
    if (!menu) return;
    queue([cid, name, flags, menu](medium::MediumRoutes& routes) {
        routes.setTalkItemMenu(cid, MEDIUM_YAHOO, name.c_str(), -1, flags, menu);
    });
}

}  // namespace yahoo
