// Records and callback of the list component (type "list"): the payloads of
// its addCompPtr(code, record) export, whether called directly or reached by
// WM_ROUTE_EVENT to target "list", and the events each list window reports.
//
// Codes: 0 create (ListCreateRecord) -> new list id; 1 item sub-command,
// 2 destroy, 3 query, 4 view (ListCommand) -> see ListItemCommand,
// ListQueryCommand and ListViewCommand. A null record gives -3, an unknown
// code -2, codes 1-4 with an unknown listId -1.
//
// Every command arrives on the GUI thread: direct calls from the host, or
// the buddy list's WM_ROUTE_EVENTs that the host hands on. Layout rules:
// route.h. The caller owns every record, text, bitmap, font and menu it
// passes: the list copies items and texts, but bitmaps, fonts and menus
// must outlive the items and windows that name them.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "route.h"

// Called on the GUI thread; the result is ignored. value and extra carry
// integers or pointers by event (ListEvent).
typedef void (*ListEventCallback)(HWND listWindow, int32_t listId, int32_t event, INT_PTR value,
                                  INT_PTR extra);

// Host (drawer, buddy list's factory) or buddy list (routed), GUI thread.
enum ListCode : int32_t {
    LIST_CREATE = 0,   // ListCreateRecord -> the new list id
    LIST_ITEMS = 1,    // ListCommand with a ListItemCommand -> its result
    LIST_DESTROY = 2,  // ListCommand -> list windows left
    LIST_QUERY = 3,    // ListCommand with a ListQueryCommand -> its result
    LIST_VIEW = 4,     // ListCommand with a ListViewCommand -> its result
};

// ListCommand.sub of code 1.
enum ListItemCommand : int32_t {
    LIST_ITEM_ADD = 1,      // arg ListItem* with id -1 -> new id; -1/-2/-3 placement errors
    LIST_ITEM_CHANGE = 2,   // arg ListItem* -> 0, or -1/-2 icon-state errors (top-level rows)
    LIST_ITEM_REMOVE = 3,   // arg int32_t* id -> 1, 0 when no item has the id
    LIST_ITEM_OPTIONS = 4,  // arg ListCreateRecord* read by optionMask -> 0
};

// ListCommand.sub of code 3.
enum ListQueryCommand : int32_t {
    LIST_QUERY_SELECTED = 0,  // -> selected item's id, -2 when none
};

// ListCommand.sub of code 4.
enum ListViewCommand : int32_t {
    LIST_VIEW_SCROLL_START = 0,  // arg > 0 up, else down -> -2
    LIST_VIEW_SCROLL_STOP = 1,   // -> -3
    LIST_VIEW_SCROLL_TO = 2,     // arg pixel position -> 0
    LIST_VIEW_ACTIVATE = 3,      // activate and focus the window -> -4
};

// ListEventCallback event numbers.
enum ListEvent : int32_t {
    LIST_EVENT_ITEM_ADDED = 3,     // value: the row's ListItem copy
    LIST_EVENT_PRESSED = 5,        // value: the row's ListItem
    LIST_EVENT_DOUBLE_CLICK = 6,   // value: the row's ListItem
    LIST_EVENT_MENU_COMMAND = 9,   // value: ListItem under the right click or 0; extra: command id
    LIST_EVENT_SCROLLED = 10,      // value: new pixel scroll position
    LIST_EVENT_CONTENT_HEIGHT = 11, // value: content height minus client height, at least 0
};

// ListCreateRecord.optionMask bits, read only by LIST_ITEM_OPTIONS.
enum ListOption : int32_t {
    LIST_OPTION_MOVE = 0x1,
    LIST_OPTION_VISIBLE = 0x10,
    LIST_OPTION_OWNER_MENU = 0x100,
};

// Payload of code 0 and arg of LIST_ITEM_OPTIONS.
struct ListCreateRecord {
    RECT rect;                    // in the parent's client coordinates
    HWND parent;
    COLORREF hoverBackColor;
    COLORREF hoverTextColor;
    COLORREF selectedTextColor;   // also the pen of a selected row's group box
    COLORREF selectedBackColor;   // also the brush of a selected row's group box
    COLORREF textColor;           // also the pen of group boxes
    COLORREF backColor;           // also the brush of group boxes
    int32_t groupBoxes;           // non-zero: groups show a +/- box that toggles them
    int32_t selectOnClick;        // non-zero: a left or right press selects the row
    int32_t reserved52[3];
    int32_t sortItems;            // non-zero: non-groups added at a negative position sort by text
    int32_t sortGroups;           // non-zero: groups added at a negative position sort by text
    int32_t indent;               // pixels per tree level and group-box column width
    int32_t visible;
    HFONT font;                   // drawing font, owned by the caller
    ListEventCallback callback;   // may be null
    int32_t optionMask;           // ListOption bits
    HMENU ownerMenu;              // shown in every context menu of the window
};

// Payload of codes 1 to 4; code 2 reads only listId.
struct ListCommand {
    int32_t listId;
    int32_t sub;
    INT_PTR arg;   // an integer, ListItem*, int32_t* or ListCreateRecord*, by command
};

// One icon position of an item: a group of three images per state.
struct IconSlot {
    int32_t imageCount;
    HBITMAP* images;      // imageCount bitmaps, owned by the caller
    RECT* sourceRects;    // imageCount rectangles: the part of each bitmap that is the image
    int32_t reserved12[3];
    int32_t state;        // -1 hidden; else image 3*state, +1 hovered, +2 selected
};

// In a change command, the position value that marks an icon-state change.
constexpr int32_t kListIconStateChange = 0x1000000;

// ListItem.fieldMask bits.
constexpr uint64_t kListFieldHoverTextColor = 0x1;
constexpr uint64_t kListFieldSelectedTextColor = 0x100;
constexpr uint64_t kListFieldTextColor = 0x1000;
constexpr uint64_t kListFieldText = 0x1000000;
constexpr uint64_t kListFieldExpanded = 0x100000000;
constexpr uint64_t kListFieldItemMenu = 0x1000000000;

// ListItem.structureMask bits.
constexpr uint64_t kListStructureLeftIconState = 0x1;
constexpr uint64_t kListStructureRightIconState = 0x10;
constexpr uint64_t kListStructureParent = 0x100000;

// Item colour meaning "the window's colour".
constexpr int32_t kListWindowColor = -1;

// arg of LIST_ITEM_ADD and LIST_ITEM_CHANGE. Reserved fields are copied with
// the item and never read.
struct ListItem {
    int32_t leftIconCount;      // in an icon-state change: the slot index to change
    IconSlot* leftIcons;
    int32_t rightIconCount;     // in an icon-state change: the slot index to change
    IconSlot* rightIcons;
    int32_t reserved16[2];
    int32_t position;           // -2 first, -1 last or sorted, an item id: after it
    int32_t parentId;           // -1 for the top level
    int32_t id;                 // -1 for a new item
    int32_t reserved36[4];
    int32_t isGroup;
    int32_t reserved56[4];
    int32_t hoverTextColor;     // kListWindowColor or a colour value
    int32_t selectedTextColor;
    int32_t reserved80;
    int32_t textColor;
    int32_t reserved88[2];
    char* text;                 // copied; null shows as empty
    int32_t reserved100;
    uint64_t fieldMask;         // change: kListField* bits
    uint64_t structureMask;     // change: kListStructure* bits
    int32_t expanded;           // non-zero: children shown
    HMENU itemMenu;             // added to the context menu on this row
};

#if INTPTR_MAX == INT64_MAX
static_assert(sizeof(ListCreateRecord) == 120 && offsetof(ListCreateRecord, parent) == 16 &&
              offsetof(ListCreateRecord, hoverBackColor) == 24 && offsetof(ListCreateRecord, hoverTextColor) == 28 &&
              offsetof(ListCreateRecord, selectedTextColor) == 32 &&
              offsetof(ListCreateRecord, selectedBackColor) == 36 && offsetof(ListCreateRecord, textColor) == 40 &&
              offsetof(ListCreateRecord, backColor) == 44 && offsetof(ListCreateRecord, groupBoxes) == 48 &&
              offsetof(ListCreateRecord, selectOnClick) == 52 && offsetof(ListCreateRecord, reserved52) == 56 &&
              offsetof(ListCreateRecord, sortItems) == 68 && offsetof(ListCreateRecord, sortGroups) == 72 &&
              offsetof(ListCreateRecord, indent) == 76 && offsetof(ListCreateRecord, visible) == 80 &&
              offsetof(ListCreateRecord, font) == 88 && offsetof(ListCreateRecord, callback) == 96 &&
              offsetof(ListCreateRecord, optionMask) == 104 && offsetof(ListCreateRecord, ownerMenu) == 112);
static_assert(sizeof(ListCommand) == 16 && offsetof(ListCommand, sub) == 4 && offsetof(ListCommand, arg) == 8);
static_assert(sizeof(IconSlot) == 40 && offsetof(IconSlot, images) == 8 && offsetof(IconSlot, sourceRects) == 16 &&
              offsetof(IconSlot, reserved12) == 24 && offsetof(IconSlot, state) == 36);
static_assert(sizeof(ListItem) == 160 && offsetof(ListItem, leftIcons) == 8 &&
              offsetof(ListItem, rightIconCount) == 16 && offsetof(ListItem, rightIcons) == 24 &&
              offsetof(ListItem, reserved16) == 32 && offsetof(ListItem, position) == 40 &&
              offsetof(ListItem, parentId) == 44 && offsetof(ListItem, id) == 48 &&
              offsetof(ListItem, reserved36) == 52 && offsetof(ListItem, isGroup) == 68 &&
              offsetof(ListItem, reserved56) == 72 && offsetof(ListItem, hoverTextColor) == 88 &&
              offsetof(ListItem, selectedTextColor) == 92 && offsetof(ListItem, reserved80) == 96 &&
              offsetof(ListItem, textColor) == 100 && offsetof(ListItem, reserved88) == 104 &&
              offsetof(ListItem, text) == 112 && offsetof(ListItem, reserved100) == 120 &&
              offsetof(ListItem, fieldMask) == 128 && offsetof(ListItem, structureMask) == 136 &&
              offsetof(ListItem, expanded) == 144 && offsetof(ListItem, itemMenu) == 152);
#endif
