// From received lines to handlers: error replies reported by their code,
// and commands dispatched by one table that names the words each handler
// needs, so no handler sees a line too short for it.
#pragma once

#include <stdint.h>

#include <string_view>

#include "core.h"
#include "wire/lines.h"

namespace msn {

// A handler gets the session, the switchboard the line came from (null for
// the server connection), the line's words (word 0 the command) and the
// line with its payload.
using CommandHandler = void (*)(MsnCore& core, MsnSession& session, Switchboard* board, const CommandTokens& tokens,
                                const ProtocolLine& line);

struct CommandRoute {
    const char* word;
    uint8_t minimumTokens;   // words the handler reads, the command included
    CommandHandler handler;  // null: the line is read and dropped
};

// The route of a command word, or null.
const CommandRoute* findCommandRoute(std::string_view word);

void dispatchLine(MsnCore& core, MsnSession& session, Switchboard* board, const ProtocolLine& line);

// Prints the error reply's text; 911 (the login refused) ends the session
// for good, and an error answering a window's switchboard request lets the
// window ask again.
void reportServerError(MsnCore& core, MsnSession& session, int code, const CommandTokens& tokens,
                       const ProtocolLine& line);

}  // namespace msn
