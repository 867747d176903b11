// Every export of the component contract, as the C function-pointer types
// the host and the components share. Exports are C-linkage functions looked
// up by name; a missing one gets the default the host documents next to its
// wrapper. Integers are 32 bits; handles, pointers and values that may carry
// a pointer are pointer-width.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "windef.h"

#ifdef __cplusplus
extern "C" {
#endif

// A node of the list returned by getPrefEntries; the component owns the nodes
// and the names, the host only reads them.
typedef struct PrefEntry {
    struct PrefEntry* next;
    struct PrefEntry* prev;
    const char* name;
} PrefEntry;

// Common exports.
typedef const char* (*GetDllTypeFn)(void);     // type word; missing: not a component
typedef const char* (*GetBuildTimeFn)(void);   // missing: no text
typedef const char* (*GetPrefNameFn)(void);    // missing: the library path is the label
typedef void (*SetConfigFn)(const char* settingsDir);  // each directory ends in a backslash
typedef void (*SetSkinFn)(const char* skinDir);
typedef void (*SetGlobalFn)(const char* globalDir);
typedef int32_t (*CreateFn)(HWND hostWindow, HINSTANCE hostInstance);  // result ignored
typedef void (*SetConstraintsFn)(int32_t instance, RECT* rect);        // {left, top, right, bottom}
typedef INT_PTR (*InitControlFn)(int32_t instance, HWND parent);      // missing: handle 0
typedef int32_t (*GetNumPrefEntriesFn)(void);                          // missing: 0
typedef PrefEntry* (*GetPrefEntriesFn)(void);                          // missing: none
typedef int32_t (*ShowPrefsFn)(int32_t show, HWND prefsDialog, const char* page);  // result ignored
typedef void (*ShowPrefs2Fn)(HWND prefsDialog, const char* entry, int32_t a, int32_t b);
typedef void (*PrefOkFn)(void);
typedef void (*PrefApplyFn)(void);
typedef void (*PrefCancelFn)(void);
typedef int32_t (*SetVariableBoolFn)(const char* name, int32_t value);  // name "always_on_top"
typedef int32_t (*AddCompPtrFn)(int32_t event, void* payload);         // missing: -999
typedef void (*HideAllFn)(void);
typedef void (*StartFn)(void);
typedef void (*UnloadFn)(void);  // never called by the host
typedef int32_t (*ToggleVisibleFn)(void);

// Chat-medium exports (the IRC engine bears them too).
typedef int32_t (*GetVersionFn)(void);  // 1 the IRC engine, 2 a chat medium; missing: -1
typedef void (*SetNumberFn)(int32_t componentNumber);
typedef const char* (*GetMediumNameFn)(void);         // missing: "Unknown Medium"
typedef const char* (*GetMediumDescriptionFn)(void);  // missing: "Unknown Description"
// Page exports: the medium makes its pages as children of the host's dialog.
typedef int32_t (*ShowConnectionDialogFn)(int32_t show, HWND dialog);  // result: shown before; ignored
typedef int32_t (*ConnectResultFn)(int32_t chosen);  // 1 keeps the Connection Manager open
typedef int32_t (*ShowConnectionWizardFn)(int32_t show, HWND wizard);  // nonzero refuses to leave; missing: -1
typedef int32_t (*ConnectionWizardOkFn)(void);                         // missing: -1
typedef int32_t (*ConnectionWizardCancelFn)(void);                     // missing: -1
typedef int32_t (*BuddyWizardShowFn)(int32_t mode, HWND dialog, const char* group,
                                     const char* buddy, int32_t importFlag,
                                     int32_t overrideFlag, const char* path);
typedef int32_t (*BuddyWizardOkFn)(void);
typedef void (*BuddyWizardCancelFn)(void);

// The IRC engine's exports.
typedef int32_t (*DccInfoFn)(int32_t kind, void* record);  // the DCC manager's info
typedef int32_t (*SendToEngineFn)(int32_t windowNumber, const char* windowName,
                                  const char* commandLine);
typedef void (*FmmTrapFn)(int32_t value);
typedef void (*SetDccPtrFn)(DccInfoFn info);
typedef void (*SetWndFn)(HWND mainWindow);

// The conversation component's exports.
typedef void (*UpdateListFn)(int32_t a, int32_t b, int32_t c, int32_t d);  // favorites' updateList
typedef int32_t (*TalkStatusUpdateFn)(HWND listWindow, int32_t listId, int32_t event,
                                      INT_PTR value, INT_PTR extra);
typedef void (*SetYoureOnFn)(int32_t channelListId);  // -1 when there is no channel list
typedef void (*SetMConstraintsFn)(int32_t left, int32_t top, int32_t right, int32_t bottom);
typedef void (*SetListResultsFn)(UpdateListFn updateList);
typedef void (*SetFmmTrapFn)(FmmTrapFn fmmTrap);
typedef void (*SetSendToEngineFn)(SendToEngineFn sendToEngine);  // the DCC manager bears it too
typedef void (*AddStuffFn)(int32_t r0, int32_t r1, int32_t r2, int32_t r3, int32_t r4,
                           int32_t r5, int32_t r7, int32_t r8, int32_t r10);
typedef void (*AddPtrFn)(int32_t r0, int32_t r1, void* pointer);

// The buddy list's exports.
// The host's list factory: creates a tree-list control for the buddy list;
// out[0] the control's initControl result, out[1] its instance number.
typedef int32_t (*MakeListFn)(HWND parent, INT_PTR out[2]);
typedef INT_PTR (*SetGetListFn)(MakeListFn makeList);
typedef int32_t (*SetComponentsFn)(int32_t count, HMODULE* modules);

// The favorites component's exports (favorites_list.h: what it sends the list window).
typedef void (*SetListFn)(HWND listWindow);
typedef void (*RefreshListFn)(void);
// The current folder's child count when the text named no folder to open.
typedef int32_t (*OnDblClickFn)(const char* text);
typedef void (*KillListFn)(int32_t value);

// The logo's export.
typedef void (*MinimizeControlFn)(int32_t paused);  // nonzero pauses the animation

#ifdef __cplusplus
}
#endif

#if INTPTR_MAX == INT64_MAX
static_assert(sizeof(PrefEntry) == 24 && offsetof(PrefEntry, prev) == 8 && offsetof(PrefEntry, name) == 16);
#endif
