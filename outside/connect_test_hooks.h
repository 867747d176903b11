// Test hooks the IRC engine stand-in (connect.dll) exports besides the
// component contract; tests look them up by name.
#pragma once

#include "component_exports.h"
#include "route_peerdeck.h"

extern "C" {
// The command lines sendToEngine received, oldest first.
typedef int32_t (*EngineTestCommandCountFn)(void);
typedef const char* (*EngineTestCommandFn)(int32_t index);  // "number|window|line", null past the end
// Reports through the info callback handed over with setDccPtr; -1 without one.
typedef int32_t (*EngineTestDccProgressFn)(int32_t dccId, int32_t bytesSent, int32_t bytesReceived);
typedef int32_t (*EngineTestDccStateFn)(int32_t dccId, int32_t state);
// Routes a "peerdeck" event (an offer is event 0) to the host window from setWnd.
// A file offer is kept, so that the "/dcc get" or "/dcc resume" answering it
// names where the engine writes the file.
typedef INT_PTR (*EngineTestRoutePeerdeckFn)(int32_t event, DccEvent* record);
// Receives bytes of an accepted file offer as the engine would: writes them to
// the local path the answer named (appended after a resume) and reports the
// file's size so far through info. -1 when the offer has no local path.
typedef int32_t (*EngineTestReceiveFn)(int32_t dccId, int32_t bytes);
// The routed events addCompPtr received, as "event" or "event:value" for 34.
typedef int32_t (*EngineTestEventCountFn)(void);
typedef const char* (*EngineTestEventFn)(int32_t index);
}
