// The medium's network thread: started once, it signs on the accounts chosen
// for automatic connection and runs the network loop until stopped.
#pragma once

#include "core.h"
#include "loop_thread.h"

namespace oscar {

// The thread's body (it starts WinSock, then the loop).
void runNetworkThread(OscarCore& core);

class NetworkThread : public medium::NetworkThread<OscarCore> {
public:
    explicit NetworkThread(OscarCore& core) : medium::NetworkThread<OscarCore>(core, runNetworkThread) {}
};

}  // namespace oscar
