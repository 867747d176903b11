// The events a "connect" component (a chat medium or the IRC engine)
// receives through its addCompPtr, and the record a chat medium routes to
// itself. A header numbered -1 reaches every connect component in registry
// order and the send's result is how many were called; any other number
// reaches the one component with that number and gives its result. Layout
// and lifetime rules: route.h.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "route.h"
#include "route_buddy.h"
#include "route_talk.h"

// Every event arrives on the GUI thread; its pointers live for the send.
// A chat medium's own addCompPtr always answers 0.
enum ConnectEventNumber : int32_t {
    // Buddy list, number -1: an entry from its file at start-up; BuddyEntryRecord.
    CONNECT_ENTRY_ANNOUNCED = 3,
    // Buddy list, number -1: an entry about to be removed; BuddyEntryRecord.
    CONNECT_ENTRY_REMOVED = 4,
    // Conversation component, the console's number: a console closed or "disconnect";
    // MessageRecord, windowId -1 when the console window itself is gone.
    CONNECT_CONSOLE_CLOSED = 21,
    // Conversation component, the console's number: text typed in a conversation; MessageRecord.
    CONNECT_TYPED_MESSAGE = 22,
    // Conversation component, the console's number: the user is typing; MessageRecord.
    CONNECT_TYPING = 25,
    // Any component, number -1: open a conversation; the first four fields of OpenConversationRecord.
    CONNECT_OPEN_CONVERSATION = 26,
    // Conversation component, the console's number: a conversation closed; MessageRecord.
    CONNECT_CONVERSATION_CLOSED = 28,
    // A chat medium's own network or GUI thread, its own number: SelfEventRecord,
    // so that the GUI thread opens the dialog or box it names.
    CONNECT_SELF_EVENT = 30,
    // The host, number -1: away or back for every session; the payload is the value itself, 1 or 0.
    CONNECT_AWAY = 34,
    // Buddy list or conversation component, number -1: a medium menu command or a row
    // activation; MediumCommandRecord.
    CONNECT_MEDIUM_COMMAND = 100,
    // Buddy list, number -1: a button pressed on a selected entry; ListButtonRecord.
    CONNECT_LIST_BUTTON = 200,
};

// Payload of CONNECT_SELF_EVENT.
struct SelfEventRecord {
    int32_t action;
    int32_t cid;
    int32_t value;      // alert reason, dialog number or session number
    const char* text;   // buddy name, or the 0xFE-separated request text
    const char* text2;  // alert text, or the requester's UIN
};

#if INTPTR_MAX == INT64_MAX
static_assert(sizeof(SelfEventRecord) == 32 && offsetof(SelfEventRecord, cid) == 4 &&
              offsetof(SelfEventRecord, value) == 8 && offsetof(SelfEventRecord, text) == 16 &&
              offsetof(SelfEventRecord, text2) == 24);
#endif
