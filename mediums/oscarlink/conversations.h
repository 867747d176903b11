// The conversation windows of a session and the texts routed into them. A
// window the medium opens is registered at once, before the conversation
// component has answered with its id, so that the next message finds it;
// the id is filled in when the answer comes, and every message reads it when
// it is delivered, after the window's opening.
#pragma once

#include <optional>
#include <string>

#include "core.h"

namespace oscar {

// The window name of `sender`: its display name when it is a buddy of the
// session, else the sender as named.
std::string windowNameFor(OscarCore& core, Session& session, const std::string& sender);

// The registered window, or null.
medium::ImWindow* findConversation(OscarCore& core, Session& session, const std::string& windowName);
// How a window the medium opens is opened: an incoming message opens it
// as the settings say; the user asks for it, detached or not.
struct ConversationOpening {
    std::optional<bool> detached;  // none: as IM_DETACHED says
    bool byUser = false;
};

// The window of that name, opened (talk 27, with the conversation menu for
// AIM) and registered when there is none; messages to it go to `buddyName`.
medium::ImWindow& ensureConversation(OscarCore& core, Session& session, const std::string& windowName,
                                     const std::string& buddyName, const ConversationOpening& opening = {});

// Routes a converted text into the window: talk 22 or 32 incoming, 23 or 33
// for the user's own, by the "/me" rule.
void routeConversationText(OscarCore& core, Session& session, const std::string& windowName,
                           const std::string& converted, bool incoming, bool markedBlanks);

// Clears the automatic-reply flags of every conversation window.
void clearReplyFlags(OscarCore& core, int32_t flags);

}  // namespace oscar
