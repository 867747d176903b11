// From received bytes to handlers: frames are cut from a connection's
// buffer, sign-on and close frames handled, and SNACs dispatched by one table.
#pragma once

#include <stdint.h>

#include <string_view>

#include "core.h"

namespace oscar {

struct SnacRoute {
    uint16_t family;
    uint16_t subtype;
    uint16_t minimumBody;  // bytes after the SNAC header the handler reads
    SnacHandler handler;   // null: the SNAC is read and ignored
};

// The SNAC route for (family, subtype), or null.
const SnacRoute* findSnacRoute(uint16_t family, uint16_t subtype);

// Handles every whole frame the connection has buffered. A stray start byte
// puts the stream out of step for good: the connection is closed and, when
// it carries the session, the drop policy applies.
void processFrames(OscarCore& core, Session& session, Connection& connection);

// One FLAP frame as the loop received it.
void handleFrame(OscarCore& core, Session& session, Connection& connection, const FlapFrame& frame);

}  // namespace oscar
