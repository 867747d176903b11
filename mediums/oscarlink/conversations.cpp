// Conversation windows.
#include "conversations.h"

#include "display_text.h"

namespace oscar {

// The lookup ignores blanks and case, so "Big Bob" and "bigbob" lead to the same window.
std::string windowNameFor(OscarCore& core, Session& session, const std::string& sender) {
    SessionBuddy* buddy = core.findSessionBuddy(session, sender);
    return buddy ? buddy->displayName : sender;
}

// Windows are looked up by session id and name together, so two sessions can each have one of the
// same name. A miss is turned into null, which lets callers use a plain pointer test.
medium::ImWindow* findConversation(OscarCore& core, Session& session, const std::string& windowName) {
    medium::ImWindow* window = core.imWindows().findImWindow(session.cid, windowName);
    return medium::isFound(window) ? window : nullptr;
}

medium::ImWindow& ensureConversation(OscarCore& core, Session& session, const std::string& windowName,
                                     const std::string& buddyName, const ConversationOpening& opening) {
    // An existing window is returned as it is; `buddyName` and `opening` then have no effect.
    if (medium::ImWindow* window = findConversation(core, session, windowName)) return *window;
    // The -1 stands for an id that is not known yet.
    medium::ImWindow* window = core.imWindows().addImWindow(windowName, -1, session.cid);
    window->buddyName = buddyName;
    bool detached = opening.detached.value_or(core.settings().prefs.getPrefInt(IM_DETACHED) != 0);
    // The callback runs after this call may have ended, so it copies the cid and name and looks
    // the window up again under its own guard. If the window was removed meanwhile, the id is
    // dropped; an id already set is not overwritten.
    core.outbox().openConversation(session, windowName, detached, opening.byUser,
                                   [&core, cid = session.cid, windowName](int32_t windowId) {
                                       OscarCore::Guard guard(core);
                                       medium::ImWindow* opened = core.imWindows().findImWindow(cid, windowName);
                                       if (medium::isFound(opened) && opened->windowId < 0) opened->windowId = windowId;
                                   });
    if (!session.isIcq)
        core.outbox().talkItemMenu(session.cid, MEDIUM_AIM, windowName, ITEM_MENU_CONVERSATION,
                                   core.menus().conversation);
    return *window;
}

void routeConversationText(OscarCore& core, Session& session, const std::string& windowName,
                           const std::string& converted, bool incoming, bool markedBlanks) {
    // When the text is an action, the text actionText returns is sent in place of the converted
    // one.
    std::optional<std::string> action = medium::actionText(converted, markedBlanks);
    TalkEventNumber event = action ? (incoming ? TALK_INCOMING_ACTION : TALK_OWN_ACTION)
                                   : (incoming ? TALK_INCOMING_MESSAGE : TALK_OWN_MESSAGE);
    // The id is looked up at delivery. A message routed while the window still holds -1 can thus
    // go out with the real id; a window removed by then gives -1.
    core.outbox().message(session, event, windowName, action ? *action : converted,
                          [&core, cid = session.cid, windowName] {
                              OscarCore::Guard guard(core);
                              medium::ImWindow* window = core.imWindows().findImWindow(cid, windowName);
                              return medium::isFound(window) ? window->windowId : -1;
                          });
}

// This walks the windows of every session, so one session's return also resets the others. Bits
// outside `flags` are kept.
void clearReplyFlags(OscarCore& core, int32_t flags) {
    for (medium::ImWindow& window : core.imWindows()) window.flags &= ~flags;
}

}  // namespace oscar
