// What the network loop does with the body of each received packet: status
// entries keep the session's buddies' presence and tell the buddy list and
// the console, messages open conversations and are answered automatically
// while the user is away or idle. All of it runs under the loop's guard.
#pragma once

#include "core.h"

namespace yahoo {

// Services 1, 2, 3, 4, 10, 30, 31, 40, 41, and 15 with a leading digit.
void handleStatusPacket(PagerCore& core, PagerSession& session, const ReceivedPacket& packet);
// Services 6, 20, 32, and 15 without one; message type 5 is a bundle of
// offline messages.
void handleMessagePacket(PagerCore& core, PagerSession& session, const ReceivedPacket& packet);
void handleStatusOrMessagePacket(PagerCore& core, PagerSession& session, const ReceivedPacket& packet);

}  // namespace yahoo
