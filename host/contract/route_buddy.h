// Records routed to and from the buddy list (target "buddy", and "connect"
// broadcasts the buddy list sends). Field order is the wire order; integers
// are 32 bits, texts and handles pointer-width. Texts are the sender's and
// live only for the synchronous send.
#pragma once

#include <stdint.h>

#include "windef.h"

// Target "buddy", events 0-2 and 5-9, sent by the chat mediums.
enum BuddyEventNumber : int32_t {
    BUDDY_SIGNED_ON = 0,
    BUDDY_SIGNED_OFF = 1,
    BUDDY_MAYBE_ONLINE = 2,
    BUDDY_NEW_ENTRY = 3,  // BuddyEntryRecord
    BUDDY_AWAY = 5,
    BUDDY_BACK = 6,
    BUDDY_IDLE = 7,
    BUDDY_NOT_IDLE = 8,
    BUDDY_REKEY = 9,
    BUDDY_ITEM_MENU = 100,  // BuddyItemMenuRecord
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

// Target "buddy" event 3 from the chat mediums; "connect" events 3 and 4
// (announced and removed entries) from the buddy list.
struct BuddyEntryRecord {
    const char* group;
    const char* buddy;
    const char* buddyKey;
    int32_t medium;
    const char* displayName;
};

// Target "buddy" event 100: a chat medium attaches its menu to an entry's row.
struct BuddyItemMenuRecord {
    int32_t cid;  // -1, not read
    int32_t medium;
    const char* buddyKey;
    int32_t window;  // -1, not read
    int32_t flags;   // 8, not read
    HMENU menu;
};

// Target "connect" event 100, number -1: a command on a buddy row or on a
// conversation window's attached medium menu.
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

// Target "connect" event 200, number -1: the buddy list's Info button.
struct ListButtonRecord {
    int32_t cid;  // -1
    int32_t medium;
    const char* action;  // "button_down"
    const char* button;  // "info"
    const char* buddyKey;
};
