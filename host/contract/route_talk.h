// The conversation component's events (target "talk"): the records the chat
// mediums route to it, and the events the host gives its addCompPtr directly.
// Layout and lifetime rules: route.h. A medium builds each record
// zero-filled on its stack.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "route.h"

// Medium numbers carried in every record.
enum ChatMediumNumber : int32_t {
    MEDIUM_AIM = 1,
    MEDIUM_ICQ = 2,
    MEDIUM_MSN = 3,
    MEDIUM_YAHOO = 4,
};

// Conversation component events. Every one arrives on the GUI thread and
// its pointers live for the call. Routed ones (target number 0) come from a
// chat medium's GUI or network thread; the host's own are direct calls of
// the component's addCompPtr from its GUI thread.
enum TalkEventNumber : int32_t {
    // From the host (menu, toolbar, keys, focus); results are ignored.
    TALK_PRIVATE_MESSAGE = 1,      // payload null
    TALK_JOIN_CHANNEL = 2,         // payload null
    TALK_SEND_FILE = 10,           // payload int32_t[2] {0, -1}
    TALK_DCC_CHAT = 11,            // payload int32_t[3] {0, -1, encrypted 0 or 1}
    TALK_TAKE_FOCUS = 200,         // payload null; after the Connection Manager and on main-window focus
    TALK_NEXT_WINDOW = 201,        // payload null; Ctrl+Tab
    TALK_ARRANGE_WINDOWS = 300,    // payload the item text "&Cascade Windows" or "&Tile Windows"
    // From a chat medium, routed; results unused unless said.
    TALK_OPEN_CONSOLE = 20,        // ConsoleRecord; also at each reconnect attempt
    TALK_SESSION_DOWN = 21,        // ConsoleRecord; only cid and medium are read
    TALK_INCOMING_MESSAGE = 22,    // MessageRecord
    TALK_OWN_MESSAGE = 23,         // MessageRecord, echo of the user's message
    TALK_TEXT_LINE = 24,           // TextLineRecord
    TALK_OPEN_CONVERSATION = 27,   // OpenConversationRecord; result: the new window's id
    TALK_STATUS_INDICATOR = 31,    // StatusIndicatorRecord
    TALK_INCOMING_ACTION = 32,     // MessageRecord, the text after "/me "
    TALK_OWN_ACTION = 33,          // MessageRecord, echo of the user's action
    TALK_ITEM_MENU = 100,          // TalkItemMenuRecord
};

// Talk events 20 and 21.
struct ConsoleRecord {
    int32_t cid;
    const char* loginName;    // the login as typed
    int32_t componentNumber;  // where the console's "connect" events go
    int32_t medium;
    const char* windowKind;   // "aim-console"
    const char* title;        // "AIM - %s" or "ICQ - %s"
};

// Talk events 22, 23, 32 and 33; the conversation component sends "connect"
// events 21, 22, 25 and 28 to a medium in the same layout (route_connect.h).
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
    const char* name;  // window name, or null for the session's console or a window named by id
    const char* text;
    int32_t windowId;  // -1 when the window is named; the MSN medium names its windows by id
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
    int32_t window;    // -1 when named; the MSN medium gives a conversation window's id
    int32_t flags;     // ItemMenuFlags
    HMENU menu;
};

// 64-bit layouts, pinned field by field so that every deliverable agrees.
#if INTPTR_MAX == INT64_MAX
static_assert(sizeof(ConsoleRecord) == 40 && offsetof(ConsoleRecord, loginName) == 8 &&
              offsetof(ConsoleRecord, componentNumber) == 16 && offsetof(ConsoleRecord, medium) == 20 &&
              offsetof(ConsoleRecord, windowKind) == 24 && offsetof(ConsoleRecord, title) == 32);
static_assert(sizeof(MessageRecord) == 48 && offsetof(MessageRecord, name) == 8 &&
              offsetof(MessageRecord, text) == 16 && offsetof(MessageRecord, medium) == 24 &&
              offsetof(MessageRecord, windowKind) == 32 && offsetof(MessageRecord, windowId) == 40 &&
              offsetof(MessageRecord, incoming) == 44);
static_assert(sizeof(TextLineRecord) == 32 && offsetof(TextLineRecord, medium) == 4 &&
              offsetof(TextLineRecord, name) == 8 && offsetof(TextLineRecord, text) == 16 &&
              offsetof(TextLineRecord, windowId) == 24 && offsetof(TextLineRecord, reserved) == 28);
static_assert(sizeof(OpenConversationRecord) == 32 && offsetof(OpenConversationRecord, name) == 8 &&
              offsetof(OpenConversationRecord, medium) == 16 && offsetof(OpenConversationRecord, detached) == 20 &&
              offsetof(OpenConversationRecord, byUser) == 24);
static_assert(sizeof(StatusIndicatorRecord) == 32 && offsetof(StatusIndicatorRecord, medium) == 4 &&
              offsetof(StatusIndicatorRecord, kind) == 8 && offsetof(StatusIndicatorRecord, extra) == 16 &&
              offsetof(StatusIndicatorRecord, text) == 24);
static_assert(sizeof(TalkItemMenuRecord) == 32 && offsetof(TalkItemMenuRecord, medium) == 4 &&
              offsetof(TalkItemMenuRecord, name) == 8 && offsetof(TalkItemMenuRecord, window) == 16 &&
              offsetof(TalkItemMenuRecord, flags) == 20 && offsetof(TalkItemMenuRecord, menu) == 24);
#endif
