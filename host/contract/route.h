// Routed events: the header every component sends to the host's main window
// with WM_ROUTE_EVENT, the host's own events (target "tessivar"), and the
// host window messages components send.
//
// Rules for every routed event, in every route_*.h:
// - The send is synchronous: whichever thread sends, the host delivers the
//   event on its GUI thread and the sender waits for the result, which is
//   the receiver's addCompPtr result (0 when there is no receiver).
// - The sender owns the header, the payload record and every text they
//   point to; all stay valid only for the send. A receiver copies what it
//   keeps.
// - Records keep the field order the contract gives them: 32-bit integers
//   are int32_t; pointers, handles and values that may carry a pointer are
//   pointer-width (INT_PTR). Pointer-free records have exact sizes; the
//   others pin their 64-bit layout. Both are checked at the end of each
//   header.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "windef.h"

// Host main-window messages (WM_USER = 1024).
enum HostMessage : uint32_t {
    WM_RELAY_ADDSTUFF = 1044,      // outside components; wParam: 11 ints r0-r10
    WM_RELAY_ADDPTR = 1045,        // outside components; wParam: 3 ints r0-r2; lParam: a pointer passed on
    WM_MENU_COMMAND = 1084,        // menu component; wParam: menu name; lParam: item text
    WM_TOOLBAR_COMMAND = 1085,     // toolbar; wParam: the clicked button's tip text
    WM_SET_ALWAYS_ON_TOP = 1086,   // buddy list, Setup page; lParam: nonzero for on top
    WM_MESSAGE_ARRIVED = 1087,     // outside components
    WM_MESSAGE_SEEN = 1088,        // outside components
    WM_ROUTE_EVENT = 1104,         // every component; wParam: RouteHeader*; lParam: payload record or value
    WM_MAXIMIZE_INTERFACE = 1124,  // the frame's min/max/close strip
    WM_RESTORE_INTERFACE = 1125,
    WM_TRAY_NOTIFY = 2024,         // the shell; wParam: icon id; lParam: mouse message
};

// wParam of WM_ROUTE_EVENT.
struct RouteHeader {
    char target[256];  // receiver's type word, compared case-insensitively, or "tessivar"
    int32_t event;     // meaning fixed by the receiver
    int32_t number;    // for "connect": -1 for all, or one component number; 0 otherwise
};

// The one way to fill a header: the target word is cut to fit and always
// NUL-terminated.
inline RouteHeader makeRouteHeader(const char* target, int32_t event, int32_t number) {
    RouteHeader header{};
    for (size_t i = 0; target && target[i] && i + 1 < sizeof header.target; ++i) header.target[i] = target[i];
    header.event = event;
    header.number = number;
    return header;
}

// Target "tessivar": the host's own events.
enum TessivarEventNumber : int32_t {
    // Buddy list, GUI thread; PrefsRequest for the send; result 15.
    TESSIVAR_OPEN_PREFERENCES = 0,
    // Buddy wizard, GUI thread; payload the topic text for the send; result 1.
    TESSIVAR_SHOW_HELP = 1,
};

// Payload of TESSIVAR_OPEN_PREFERENCES: open the preferences at a page.
struct PrefsRequest {
    char component[255];  // a component's preferences label, or "General"
    char entry[257];      // page or entry name
    int32_t a;
    int32_t b;
};

static_assert(sizeof(RouteHeader) == 264 && offsetof(RouteHeader, event) == 256 &&
              offsetof(RouteHeader, number) == 260);
static_assert(sizeof(PrefsRequest) == 520 && offsetof(PrefsRequest, entry) == 255 &&
              offsetof(PrefsRequest, a) == 512 && offsetof(PrefsRequest, b) == 516);
static_assert(sizeof(INT_PTR) == sizeof(void*), "values that may carry a pointer are pointer-width");
