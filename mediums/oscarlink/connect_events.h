// The connect events of conversations and of the host's away command, as the
// GUI thread delivers them to the medium.
#pragma once

#include <stdint.h>

#include "core.h"
#include "route_talk.h"

namespace oscar {

// Event 22: the user typed a message in a conversation window.
void onTypedMessage(OscarCore& core, const MessageRecord& record);
// Event 28: a conversation window closed.
void onConversationClosed(OscarCore& core, const MessageRecord& record);
// Event 34: away (1) or back (0) for every session; other values do nothing.
void onAwayCommand(OscarCore& core, intptr_t value);

}  // namespace oscar
