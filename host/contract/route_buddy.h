// Records routed to and from the buddy list: its events (target "buddy")
// and the "connect" broadcasts it sends (route_connect.h). Layout and
// lifetime rules: route.h.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "route.h"

// Target "buddy", number 0. Every event comes from a chat medium's GUI or
// network thread, arrives on the GUI thread and its pointers live for the
// send. An event the buddy list does not handle answers its own number.
enum BuddyEventNumber : int32_t {
    // BuddyEvent; presence of an entry found by (buddyKey, medium). Result: 0 when no
    // entry matches, else the entry's state before the event or the list's answer.
    BUDDY_SIGNED_ON = 0,
    BUDDY_SIGNED_OFF = 1,
    BUDDY_MAYBE_ONLINE = 2,
    BUDDY_NEW_ENTRY = 3,    // BuddyEntryRecord; a new server entry, saved at once; result nonzero
    BUDDY_AWAY = 5,
    BUDDY_BACK = 6,
    BUDDY_IDLE = 7,         // idle carries the value to store
    BUDDY_NOT_IDLE = 8,
    BUDDY_REKEY = 9,        // BuddyEvent with displayName and newKey; result nonzero once the file is saved
    BUDDY_ITEM_MENU = 100,  // BuddyItemMenuRecord; the row's menu; result 0 when no entry matches
};

struct BuddyEvent {
    int32_t cid;                  // -1 for event 9
    const char* buddyKey;
    const char* connectionLabel;  // may be null
    const char* displayName;      // event 9 only
    const char* newKey;           // event 9 only
    int32_t medium;               // 1 AIM, 2 ICQ, 3 MSN, 4 Yahoo!
    int32_t event;                // the event number again; the buddy list acts on it
    int32_t idle;                 // event 7 only
};

// BUDDY_NEW_ENTRY from the chat mediums; CONNECT_ENTRY_ANNOUNCED and
// CONNECT_ENTRY_REMOVED from the buddy list.
struct BuddyEntryRecord {
    const char* group;
    const char* buddy;
    const char* buddyKey;
    int32_t medium;
    const char* displayName;
};

// BUDDY_ITEM_MENU: a chat medium attaches its menu to an entry's row.
struct BuddyItemMenuRecord {
    int32_t cid;  // -1, not read
    int32_t medium;
    const char* buddyKey;
    int32_t window;  // -1, not read
    int32_t flags;   // 8, not read
    HMENU menu;
};

// CONNECT_MEDIUM_COMMAND: a command on a buddy row or on a conversation
// window's attached medium menu.
struct MediumCommandRecord {
    int32_t cid;
    int32_t medium;
    const char* buddyKey;  // the buddy key, or the window name from the conversation component
    int32_t window;
    int32_t unused1;
    int32_t unused2;
    int32_t command;   // 4028 row activation, or a menu command id
    const char* name;  // 0 from the buddy list
    HWND buddyWindow;
};

// CONNECT_LIST_BUTTON: the buddy list's Info button.
struct ListButtonRecord {
    int32_t cid;  // -1
    int32_t medium;
    const char* action;  // "button_down"
    const char* button;  // "info"
    const char* buddyKey;
};

#if INTPTR_MAX == INT64_MAX
static_assert(sizeof(BuddyEvent) == 56 && offsetof(BuddyEvent, buddyKey) == 8 &&
              offsetof(BuddyEvent, connectionLabel) == 16 && offsetof(BuddyEvent, displayName) == 24 &&
              offsetof(BuddyEvent, newKey) == 32 && offsetof(BuddyEvent, medium) == 40 &&
              offsetof(BuddyEvent, event) == 44 && offsetof(BuddyEvent, idle) == 48);
static_assert(sizeof(BuddyEntryRecord) == 40 && offsetof(BuddyEntryRecord, buddy) == 8 &&
              offsetof(BuddyEntryRecord, buddyKey) == 16 && offsetof(BuddyEntryRecord, medium) == 24 &&
              offsetof(BuddyEntryRecord, displayName) == 32);
static_assert(sizeof(BuddyItemMenuRecord) == 32 && offsetof(BuddyItemMenuRecord, medium) == 4 &&
              offsetof(BuddyItemMenuRecord, buddyKey) == 8 && offsetof(BuddyItemMenuRecord, window) == 16 &&
              offsetof(BuddyItemMenuRecord, flags) == 20 && offsetof(BuddyItemMenuRecord, menu) == 24);
static_assert(offsetof(MediumCommandRecord, medium) == 4 &&
              offsetof(MediumCommandRecord, buddyKey) == 8 && offsetof(MediumCommandRecord, window) == 16 &&
              offsetof(MediumCommandRecord, unused1) == 20 && offsetof(MediumCommandRecord, unused2) == 24 &&
              offsetof(MediumCommandRecord, command) == 28 && offsetof(MediumCommandRecord, name) == 32 &&
              offsetof(MediumCommandRecord, buddyWindow) == 40 && sizeof(MediumCommandRecord) == 48);
static_assert(sizeof(ListButtonRecord) == 32 && offsetof(ListButtonRecord, medium) == 4 &&
              offsetof(ListButtonRecord, action) == 8 && offsetof(ListButtonRecord, button) == 16 &&
              offsetof(ListButtonRecord, buddyKey) == 24);
#endif
