// The connect events that need no dialog, as the GUI thread delivers them to
// the medium: the buddy list's entries, the conversation component's
// consoles and conversations, and the host's away command; and marking a
// session away or back, which the status commands share.
#pragma once

#include <stdint.h>

#include <string>

#include "core.h"
#include "route_buddy.h"
#include "route_talk.h"

namespace oscar {

// The indicator a session marked away shows in its console.
inline constexpr const char* kAwayIndicator = "You are currently marked as away.";

// Event 3: an entry of the buddy list, "1:name:display name" or a bare name
// (which is re-keyed); its row gets the medium's menu.
void onEntryAnnounced(OscarCore& core, const BuddyEntryRecord& record);
// Every session of the buddy's medium watches it from now on: one signed
// on adds it on the server, the others send it when they sign on.
void watchInSessions(OscarCore& core, OscarCore::Locked locked, const KnownBuddy& known);
// Event 4: the entry is removed; the sessions stop watching the buddy.
void onEntryRemoved(OscarCore& core, const BuddyEntryRecord& record);
// Event 21: a console closed (windowId -1: the session goes with it) or
// "disconnect".
void onConsoleClosed(OscarCore& core, const MessageRecord& record);
// Event 22: the user typed a message in a conversation window.
void onTypedMessage(OscarCore& core, const MessageRecord& record);
// Event 26: open a conversation for the user.
void onOpenConversation(OscarCore& core, const OpenConversationRecord& record);
// Event 28: a conversation window closed.
void onConversationClosed(OscarCore& core, const MessageRecord& record);
// Event 34: away (1) or back (0) for every session; other values do nothing.
void onAwayCommand(OscarCore& core, intptr_t value);

// Marks the session away (unless it is): `line` in the console (none when
// null), the away message on the server and the console's indicator with
// `indicator`.
void markAway(OscarCore& core, Session& session, Connection& bos, const char* line, const std::string& indicator);
// Ends the session's away mark (if any) with `line` in the console, the away
// message cleared on the server and the indicator gone; every conversation
// may answer automatically again.
void markBack(OscarCore& core, Session& session, Connection& bos, const char* line);

}  // namespace oscar
