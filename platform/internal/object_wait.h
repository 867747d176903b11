// Waits on kernel objects, shared by WaitForMultipleObjects and the message
// queue's MsgWaitForMultipleObjects: an object that becomes signalled
// announces it, and every wait in progress looks at its objects again.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "internal/handle_table.h"

namespace platform::waits {

using Objects = std::vector<std::shared_ptr<handles::Waitable>>;

// How often a wait looks at objects that do not announce their signal.
constexpr uint64_t kPollMs = 10;

// The waitable objects behind the handles, in order; nullopt (with
// ERROR_INVALID_HANDLE set) when one is unknown or cannot be waited on.
std::optional<Objects> lookup(const HANDLE* handles, DWORD count);

// WAIT_OBJECT_0 plus the index of the first signalled object, or, when
// waitAll, WAIT_OBJECT_0 once every object is signalled; nullopt before.
std::optional<DWORD> signalledResult(const Objects& objects, bool waitAll);

// Whether some object must be polled (kPollMs) instead of waited for.
bool needsPolling(const Objects& objects);

// Called by an object's owner, with no lock held, after it became signalled.
void announceSignalled();

// A listener runs on the announcing thread after every announcement, with
// no lock held; it may still run once just after its removal.
int addSignalListener(std::function<void()> listener);
void removeSignalListener(int id);

}  // namespace platform::waits
