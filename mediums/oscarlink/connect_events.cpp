// Conversations and the away command.
#include "connect_events.h"

#include "conversations.h"
#include "display_text.h"
#include "handlers.h"
#include "wire/icbm.h"

namespace oscar {

namespace {

constexpr const char* kAwayIndicator = "You are currently marked as away.";

bool isOscarMedium(int32_t medium) { return medium == MEDIUM_AIM || medium == MEDIUM_ICQ; }

// Typing ends an idle period the session reported.
void endIdle(OscarCore& core, Session& session, Connection& bos) {
    if (session.idleReported) {
        setIdleTime(core, session, bos, 0);
        session.idleReported = 0;
        clearReplyFlags(core, medium::IM_IDLE_REPLY_SENT);
        if (session.isIcq) {
            core.outbox().printToConsole(session, "You have returned.");
            setUserInfo(core, session, bos, std::nullopt);
            core.outbox().statusIndicator(session, STATUS_NOT_MARKED, std::string(), kAwayIndicator);
        }
    }
    session.idleMinuteReported = -1;
    session.lastActivity = core.now();
}

}  // namespace

void onTypedMessage(OscarCore& core, const MessageRecord& record) {
    if (!isOscarMedium(record.medium) || !record.name || !record.text) return;
    OscarCore::Guard guard(core);
    Session* session = core.findSessionById(guard, record.cid);
    Connection* bos = session ? core.findConnection(*session, KIND_BOS) : nullptr;
    if (!bos) return;
    endIdle(core, *session, *bos);
    medium::ImWindow* window = findConversation(core, *session, record.name);
    if (!window) return;
    std::string to = window->buddyName.value_or(window->name);
    SessionBuddy* buddy = core.findSessionBuddy(*session, to);
    int32_t flags = session->isIcq && buddy && !buddy->online ? IM_ICQ_OFFLINE : IM_NORMAL;
    if (!sendInstantMessage(core, *session, *bos, to, record.text, flags)) return;
    routeConversationText(core, *session, window->name, medium::convertForDisplay(record.text), false, true);
}

void onConversationClosed(OscarCore& core, const MessageRecord& record) {
    if (!record.name) return;
    OscarCore::Guard guard(core);
    Session* session = core.findSessionById(guard, record.cid);
    if (!session) return;
    if (medium::ImWindow* window = findConversation(core, *session, record.name)) core.imWindows().removeImWindow(window);
}

void onAwayCommand(OscarCore& core, intptr_t value) {
    if (value != 0 && value != 1) return;
    OscarCore::Guard guard(core);
    RouteOutbox& out = core.outbox();
    for (Session* session = nullptr; (session = core.nextSession(guard, session));) {
        Connection* bos = core.findConnection(*session, KIND_BOS);
        if (!bos) continue;
        if (value == 1) {
            if (session->isIcq) setIcqStatus(core, *session, *bos, 1);
            AccountProfile* profile = core.settings().profiles.findProfile(session->login);
            if (!medium::isFound(profile) || session->away) continue;
            session->away = 1;
            out.printToConsole(*session, "You have been marked as being away.");
            setUserInfo(core, *session, *bos, profile->awayMessage);
            out.statusIndicator(*session, STATUS_MARKED, std::string(), kAwayIndicator);
        } else {
            if (session->isIcq) setIcqStatus(core, *session, *bos, 0);
            if (!session->away) continue;
            session->away = 0;
            out.printToConsole(*session, "You have returned.");
            setUserInfo(core, *session, *bos, std::nullopt);
            out.statusIndicator(*session, STATUS_NOT_MARKED, std::string(), kAwayIndicator);
            clearReplyFlags(core, medium::IM_AWAY_REPLY_SENT | medium::IM_IDLE_REPLY_SENT);
        }
    }
}

}  // namespace oscar
