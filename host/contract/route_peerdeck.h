// Records routed to the DCC manager (target "peerdeck") and the reports the
// IRC engine passes to its exported info. Layout and lifetime rules:
// route.h.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "route.h"

// Target "peerdeck", number 0; DccEvent. Every event comes from the IRC
// engine or the conversation component, arrives on the GUI thread and
// returns only when its dialogs are closed; its pointers live for the send.
enum PeerdeckEventNumber : int32_t {
    PEERDECK_OFFER = 0,       // an offer or report, by kind; result unused
    PEERDECK_SEND_FILE = 10,  // pick a file and a nick; result 0 when cancelled, else the engine's
    PEERDECK_CHAT = 11,       // pick a nick for a DCC chat; result unused
};

enum DccOfferKind : int32_t {
    DCC_CHAT = 0,
    DCC_ENCRYPTED_CHAT = 1,
    DCC_FILE_OFFER = 2,
    DCC_SEND_STARTED = 3,
    DCC_RESUME_OFFSET = 4,
};

struct DccEvent {
    // Event 0: the engine's DCC id. Events 10 and 11: a pointer to a nick
    // string (may be null). Event 10 leaves it pointing to the nick chosen,
    // in the DCC manager's own buffer: valid until its next event 10, never
    // freed by the sender. Event 11 leaves it as it was.
    INT_PTR dccId;
    int32_t windowNumber;  // the engine window to answer in
    int32_t kind;          // event 0: a DccOfferKind; event 11: encrypted when nonzero
    int32_t accepted;      // the engine accepted already
    int32_t preaccepted;   // chats only: skip the question
    int32_t size;          // file size, or the resume offset for kind 4
    const char* nick;
    const char* file;
};

// info(kind, record) from the IRC engine, on the GUI thread; the record
// lives for the call.
enum DccInfoKind : int32_t {
    DCC_INFO_PROGRESS = 1,  // DccProgressInfo
    DCC_INFO_STATE = 2,     // DccStateInfo
};

struct DccProgressInfo {
    int32_t dccId;
    int32_t bytesSent;
    int32_t bytesReceived;
};

struct DccStateInfo {
    int32_t dccId;
    int32_t event;  // 0 connected, 2 closed, 3-7 the engine's end states
};

static_assert(sizeof(DccProgressInfo) == 12 && offsetof(DccProgressInfo, bytesSent) == 4 &&
              offsetof(DccProgressInfo, bytesReceived) == 8);
static_assert(sizeof(DccStateInfo) == 8 && offsetof(DccStateInfo, event) == 4);
#if INTPTR_MAX == INT64_MAX
static_assert(sizeof(DccEvent) == 48 && offsetof(DccEvent, windowNumber) == 8 && offsetof(DccEvent, kind) == 12 &&
              offsetof(DccEvent, accepted) == 16 && offsetof(DccEvent, preaccepted) == 20 &&
              offsetof(DccEvent, size) == 24 && offsetof(DccEvent, nick) == 32 && offsetof(DccEvent, file) == 40);
#endif
