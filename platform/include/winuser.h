// Windows, classes, messages, timers, input, menus, accelerators, message boxes, dialogs and standard controls.
#pragma once

#include "windef.h"

// A window procedure gets a message's number with two parameters whose meaning depends on that
// number, and its result goes back to the sender. A class supplies it through lpfnWndProc. Code
// that replaces it with GWLP_WNDPROC must keep the old one and pass unhandled messages on through
// CallWindowProc.
typedef LRESULT(CALLBACK* WNDPROC)(HWND, UINT, WPARAM, LPARAM);
// Given to SetTimer to be called with the window, WM_TIMER, the timer id and the time. With a null
// procedure the timer is delivered as a WM_TIMER message instead.
typedef VOID(CALLBACK* TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);
// Returning FALSE ends the enumeration early. The LPARAM is the caller's own value, handed through
// unchanged.
typedef BOOL(CALLBACK* WNDENUMPROC)(HWND, LPARAM);

#ifndef MAKEINTRESOURCE
// Packs a 16-bit id into a pointer that must not be dereferenced. The WORD cast drops higher bits,
// so 101 and 0x10065 both give the pointer value 0x65.
#define MAKEINTRESOURCE(i) ((LPSTR)(ULONG_PTR)((WORD)(i)))
#endif
#ifndef IS_INTRESOURCE
// True when nothing is set above the low 16 bits: 0x65 is an id, an address of 0x10000 or more is
// a string. A null pointer also passes, so test for null first where it means something else.
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
#endif
// The DWORD step makes the packed value unsigned before it is widened. With h = 0x8000 and l = 0 a
// 64-bit result is 0x80000000, not the sign-extended 0xFFFFFFFF80000000.
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))
// The cast to short restores the sign. A coordinate of -8 travels as 0xFFF8, which plain LOWORD
// would read as 65528; negative values occur on monitors left of the primary one and while the
// mouse is captured.
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))
// Reinterprets the storage of l as a POINTS, so l must be a variable and not an expression. The x
// half comes out right only where the low word is stored first.
#define MAKEPOINTS(l) (*((POINTS*)&(l)))
// Signed, because the wheel turns both ways: a wParam of 0xFF880000 has the high word 0xFF88,
// which is -120, one notch towards the user.
#define GET_WHEEL_DELTA_WPARAM(w) ((short)HIWORD(w))
#define GET_KEYSTATE_WPARAM(w) (LOWORD(w))
// One notch. Finer wheels report less at a time, so a receiver adds up the deltas and acts on each
// full 120: three reports of 40 make one notch.
#define WHEEL_DELTA 120

typedef struct tagWNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    // Extra bytes per window, zeroed at creation and reached with GetWindowLongPtr at offsets from
    // 0. An 8-byte pointer at offset 0 needs at least 8 here.
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    // Either a brush or a system colour index plus one, cast to HBRUSH; the added one keeps index
    // 0 apart from null. With null the window has to erase its own background.
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    // A string, or a class atom in the low 16 bits, told apart as IS_INTRESOURCE does.
    LPCSTR lpszClassName;
} WNDCLASSA, WNDCLASS, *LPWNDCLASS, *PWNDCLASS;

typedef struct tagWNDCLASSEXA {
    // The caller sets this to sizeof(WNDCLASSEX) before the call; it is how the callee knows the
    // structure's layout.
    UINT cbSize;
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
    HICON hIconSm;
} WNDCLASSEXA, WNDCLASSEX, *LPWNDCLASSEX, *PWNDCLASSEX;

// The lParam of WM_NCCREATE and WM_CREATE points to this. The fields are CreateWindowEx's
// parameters in reverse order, which is why cy stands before cx and y before x.
typedef struct tagCREATESTRUCTA {
    // CreateWindowEx's last argument, commonly an object pointer that the procedure stores under
    // GWLP_USERDATA during WM_NCCREATE so that later messages can find it.
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    // For a WS_CHILD window this holds the child's id and not a menu.
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    // Signed, unlike CreateWindowEx's DWORD style, so WS_POPUP makes it negative. Test it with bit
    // masks, not by comparing with zero.
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCTA, CREATESTRUCT, *LPCREATESTRUCT;

typedef struct tagMSG {
    // Null for a message posted to a thread rather than a window. DispatchMessage finds no window
    // procedure for such a message, so the message loop has to handle it itself.
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // Milliseconds in 32 bits, which wrap after about 49.7 days. Subtract two times as DWORDs
    // instead of comparing them.
    DWORD time;
    // In screen coordinates, whereas the lParam of client mouse messages such as WM_MOUSEMOVE is
    // relative to the client area.
    POINT pt;
} MSG, *PMSG, *LPMSG;

// The lParam of WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED. A handler may alter it in the first
// to change the outcome; by the second the change is done. The flags decide which fields count:
// with SWP_NOMOVE, x and y mean nothing.
typedef struct tagWINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
} WINDOWPOS, *LPWINDOWPOS, *PWINDOWPOS;

// WM_GETMINMAXINFO passes this already filled with defaults, so a handler overwrites just the
// limits it cares about. The message can come before WM_NCCREATE, when the window's own data is
// not yet attached.
typedef struct tagMINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
} MINMAXINFO, *LPMINMAXINFO;

// A request for one notification: once WM_MOUSELEAVE or WM_MOUSEHOVER has come, tracking is over
// and TrackMouseEvent must be called again. cbSize must be set first.
typedef struct tagTRACKMOUSEEVENT {
    DWORD cbSize;
    DWORD dwFlags;
    HWND hwndTrack;
    DWORD dwHoverTime;
} TRACKMOUSEEVENT, *LPTRACKMOUSEEVENT;

// Passed with WM_STYLECHANGING and WM_STYLECHANGED, whose wParam is GWL_STYLE or GWL_EXSTYLE.
// Changing styleNew has an effect only in the first.
typedef struct tagSTYLESTRUCT {
    DWORD styleOld;
    DWORD styleNew;
} STYLESTRUCT, *LPSTYLESTRUCT;

typedef struct tagACCEL {
    BYTE fVirt;
    // A virtual key when fVirt has FVIRTKEY, otherwise a character code. The same number can mean
    // different keys: 0x70 is VK_F1 in one reading and 'p' in the other.
    WORD key;
    WORD cmd;
} ACCEL, *LPACCEL;

typedef struct tagMENUITEMINFOA {
    UINT cbSize;
    // MIIM_* bits naming the fields that take part. A field whose bit is missing is neither read
    // by a set call nor filled by a get call.
    UINT fMask;
    UINT fType;
    UINT fState;
    UINT wID;
    HMENU hSubMenu;
    HBITMAP hbmpChecked;
    HBITMAP hbmpUnchecked;
    ULONG_PTR dwItemData;
    LPSTR dwTypeData;
    // For GetMenuItemInfo this is the buffer's size on entry, terminator included, and the text's
    // length without it on return. Reusing the structure for a second item therefore needs cch set
    // again.
    UINT cch;
    HBITMAP hbmpItem;
} MENUITEMINFOA, MENUITEMINFO, *LPMENUITEMINFO;
// The const covers the structure's own fields; dwTypeData inside it still points to writable
// characters.
typedef const MENUITEMINFO* LPCMENUITEMINFO;

typedef struct tagTPMPARAMS {
    UINT cbSize;
    // A screen rectangle the popup should not cover, such as the button that opened it.
    RECT rcExclude;
} TPMPARAMS, *LPTPMPARAMS;

// Window styles.
#define WS_OVERLAPPED 0x00000000L
// Bit 31, the sign bit of a 32-bit LONG. Convert what GetWindowLong returns to DWORD before
// comparing a whole style, or widening it to 64 bits fills the upper half with ones.
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// Two bits, WS_BORDER | WS_DLGFRAME (0x00800000 | 0x00400000). Test for (style & WS_CAPTION) ==
// WS_CAPTION; a nonzero result alone also occurs for a window that has just a border.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
// Shares its bit with WS_GROUP, as WS_MAXIMIZEBOX does with WS_TABSTOP. Controls in a dialog read
// the bits as group and tab stop, captioned windows as the two boxes.
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_TILED WS_OVERLAPPED
#define WS_ICONIC WS_MINIMIZE
#define WS_SIZEBOX WS_THICKFRAME
#define WS_CHILDWINDOW WS_CHILD
// Comes to 0x00CF0000. WS_OVERLAPPED adds nothing, being 0, so masking cannot detect an overlapped
// window; check that WS_POPUP and WS_CHILD are both absent.
#define WS_OVERLAPPEDWINDOW (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_TILEDWINDOW WS_OVERLAPPEDWINDOW
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L
// Set at creation or through SetWindowPos with HWND_TOPMOST. Changing the bit with SetWindowLong
// does not move the window in the z-order.
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_ACCEPTFILES 0x00000010L
#define WS_EX_TRANSPARENT 0x00000020L
#define WS_EX_MDICHILD 0x00000040L
#define WS_EX_TOOLWINDOW 0x00000080L
#define WS_EX_WINDOWEDGE 0x00000100L
#define WS_EX_CLIENTEDGE 0x00000200L
#define WS_EX_CONTEXTHELP 0x00000400L
#define WS_EX_RIGHT 0x00001000L
#define WS_EX_LEFT 0x00000000L
#define WS_EX_CONTROLPARENT 0x00010000L
#define WS_EX_STATICEDGE 0x00020000L
#define WS_EX_APPWINDOW 0x00040000L
#define WS_EX_LAYERED 0x00080000L
#define WS_EX_NOACTIVATE 0x08000000L
#define WS_EX_OVERLAPPEDWINDOW (WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE)
#define WS_EX_PALETTEWINDOW (WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST)

// Class styles.
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
// Without this style the second press of a double click arrives as another WM_LBUTTONDOWN and no
// WM_LBUTTONDBLCLK is sent.
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_GLOBALCLASS 0x4000

// The cast turns 0x80000000 into the smallest int, -2147483648, which no real coordinate uses. It
// is meant for overlapped windows: as x it lets the system choose the position, as width the size.
#define CW_USEDEFAULT ((int)0x80000000)

// Window and class longs.
#define GWL_WNDPROC (-4)
#define GWL_HINSTANCE (-6)
// For a top-level window this is the owner. A child's parent is changed with SetParent, not
// through this index.
#define GWL_HWNDPARENT (-8)
#define GWL_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)
// The GWLP_ names have the same values as the GWL_ ones; the function called makes the difference.
// GetWindowLong returns a LONG, which cuts a 64-bit pointer or handle, so those need
// GetWindowLongPtr and SetWindowLongPtr.
#define GWLP_WNDPROC GWL_WNDPROC
#define GWLP_HINSTANCE GWL_HINSTANCE
#define GWLP_HWNDPARENT GWL_HWNDPARENT
#define GWLP_ID GWL_ID
#define GWLP_USERDATA GWL_USERDATA
// Class indexes reuse window index numbers: -12 is both GWL_ID and GCLP_HCURSOR, -20 both
// GWL_EXSTYLE and GCL_CBCLSEXTRA. The compiler cannot catch a mix-up, so use these with the
// GetClassLong family alone.
#define GCLP_MENUNAME (-8)
#define GCLP_HBRBACKGROUND (-10)
#define GCLP_HCURSOR (-12)
#define GCLP_HICON (-14)
#define GCLP_HMODULE (-16)
#define GCL_CBWNDEXTRA (-18)
#define GCL_CBCLSEXTRA (-20)
#define GCLP_WNDPROC (-24)
#define GCL_STYLE (-26)
#define GCW_ATOM (-32)
#define GCLP_HICONSM (-34)

// Window messages.
#define WM_NULL 0x0000
// Returning -1 makes CreateWindowEx fail. WM_NCCREATE, which comes earlier, refuses by returning
// FALSE.
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
// Produced while the window has an invalid area. A handler that does not validate that area gets
// the message again and again.
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
// Ends a message loop by making GetMessage return 0. It is not dispatched, so a window procedure
// does not see it.
#define WM_QUIT 0x0012
#define WM_QUERYOPEN 0x0013
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_ENDSESSION 0x0016
// WM_QUERYENDSESSION and WM_ENDSESSION lParam: why the session ends.
#define ENDSESSION_CLOSEAPP 0x00000001
#define ENDSESSION_CRITICAL 0x40000000
#define ENDSESSION_LOGOFF 0x80000000
#define WM_SHOWWINDOW 0x0018
#define WM_SETTINGCHANGE 0x001A
#define WM_ACTIVATEAPP 0x001C
#define WM_TIMECHANGE 0x001E
#define WM_CANCELMODE 0x001F
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_CHILDACTIVATE 0x0022
#define WM_GETMINMAXINFO 0x0024
#define WM_NEXTDLGCTL 0x0028
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_DELETEITEM 0x002D
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_COMPAREITEM 0x0039
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
// The receiver may read the data just during the call, so this has to be sent and not posted.
#define WM_COPYDATA 0x004A
#define WM_NOTIFY 0x004E
#define WM_HELP 0x0053
#define WM_CONTEXTMENU 0x007B
#define WM_STYLECHANGING 0x007C
#define WM_STYLECHANGED 0x007D
#define WM_DISPLAYCHANGE 0x007E
#define WM_GETICON 0x007F
#define WM_SETICON 0x0080
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_NCRBUTTONDOWN 0x00A4
#define WM_NCRBUTTONUP 0x00A5
#define WM_NCRBUTTONDBLCLK 0x00A6
#define WM_NCMBUTTONDOWN 0x00A7
#define WM_NCMBUTTONUP 0x00A8
#define WM_NCMBUTTONDBLCLK 0x00A9
// With WM_KEYLAST, bounds for the filters of GetMessage and PeekMessage; the range 0x0100 to
// 0x0108 covers the key and character messages between them.
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_DEADCHAR 0x0103
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_SYSDEADCHAR 0x0107
#define WM_KEYLAST 0x0108
#define WM_INITDIALOG 0x0110
// The low word of wParam is the id, the high word the notification code. lParam is the control's
// handle, or 0 when a menu (high word 0) or an accelerator (high word 1) sent it.
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
// Generated when the queue holds nothing more urgent, and not piled up: a busy thread gets one
// message for several elapsed periods. Measure time with a clock, not by counting these.
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_MENUCHAR 0x0120
#define WM_ENTERIDLE 0x0121
#define WM_UNINITMENUPOPUP 0x0125
// For the WM_CTLCOLOR* messages the handler returns a brush as its result. The receiver keeps
// ownership, so the brush must outlive the painting and be deleted by its creator.
#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC 0x0138
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
// Unlike the button and move messages, its lParam holds screen coordinates; use ScreenToClient
// before hit-testing inside the window.
#define WM_MOUSEWHEEL 0x020A
#define WM_MOUSELAST 0x020A
#define WM_PARENTNOTIFY 0x0210
#define WM_ENTERMENULOOP 0x0211
#define WM_EXITMENULOOP 0x0212
#define WM_SIZING 0x0214
#define WM_CAPTURECHANGED 0x0215
#define WM_MOVING 0x0216
#define WM_ENTERSIZEMOVE 0x0231
#define WM_EXITSIZEMOVE 0x0232
#define WM_DROPFILES 0x0233
#define WM_NCMOUSEHOVER 0x02A0
#define WM_MOUSEHOVER 0x02A1
#define WM_NCMOUSELEAVE 0x02A2
#define WM_MOUSELEAVE 0x02A3
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_UNDO 0x0304
#define WM_HOTKEY 0x0312
#define WM_PRINT 0x0317
#define WM_PRINTCLIENT 0x0318
#define WM_QUERYNEWPALETTE 0x030F
#define WM_PALETTECHANGED 0x0311
// 0x0400 to 0x7FFF belong to each window class, so one number means different things to different
// classes. Do not broadcast them.
#define WM_USER 0x0400
// 0x8000 to 0xBFFF are for messages within one application. RegisterWindowMessage hands out
// numbers from 0xC000 up.
#define WM_APP 0x8000

// Hit-test codes (WM_NCHITTEST).
#define HTERROR (-2)
// Makes the hit test go on to the windows underneath, but only to those of the same thread.
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTGROWBOX 4
#define HTSIZE HTGROWBOX
#define HTMENU 5
#define HTHSCROLL 6
#define HTVSCROLL 7
#define HTMINBUTTON 8
#define HTMAXBUTTON 9
#define HTREDUCE HTMINBUTTON
#define HTZOOM HTMAXBUTTON
// The eight sizing codes run from 10 to 17 without a gap, so one range test from HTLEFT to
// HTBOTTOMRIGHT recognises a resize edge. HTBORDER, 18, lies outside it because that border cannot
// be dragged.
#define HTLEFT 10
#define HTRIGHT 11
#define HTTOP 12
#define HTTOPLEFT 13
#define HTTOPRIGHT 14
#define HTBOTTOM 15
#define HTBOTTOMLEFT 16
#define HTBOTTOMRIGHT 17
#define HTBORDER 18
#define HTCLOSE 20
#define HTHELP 21

// WM_SYSCOMMAND items.
#define SC_SIZE 0xF000
// In WM_SYSCOMMAND the low four bits of wParam are used internally, so mask them off before
// comparing: 0xF012 & 0xFFF0 is 0xF010, SC_MOVE.
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_NEXTWINDOW 0xF040
#define SC_PREVWINDOW 0xF050
#define SC_CLOSE 0xF060
#define SC_VSCROLL 0xF070
#define SC_HSCROLL 0xF080
#define SC_MOUSEMENU 0xF090
#define SC_KEYMENU 0xF100
#define SC_RESTORE 0xF120
#define SC_TASKLIST 0xF130
#define SC_DEFAULT 0xF160
#define SC_CONTEXTHELP 0xF180
#define SC_ICON SC_MINIMIZE
#define SC_ZOOM SC_MAXIMIZE

// ShowWindow commands and WM_SIZE kinds.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10
#define SW_FORCEMINIMIZE 11
// Numbered apart from the SW_ commands: minimized is 1 here but SW_SHOWMINIMIZED is 2, and
// maximized is 2 here but 3 there. A WM_SIZE wParam cannot be handed to ShowWindow.
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
#define SIZE_MAXSHOW 3
#define SIZE_MAXHIDE 4

// SetWindowPos.
#define SWP_NOSIZE 0x0001
// The SWP_NO* bits switch effects off, so a flags value of 0 moves, resizes, reorders and
// activates all at once. Callers name everything they want left alone.
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
// Needed after changing frame styles with SetWindowLong: it forces WM_NCCALCSIZE even when the
// size stays the same, and the old frame metrics remain in use without it.
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOSENDCHANGING 0x0400
#define SWP_DRAWFRAME SWP_FRAMECHANGED
#define SWP_NOREPOSITION SWP_NOOWNERZORDER
#define SWP_DEFERERASE 0x2000
#define SWP_ASYNCWINDOWPOS 0x4000
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
// Going through LONG_PTR extends the negative number to the full pointer width, so that -1 sets
// every bit of the handle on 64-bit builds too.
#define HWND_TOPMOST ((HWND)(LONG_PTR)-1)
#define HWND_NOTOPMOST ((HWND)(LONG_PTR)-2)
// Used as a parent, where it creates a message-only window. It is not a z-order position like its
// neighbours above.
#define HWND_MESSAGE ((HWND)(LONG_PTR)-3)
#define HWND_BROADCAST ((HWND)0xffff)
#define HWND_DESKTOP ((HWND)0)

// Found in the low word of WM_ACTIVATE's wParam. The high word is nonzero for a minimized window,
// so comparing the whole wParam with WA_INACTIVE can fail.
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2
#define MA_ACTIVATE 1
#define MA_ACTIVATEANDEAT 2
#define MA_NOACTIVATE 3
#define MA_NOACTIVATEANDEAT 4

// GetWindow and GetAncestor.
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
#define GW_ENABLEDPOPUP 6
#define GA_PARENT 1
#define GA_ROOT 2
// Follows owners as well as parents, so a dialog leads to its main window; GA_ROOT stops at the
// dialog itself.
#define GA_ROOTOWNER 3

// ChildWindowFromPointEx.
#define CWP_ALL 0x0000
#define CWP_SKIPINVISIBLE 0x0001
#define CWP_SKIPDISABLED 0x0002
#define CWP_SKIPTRANSPARENT 0x0004

// PeekMessage.
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

// GetQueueStatus.
#define QS_KEY 0x0001
#define QS_MOUSEMOVE 0x0002
#define QS_MOUSEBUTTON 0x0004
#define QS_POSTMESSAGE 0x0008
#define QS_TIMER 0x0010
#define QS_PAINT 0x0020
#define QS_SENDMESSAGE 0x0040
#define QS_HOTKEY 0x0080
#define QS_ALLPOSTMESSAGE 0x0100
#define QS_MOUSE (QS_MOUSEMOVE | QS_MOUSEBUTTON)
#define QS_INPUT (QS_MOUSE | QS_KEY)
// Comes to 0xBF, every kind from 0x01 to 0x80 except QS_SENDMESSAGE. QS_ALLINPUT adds that one and
// makes 0xFF; QS_ALLPOSTMESSAGE (0x100) is in neither.
#define QS_ALLEVENTS (QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY)
#define QS_ALLINPUT (QS_ALLEVENTS | QS_SENDMESSAGE)

// MsgWaitForMultipleObjectsEx.
#define MWMO_WAITALL 0x0001
#define MWMO_ALERTABLE 0x0002
#define MWMO_INPUTAVAILABLE 0x0004

// Mouse key flags and tracking.
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010
#define TME_HOVER 0x00000001
#define TME_LEAVE 0x00000002
#define TME_NONCLIENT 0x00000010
#define TME_QUERY 0x40000000
// Combined with the kind to stop: TME_CANCEL | TME_LEAVE ends leave tracking.
#define TME_CANCEL 0x80000000
#define HOVER_DEFAULT 0xFFFFFFFF

// Virtual keys.
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SELECT 0x29
#define VK_PRINT 0x2A
#define VK_EXECUTE 0x2B
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
// The letters and digits have no names: their codes are the characters '0' to '9' (0x30 to 0x39)
// and capital 'A' to 'Z' (0x41 to 0x5A), which fill most of the gap before this one.
#define VK_LWIN 0x5B
#define VK_RWIN 0x5C
#define VK_APPS 0x5D
// The ten digits are consecutive, so key - VK_NUMPAD0 is the digit: 0x67 - 0x60 = 7.
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
// Key messages carry the plain VK_SHIFT, VK_CONTROL and VK_MENU. The left and right codes serve
// GetKeyState and GetAsyncKeyState.
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
// The character on an OEM key depends on the keyboard layout. Use WM_CHAR for text and these codes
// for key positions.
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE
#define VK_OEM_8 0xDF
#define VK_OEM_102 0xE2

// Accelerators.
#define FVIRTKEY TRUE
#define FNOINVERT 0x02
// These bits combine with FVIRTKEY, which is TRUE and so takes bit 0x01. Ctrl+Shift with a virtual
// key is 0x01 | 0x08 | 0x04 = 0x0D.
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

// Menus.
#define MF_INSERT 0x00000000L
// Several menu values share bits and depend on the call for their meaning: 0x80 is MF_CHANGE and
// MF_HILITE, 0x100 is MF_APPEND and MF_OWNERDRAW, 0x200 is MF_DELETE and MF_USECHECKBITMAPS,
// 0x1000 is MF_REMOVE and MF_DEFAULT.
#define MF_CHANGE 0x00000080L
#define MF_APPEND 0x00000100L
#define MF_DELETE 0x00000200L
#define MF_REMOVE 0x00001000L
// Zero, and so the default when neither way is named. To tell the two apart, test for
// MF_BYPOSITION.
#define MF_BYCOMMAND 0x00000000L
#define MF_BYPOSITION 0x00000400L
#define MF_SEPARATOR 0x00000800L
#define MF_ENABLED 0x00000000L
#define MF_GRAYED 0x00000001L
#define MF_DISABLED 0x00000002L
#define MF_UNCHECKED 0x00000000L
#define MF_CHECKED 0x00000008L
#define MF_USECHECKBITMAPS 0x00000200L
#define MF_STRING 0x00000000L
#define MF_BITMAP 0x00000004L
#define MF_OWNERDRAW 0x00000100L
#define MF_POPUP 0x00000010L
#define MF_MENUBARBREAK 0x00000020L
#define MF_MENUBREAK 0x00000040L
#define MF_UNHILITE 0x00000000L
#define MF_HILITE 0x00000080L
#define MF_DEFAULT 0x00001000L
#define MF_SYSMENU 0x00002000L
#define MF_HELP 0x00004000L
#define MF_RIGHTJUSTIFY 0x00004000L
#define MF_MOUSESELECT 0x00008000L
#define MFT_STRING MF_STRING
#define MFT_BITMAP MF_BITMAP
#define MFT_MENUBARBREAK MF_MENUBARBREAK
#define MFT_MENUBREAK MF_MENUBREAK
#define MFT_OWNERDRAW MF_OWNERDRAW
#define MFT_RADIOCHECK 0x00000200L
#define MFT_SEPARATOR MF_SEPARATOR
#define MFT_RIGHTORDER 0x00002000L
#define MFT_RIGHTJUSTIFY MF_RIGHTJUSTIFY
// Both MF_GRAYED (1) and MF_DISABLED (2). A state with just one of them is nonzero under this
// mask, so compare the masked value with MFS_GRAYED.
#define MFS_GRAYED 0x00000003L
#define MFS_DISABLED MFS_GRAYED
#define MFS_CHECKED MF_CHECKED
#define MFS_HILITE MF_HILITE
#define MFS_ENABLED MF_ENABLED
#define MFS_UNCHECKED MF_UNCHECKED
#define MFS_UNHILITE MF_UNHILITE
#define MFS_DEFAULT MF_DEFAULT
#define MIIM_STATE 0x00000001
#define MIIM_ID 0x00000002
#define MIIM_SUBMENU 0x00000004
#define MIIM_CHECKMARKS 0x00000008
// The older way to name type and content together. Do not combine it with MIIM_STRING, MIIM_BITMAP
// or MIIM_FTYPE, which split it up.
#define MIIM_TYPE 0x00000010
#define MIIM_DATA 0x00000020
#define MIIM_STRING 0x00000040
#define MIIM_BITMAP 0x00000080
#define MIIM_FTYPE 0x00000100
#define TPM_LEFTBUTTON 0x0000L
#define TPM_RIGHTBUTTON 0x0002L
#define TPM_LEFTALIGN 0x0000L
#define TPM_CENTERALIGN 0x0004L
#define TPM_RIGHTALIGN 0x0008L
#define TPM_TOPALIGN 0x0000L
#define TPM_VCENTERALIGN 0x0010L
#define TPM_BOTTOMALIGN 0x0020L
#define TPM_HORIZONTAL 0x0000L
#define TPM_VERTICAL 0x0040L
#define TPM_NONOTIFY 0x0080L
// Makes TrackPopupMenu return the chosen item's id through its BOOL, or 0 when nothing was chosen.
// An item whose id is 0 cannot be told from a cancel.
#define TPM_RETURNCMD 0x0100L
#define TPM_RECURSE 0x0001L
#define TPM_NOANIMATION 0x4000L

// Message boxes.
#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_TOPMOST 0x00040000L
// The type holds numbers in four-bit fields, not separate flags: MB_ICONEXCLAMATION (0x30)
// contains the bits of both icons before it. Mask first: 0x131 splits into MB_OKCANCEL (1),
// MB_ICONEXCLAMATION (0x30) and MB_DEFBUTTON2 (0x100).
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONMASK 0x000000F0L
#define MB_DEFMASK 0x00000F00L
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// System metrics.
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_SWAPBUTTON 23
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXMINTRACK 34
#define SM_CYMINTRACK 35
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXFIXEDFRAME SM_CXDLGFRAME
#define SM_CYFIXEDFRAME SM_CYDLGFRAME
#define SM_CXSIZEFRAME SM_CXFRAME
#define SM_CYSIZEFRAME SM_CYFRAME
#define SM_CMOUSEBUTTONS 43
#define SM_CXEDGE 45
#define SM_CYEDGE 46
#define SM_CXSMICON 49
#define SM_CYSMICON 50
#define SM_CYSMCAPTION 51
#define SM_CXMINIMIZED 57
#define SM_CYMINIMIZED 58
#define SM_CXMAXTRACK 59
#define SM_CYMAXTRACK 60
#define SM_CXMAXIMIZED 61
#define SM_CYMAXIMIZED 62
#define SM_CXDRAG 68
#define SM_CYDRAG 69
#define SM_MOUSEWHEELPRESENT 75
// The left edge of the area spanning all monitors; negative when one stands left of the primary.
// Tests for a point on screen must start here and not at 0.
#define SM_XVIRTUALSCREEN 76
#define SM_YVIRTUALSCREEN 77
#define SM_CXVIRTUALSCREEN 78
#define SM_CYVIRTUALSCREEN 79
#define SM_CMONITORS 80

#define SPI_SETWORKAREA 0x002F
#define SPI_GETWORKAREA 0x0030
#define SPIF_UPDATEINIFILE 0x0001
#define SPIF_SENDCHANGE 0x0002

// Timers.
#define USER_TIMER_MINIMUM 0x0000000A
// As milliseconds, 2,147,483,647 is about 24.8 days.
#define USER_TIMER_MAXIMUM 0x7FFFFFFF

TV_BEGIN_DECLS

// Rectangles.
BOOL WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL WINAPI SetRectEmpty(LPRECT rect);
BOOL WINAPI CopyRect(LPRECT destination, const RECT* source);
BOOL WINAPI OffsetRect(LPRECT rect, int dx, int dy);
BOOL WINAPI InflateRect(LPRECT rect, int dx, int dy);
// The result is FALSE and the destination empty when the two do not overlap. Rectangles that
// merely share an edge do not overlap.
BOOL WINAPI IntersectRect(LPRECT destination, const RECT* a, const RECT* b);
BOOL WINAPI UnionRect(LPRECT destination, const RECT* a, const RECT* b);
// Cuts only when the remainder is still one rectangle, that is, when b spans a fully in one
// direction. Otherwise the destination is a copy of a.
BOOL WINAPI SubtractRect(LPRECT destination, const RECT* a, const RECT* b);
// Left and top edges belong to the rectangle, right and bottom do not: (0, 0, 10, 10) contains (9,
// 9) but not (10, 10). Neighbouring rectangles thus never both claim a point.
BOOL WINAPI PtInRect(const RECT* rect, POINT point);
BOOL WINAPI IsRectEmpty(const RECT* rect);
BOOL WINAPI EqualRect(const RECT* a, const RECT* b);

// Classes.
ATOM WINAPI RegisterClass(const WNDCLASS* wndClass);
ATOM WINAPI RegisterClassEx(const WNDCLASSEX* wndClass);
BOOL WINAPI UnregisterClass(LPCSTR className, HINSTANCE instance);
BOOL WINAPI GetClassInfo(HINSTANCE instance, LPCSTR className, LPWNDCLASS wndClass);
BOOL WINAPI GetClassInfoEx(HINSTANCE instance, LPCSTR className, LPWNDCLASSEX wndClass);
int WINAPI GetClassName(HWND hwnd, LPSTR buffer, int bufferSize);
DWORD WINAPI GetClassLong(HWND hwnd, int index);
ULONG_PTR WINAPI GetClassLongPtr(HWND hwnd, int index);
ULONG_PTR WINAPI SetClassLongPtr(HWND hwnd, int index, LONG_PTR value);

// Windows.
HWND WINAPI CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                           int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// A macro, so its name is replaced wherever it is followed by a parenthesis, also for a class's
// own CreateWindow method, and its address cannot be taken.
#define CreateWindow(className, windowName, style, x, y, width, height, parent, menu, instance, param) \
    CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, instance, param)
BOOL WINAPI DestroyWindow(HWND hwnd);
BOOL WINAPI IsWindow(HWND hwnd);
BOOL WINAPI IsChild(HWND parent, HWND hwnd);
// Gives the owner for an owned popup window. Use GetAncestor with GA_PARENT where only a true
// parent will do.
HWND WINAPI GetParent(HWND hwnd);
HWND WINAPI SetParent(HWND hwnd, HWND newParent);
HWND WINAPI GetAncestor(HWND hwnd, UINT flags);
HWND WINAPI GetWindow(HWND hwnd, UINT command);
HWND WINAPI GetTopWindow(HWND hwnd);
HWND WINAPI GetDesktopWindow(void);
BOOL WINAPI EnumWindows(WNDENUMPROC proc, LPARAM param);
BOOL WINAPI EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM param);
BOOL WINAPI EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM param);
HWND WINAPI FindWindow(LPCSTR className, LPCSTR windowName);
HWND WINAPI FindWindowEx(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName);
DWORD WINAPI GetWindowThreadProcessId(HWND hwnd, LPDWORD processId);
LONG WINAPI GetWindowLong(HWND hwnd, int index);
LONG WINAPI SetWindowLong(HWND hwnd, int index, LONG value);
LONG_PTR WINAPI GetWindowLongPtr(HWND hwnd, int index);
// Returns the previous value, and 0 on failure. As 0 may also be the previous value, clear the
// last error beforehand and check it afterwards to tell them apart.
LONG_PTR WINAPI SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
int WINAPI GetDlgCtrlID(HWND hwnd);
HWND WINAPI GetDlgItem(HWND dialog, int id);
BOOL WINAPI SetWindowText(HWND hwnd, LPCSTR text);
int WINAPI GetWindowText(HWND hwnd, LPSTR buffer, int bufferSize);
int WINAPI GetWindowTextLength(HWND hwnd);
BOOL WINAPI IsWindowVisible(HWND hwnd);
BOOL WINAPI IsWindowEnabled(HWND hwnd);
// The result is the earlier state, nonzero if the window was already disabled, and not a sign of
// success.
BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable);
BOOL WINAPI IsIconic(HWND hwnd);
BOOL WINAPI IsZoomed(HWND hwnd);

// Placement and geometry.
BOOL WINAPI ShowWindow(HWND hwnd, int command);
BOOL WINAPI SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL WINAPI MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL WINAPI BringWindowToTop(HWND hwnd);
BOOL WINAPI GetWindowRect(HWND hwnd, LPRECT rect);
BOOL WINAPI GetClientRect(HWND hwnd, LPRECT rect);
BOOL WINAPI AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu);
// Takes the wanted client rectangle and grows it to the window's outer one. Scroll bars and a menu
// bar wrapping to a second line are not allowed for.
BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle);
BOOL WINAPI ClientToScreen(HWND hwnd, LPPOINT point);
BOOL WINAPI ScreenToClient(HWND hwnd, LPPOINT point);
int WINAPI MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count);
HWND WINAPI WindowFromPoint(POINT point);
HWND WINAPI ChildWindowFromPoint(HWND parent, POINT point);
HWND WINAPI ChildWindowFromPointEx(HWND parent, POINT point, UINT flags);
int WINAPI GetSystemMetrics(int index);
BOOL WINAPI SystemParametersInfo(UINT action, UINT uiParam, PVOID pvParam, UINT winIni);

// Painting state (the drawing itself is GDI's).
BOOL WINAPI InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL WINAPI ValidateRect(HWND hwnd, const RECT* rect);
// Sends WM_PAINT straight to the procedure, ahead of queued messages, when there is an invalid
// area; with none it does nothing.
BOOL WINAPI UpdateWindow(HWND hwnd);
BOOL WINAPI GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase);

// Messages.
LRESULT WINAPI SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Returns before the message is handled, so a pointer in its parameters must refer to memory that
// lives on, not to the caller's locals.
BOOL WINAPI PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
VOID WINAPI PostQuitMessage(int exitCode);
// Can return -1 on failure as well as 0 for WM_QUIT, so a loop should test for a result above 0
// and not merely for nonzero.
BOOL WINAPI GetMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL WINAPI PeekMessage(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
LRESULT WINAPI DispatchMessage(const MSG* msg);
// Posts WM_CHAR for key-down messages and leaves msg as it was. Call it before DispatchMessage,
// and not for a message that TranslateAccelerator has taken.
BOOL WINAPI TranslateMessage(const MSG* msg);
BOOL WINAPI WaitMessage(void);
// High word: the QS_* kinds in the queue; low word: those among them that
// arrived since the thread last called GetMessage, PeekMessage, WaitMessage
// or GetQueueStatus for them.
DWORD WINAPI GetQueueStatus(UINT flags);
// Waits until an object is signalled (WAIT_OBJECT_0 + its index) or until
// input of a kind in wakeMask arrives that the thread has not yet looked at
// (WAIT_OBJECT_0 + count; with MWMO_INPUTAVAILABLE any such input in the
// queue counts). Sent messages are not served here: the next GetMessage or
// PeekMessage serves them. With waitAll (MWMO_WAITALL) it returns
// WAIT_OBJECT_0 once every object is signalled and such input is there.
// At most MAXIMUM_WAIT_OBJECTS - 1 handles; alertable waits are plain ones.
DWORD WINAPI MsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                       DWORD wakeMask);
DWORD WINAPI MsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD milliseconds, DWORD wakeMask,
                                         DWORD flags);
BOOL WINAPI InSendMessage(void);
BOOL WINAPI ReplyMessage(LRESULT result);
DWORD WINAPI GetMessageTime(void);
DWORD WINAPI GetMessagePos(void);
LRESULT WINAPI DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT WINAPI CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
UINT WINAPI RegisterWindowMessage(LPCSTR name);

// Timers.
UINT_PTR WINAPI SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
// A WM_TIMER already in the queue is not withdrawn, so a handler may still see one for the id
// after this call.
BOOL WINAPI KillTimer(HWND hwnd, UINT_PTR id);

// Focus, activation, capture and input state.
HWND WINAPI GetFocus(void);
HWND WINAPI SetFocus(HWND hwnd);
HWND WINAPI GetActiveWindow(void);
HWND WINAPI SetActiveWindow(HWND hwnd);
HWND WINAPI GetForegroundWindow(void);
BOOL WINAPI SetForegroundWindow(HWND hwnd);
HWND WINAPI GetCapture(void);
HWND WINAPI SetCapture(HWND hwnd);
BOOL WINAPI ReleaseCapture(void);
// The top bit means down, which makes the SHORT negative; the lowest bit is the toggle state of
// keys such as VK_CAPITAL. It reflects the messages the thread has read so far, while
// GetAsyncKeyState reports the present moment.
SHORT WINAPI GetKeyState(int virtualKey);
SHORT WINAPI GetAsyncKeyState(int virtualKey);
BOOL WINAPI GetCursorPos(LPPOINT point);
BOOL WINAPI SetCursorPos(int x, int y);
BOOL WINAPI TrackMouseEvent(LPTRACKMOUSEEVENT track);
UINT WINAPI GetDoubleClickTime(void);
BOOL WINAPI SetDoubleClickTime(UINT ms);
BOOL WINAPI MessageBeep(UINT type);

// Menus.
HMENU WINAPI CreateMenu(void);
HMENU WINAPI CreatePopupMenu(void);
BOOL WINAPI DestroyMenu(HMENU menu);
BOOL WINAPI IsMenu(HMENU menu);
// With MF_POPUP idOrSubMenu is a submenu handle, otherwise a command id. The menu then owns the
// submenu, and DestroyMenu on it destroys both.
BOOL WINAPI AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrSubMenu, LPCSTR text);
BOOL WINAPI InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubMenu, LPCSTR text);
BOOL WINAPI InsertMenuItem(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info);
BOOL WINAPI ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubMenu, LPCSTR text);
// Detaches a submenu without destroying it, leaving its handle with the caller. DeleteMenu
// destroys the submenu too.
BOOL WINAPI RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL WINAPI DeleteMenu(HMENU menu, UINT position, UINT flags);
DWORD WINAPI CheckMenuItem(HMENU menu, UINT item, UINT check);
// Returns the earlier state, or -1 if there is no such item. Since MF_ENABLED is 0, a zero result
// is not an error.
BOOL WINAPI EnableMenuItem(HMENU menu, UINT item, UINT enable);
BOOL WINAPI SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition);
UINT WINAPI GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT flags);
HMENU WINAPI GetSubMenu(HMENU menu, int position);
int WINAPI GetMenuItemCount(HMENU menu);
UINT WINAPI GetMenuItemID(HMENU menu, int position);
int WINAPI GetMenuString(HMENU menu, UINT item, LPSTR buffer, int bufferSize, UINT flags);
UINT WINAPI GetMenuState(HMENU menu, UINT item, UINT flags);
BOOL WINAPI GetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPMENUITEMINFO info);
BOOL WINAPI SetMenuItemInfo(HMENU menu, UINT item, BOOL byPosition, LPCMENUITEMINFO info);
HMENU WINAPI GetSystemMenu(HWND hwnd, BOOL revert);
HMENU WINAPI GetMenu(HWND hwnd);
// The menu replaced is not destroyed; the caller must keep its handle from GetMenu beforehand and
// destroy it.
BOOL WINAPI SetMenu(HWND hwnd, HMENU menu);
BOOL WINAPI DrawMenuBar(HWND hwnd);
BOOL WINAPI TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* reservedRect);
BOOL WINAPI TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, LPTPMPARAMS params);
// Screen rectangle of an item of an open popup menu, on the thread tracking it (hwnd may be null).
BOOL WINAPI GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, LPRECT rect);

// Accelerators.
HACCEL WINAPI CreateAcceleratorTable(LPACCEL entries, int count);
BOOL WINAPI DestroyAcceleratorTable(HACCEL table);
// With null entries it returns the number of entries in the table, which gives the size to
// allocate for a second call.
int WINAPI CopyAcceleratorTable(HACCEL table, LPACCEL entries, int count);
// Nonzero means the key was turned into a command and handled. The loop must then skip
// TranslateMessage and DispatchMessage, or the key would act twice.
int WINAPI TranslateAccelerator(HWND hwnd, HACCEL table, LPMSG msg);

// Message boxes.
int WINAPI MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

TV_END_DECLS

#define RegisterClassA RegisterClass
#define RegisterClassExA RegisterClassEx
#define CreateWindowExA CreateWindowEx
#define DefWindowProcA DefWindowProc
#define SendMessageA SendMessage
#define PostMessageA PostMessage
#define MessageBoxA MessageBox

#include "winuser_dialogs.h"
