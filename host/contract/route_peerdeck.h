// Records routed to the DCC manager (target "peerdeck") and the reports the
// IRC engine passes to its exported info. Integers are 32 bits, texts and
// values that may carry a pointer are pointer-width.
#pragma once

#include <stdint.h>

#include "windef.h"

// Target "peerdeck": 0 an offer or report (by kind), 10 send a file, 11 DCC chat.
enum PeerdeckEventNumber : int32_t {
    PEERDECK_OFFER = 0,
    PEERDECK_SEND_FILE = 10,
    PEERDECK_CHAT = 11,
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
    // string (may be null) that the DCC manager may replace.
    INT_PTR dccId;
    int32_t windowNumber;  // the engine window to answer in
    int32_t kind;          // event 0: a DccOfferKind; event 11: encrypted when nonzero
    int32_t accepted;      // the engine accepted already
    int32_t preaccepted;   // chats only: skip the question
    int32_t size;          // file size, or the resume offset for kind 4
    const char* nick;
    const char* file;
};

// info(kind, record) from the IRC engine.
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
