// The medium's network thread: started once, it signs on the account chosen
// for automatic connection and runs the network loop until stopped.
#pragma once

#include "core.h"
#include "loop_thread.h"

namespace yahoo {

// The thread's body (it starts WinSock, then the loop).
void runNetworkThread(PagerCore& core);

using NetworkThread = medium::NetworkThread<PagerCore>;

}  // namespace yahoo
