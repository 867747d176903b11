// The recording callback's current log.
#include "fake_list_port.h"

EventLog* EventLog::current = nullptr;
