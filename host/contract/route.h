// Routed events: the header every component sends to the host's main window
// with WM_ROUTE_EVENT, and the host window messages components send.
//
// The sender owns the header, the payload record and every string they point
// to; all stay valid only for the synchronous send. A receiver copies what it
// keeps. The send's result is the receiver's addCompPtr result.
#pragma once

#include <stdint.h>

// Host main-window messages (WM_USER = 1024).
enum HostMessage : uint32_t {
    WM_RELAY_ADDSTUFF = 1044,      // wParam: 11 ints r0-r10
    WM_RELAY_ADDPTR = 1045,        // wParam: 3 ints r0-r2; lParam: a pointer passed on
    WM_MENU_COMMAND = 1084,        // wParam: menu name; lParam: item text
    WM_TOOLBAR_COMMAND = 1085,     // wParam: the clicked button's tip text
    WM_SET_ALWAYS_ON_TOP = 1086,   // lParam: nonzero for on top
    WM_MESSAGE_ARRIVED = 1087,
    WM_MESSAGE_SEEN = 1088,
    WM_ROUTE_EVENT = 1104,         // wParam: RouteHeader*; lParam: payload record or value
    WM_MAXIMIZE_INTERFACE = 1124,
    WM_RESTORE_INTERFACE = 1125,
    WM_TRAY_NOTIFY = 2024,         // wParam: icon id; lParam: mouse message
};

// wParam of WM_ROUTE_EVENT.
struct RouteHeader {
    char target[256];  // receiver's type word, compared case-insensitively, or "tessivar"
    int32_t event;     // meaning fixed by the receiver
    int32_t number;    // for "connect": -1 for all, or one component number; 0 otherwise
};
static_assert(sizeof(RouteHeader) == 264);

// Payload of target "tessivar", event 0: open the preferences at a page.
struct PrefsRequest {
    char component[255];  // a component's preferences label, or "General"
    char entry[257];      // page or entry name
    int32_t a;
    int32_t b;
};
static_assert(sizeof(PrefsRequest) == 520);
