// The medium's routed sends, by session; the records themselves are built by
// medium::MediumRoutes.
#include "routes.h"

#include <stdarg.h>
#include <stdio.h>

#include "records.h"

namespace msn {

using medium::formatTextLine;

// Turns each request into a closure that is queued with copies of what it needs: the session's
// cid, finished text and names. The session reference itself is not captured, so a closure does
// not depend on the session still being there or unchanged when it runs. Formatting is done before
// queueing, because the variable arguments last only as long as the call.
void MsnOutbox::printToConsole(const MsnSession& session, const char* format, ...) {
    va_list values;
    va_start(values, format);
    std::string line = formatTextLine(format, values);
    va_end(values);
    queue([cid = session.cid, line](medium::MediumRoutes& routes) {
        routes.sendTextLine(cid, MEDIUM_MSN, nullptr, line.c_str());
    });
}

void MsnOutbox::printToWindow(const MsnSession& session, int32_t windowId, const char* format, ...) {
    va_list values;
    va_start(values, format);
    std::string line = formatTextLine(format, values);
    va_end(values);
    queue([cid = session.cid, windowId, line](medium::MediumRoutes& routes) {
        routes.sendTextLineToWindow(cid, MEDIUM_MSN, windowId, line.c_str());
    });
}

// The name and title are worked out now, so a later change of the display name does not alter a
// console request already queued.
void MsnOutbox::openConsole(const MsnSession& session) {
    queue([cid = session.cid, name = session.shownName(), number = m_componentNumber,
           title = session.consoleTitle()](medium::MediumRoutes& routes) {
        routes.openConsole(cid, name.c_str(), number, MEDIUM_MSN, title.c_str());
    });
}

void MsnOutbox::sessionDown(const MsnSession& session) {
    queue([cid = session.cid, name = session.shownName(), number = m_componentNumber,
           title = session.consoleTitle()](medium::MediumRoutes& routes) {
        routes.sessionDown(cid, name.c_str(), number, MEDIUM_MSN, title.c_str());
    });
}

void MsnOutbox::statusIndicator(const MsnSession& session, StatusIndicatorKind kind, const std::string& text) {
    queue([cid = session.cid, kind, text](medium::MediumRoutes& routes) {
        routes.setStatusIndicator(cid, MEDIUM_MSN, kind, nullptr, text.c_str());
    });
}

void MsnOutbox::awayCleared(const MsnSession& session) {
    // The kind is what switches the indicator off; the text is the same wording whatever the
    // state.
    statusIndicator(session, STATUS_NOT_MARKED, "You are currently marked as away.");
}

void MsnOutbox::buddyEvent(const MsnSession& session, const KnownBuddy& buddy, BuddyEventNumber event,
                           int32_t idle) {
    // The idle value travels with the event, and is 0 when the caller gives none.
    queue([cid = session.cid, key = buddy.buddyKey, label = session.connectionLabel(), event,
           idle](medium::MediumRoutes& routes) {
        routes.sendBuddyEvent(cid, key.c_str(), label.c_str(), MEDIUM_MSN, event, idle);
    });
}

void MsnOutbox::talkItemMenu(int32_t cid, const std::string& name, int32_t windowId, int32_t flags, HMENU menu) {
    if (!menu) return;
    // Only the handle is captured, so the menu must still exist when the closure runs.
    queue([cid, name, windowId, flags, menu](medium::MediumRoutes& routes) {
        // An empty name goes on as a null pointer, for callers that give just the window id.
        routes.setTalkItemMenu(cid, MEDIUM_MSN, name.empty() ? nullptr : name.c_str(), windowId, flags, menu);
    });
}

}  // namespace msn
