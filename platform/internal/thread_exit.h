// What a thread's end means to the window manager.
#pragma once

namespace platform::threads {

// Ends the calling thread's message queue, if it has one: senders waiting
// on it are released with 0 and its windows and timers go away without
// further messages. Runs when a thread ends; a later call does nothing.
void endMessageQueue();

}  // namespace platform::threads
