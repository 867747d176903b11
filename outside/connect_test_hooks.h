// Test hooks the IRC engine stand-in (connect.dll) exports besides the
// component contract; tests look them up by name.
#pragma once

#include "component_exports.h"

extern "C" {
// The command lines sendToEngine received, oldest first.
typedef int32_t (*EngineTestCommandCountFn)(void);
typedef const char* (*EngineTestCommandFn)(int32_t index);  // "number|window|line", null past the end
// Reports through the info callback handed over with setDccPtr; -1 without one.
typedef int32_t (*EngineTestDccProgressFn)(int32_t dccId, int32_t bytesSent, int32_t bytesReceived);
typedef int32_t (*EngineTestDccStateFn)(int32_t dccId, int32_t state);
// The routed events addCompPtr received, as "event" or "event:value" for 34.
typedef int32_t (*EngineTestEventCountFn)(void);
typedef const char* (*EngineTestEventFn)(int32_t index);
}
