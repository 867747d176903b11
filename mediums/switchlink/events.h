// The routed events the medium receives from the buddy list and the
// conversation component, on the GUI thread. Each takes the medium's lock
// itself; records live for the call.
#pragma once

#include "core.h"
#include "route_buddy.h"
#include "route_talk.h"

namespace msn {

// connect 3 and 4: an MSN entry of the buddy list announced or removed.
void onEntryAnnounced(MsnCore& core, const BuddyEntryRecord& record);
void onEntryRemoved(MsnCore& core, const BuddyEntryRecord& record);

// connect 22, 25, 26 and 28 from a conversation window.
void onTypedMessage(MsnCore& core, const MessageRecord& record);
void onTyping(MsnCore& core, const MessageRecord& record);
void onOpenConversation(MsnCore& core, const OpenConversationRecord& record);
void onConversationClosed(MsnCore& core, const MessageRecord& record);

}  // namespace msn
