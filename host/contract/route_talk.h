// Records a chat medium routes to the conversation component (target "talk")
// and to itself (target "connect" event 30 with its own component number).
// Field order is the wire order; integers are 32 bits, texts and handles
// pointer-width. The sender builds each record zero-filled on its stack; the
// record and its texts live only for the synchronous send, so a receiver
// copies what it keeps.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "windef.h"

// Medium numbers carried in every record.
enum ChatMediumNumber : int32_t {
    MEDIUM_AIM = 1,
    MEDIUM_ICQ = 2,
    MEDIUM_MSN = 3,
    MEDIUM_YAHOO = 4,
};

// Target "talk": the events a chat medium sends (target number 0).
enum TalkEventNumber : int32_t {
    TALK_OPEN_CONSOLE = 20,        // ConsoleRecord
    TALK_SESSION_DOWN = 21,        // ConsoleRecord (cid and medium read)
    TALK_INCOMING_MESSAGE = 22,    // MessageRecord
    TALK_OWN_MESSAGE = 23,         // MessageRecord, echo
    TALK_TEXT_LINE = 24,           // TextLineRecord
    TALK_OPEN_CONVERSATION = 27,   // OpenConversationRecord; result: the window id
    TALK_STATUS_INDICATOR = 31,    // StatusIndicatorRecord
    TALK_INCOMING_ACTION = 32,     // MessageRecord, text after "/me "
    TALK_OWN_ACTION = 33,          // MessageRecord, echo
    TALK_ITEM_MENU = 100,          // TalkItemMenuRecord
};

// Target "connect" event a medium routes to its own number so that a dialog
// is created on the GUI thread.
enum : int32_t { CONNECT_SELF_EVENT = 30 };

// Talk events 20 and 21.
struct ConsoleRecord {
    int32_t cid;
    const char* loginName;    // the login as typed
    int32_t componentNumber;  // where the console's "connect" events go
    int32_t medium;
    const char* windowKind;   // "aim-console"
    const char* title;        // "AIM - %s" or "ICQ - %s"
};

// Talk events 22, 23, 32 and 33; the conversation component sends events 21,
// 22 and 28 to a medium in the same layout.
struct MessageRecord {
    int32_t cid;
    const char* name;        // conversation window name
    const char* text;        // after the display conversion
    int32_t medium;
    const char* windowKind;  // "aim-query" for 22 and 32, null in the echoes
    int32_t windowId;        // -1 in event 21 when the console itself closed
    int32_t incoming;        // 1 in 22 and 32; 0 in the echoes, never read there
};

// Talk event 24: one line of text into a console or a conversation window.
struct TextLineRecord {
    int32_t cid;
    int32_t medium;
    const char* name;  // window name, or null for the session's console
    const char* text;
    int32_t windowId;  // always -1: the window is named
    int32_t reserved;  // 0
};

// Talk event 27 (the send's result is the window id). "connect" event 26
// carries the first four fields.
struct OpenConversationRecord {
    int32_t cid;
    const char* name;
    int32_t medium;
    int32_t detached;  // 1 opens the window detached from the main window
    int32_t byUser;    // 1 when the user asked, 0 when a message opened it
};

enum StatusIndicatorKind : int32_t {
    STATUS_MARKED = 0,
    STATUS_NOT_MARKED = 1,
    STATUS_NEW_MAIL = 2,
};

// Talk event 31: the status line of a session's console.
struct StatusIndicatorRecord {
    int32_t cid;
    int32_t medium;
    int32_t kind;       // StatusIndicatorKind
    const char* extra;  // null, or for new mail the notice's text
    const char* text;
};

enum ItemMenuFlags : int32_t {
    ITEM_MENU_CONSOLE = 0,
    ITEM_MENU_CONVERSATION = 1,
    ITEM_MENU_BUDDY_ROW = 8,
};

// Talk event 100: attach a medium's popup menu to a console or conversation
// window. The buddy list's event 100 record has the same layout.
struct TalkItemMenuRecord {
    int32_t cid;       // -1 for a buddy-list row
    int32_t medium;
    const char* name;  // "Console", a window name, or a buddy key
    int32_t window;    // always -1
    int32_t flags;     // ItemMenuFlags
    HMENU menu;
};

// "connect" event 30 to the medium's own component number.
struct SelfEventRecord {
    int32_t action;
    int32_t cid;
    int32_t value;      // alert reason, dialog number or session number
    const char* text;   // buddy name, or the 0xFE-separated request text
    const char* text2;  // alert text, or the requester's UIN
};

// Every record holds a pointer, so sizes are fixed per build width; the
// 64-bit layouts are pinned here so that all deliverables agree.
#if INTPTR_MAX == INT64_MAX
static_assert(sizeof(ConsoleRecord) == 40 && offsetof(ConsoleRecord, title) == 32);
static_assert(sizeof(MessageRecord) == 48 && offsetof(MessageRecord, incoming) == 44);
static_assert(sizeof(TextLineRecord) == 32 && offsetof(TextLineRecord, windowId) == 24);
static_assert(sizeof(OpenConversationRecord) == 32 && offsetof(OpenConversationRecord, byUser) == 24);
static_assert(sizeof(StatusIndicatorRecord) == 32 && offsetof(StatusIndicatorRecord, text) == 24);
static_assert(sizeof(TalkItemMenuRecord) == 32 && offsetof(TalkItemMenuRecord, menu) == 24);
static_assert(sizeof(SelfEventRecord) == 32 && offsetof(SelfEventRecord, text2) == 24);
#endif
