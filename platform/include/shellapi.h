// Shell: tray (notification area) icons and opening documents and addresses.
#pragma once

#include "windef.h"

// ---- Tray icons ---------------------------------------------------------------

#define NIM_ADD 0x00000000
#define NIM_MODIFY 0x00000001
#define NIM_DELETE 0x00000002
#define NIM_SETFOCUS 0x00000003
#define NIM_SETVERSION 0x00000004

#define NIF_MESSAGE 0x00000001
#define NIF_ICON 0x00000002
#define NIF_TIP 0x00000004
#define NIF_STATE 0x00000008
#define NIF_INFO 0x00000010

#define NIS_HIDDEN 0x00000001

typedef struct _NOTIFYICONDATAA {
    DWORD cbSize;
    HWND hWnd;
    UINT uID;
    UINT uFlags;
    UINT uCallbackMessage;
    HICON hIcon;
    CHAR szTip[128];
    DWORD dwState;
    DWORD dwStateMask;
    CHAR szInfo[256];
    union {
        UINT uTimeout;
        UINT uVersion;
    };
    CHAR szInfoTitle[64];
    DWORD dwInfoFlags;
} NOTIFYICONDATAA, NOTIFYICONDATA, *PNOTIFYICONDATAA, *PNOTIFYICONDATA;

// The first revision ends after a 64-character tip.
#define NOTIFYICONDATAA_V1_SIZE (offsetof(NOTIFYICONDATAA, szTip) + 64)
#define NOTIFYICONDATA_V1_SIZE NOTIFYICONDATAA_V1_SIZE

// ---- Opening documents ------------------------------------------------------------

// ShellExecute answers a value above 32 on success, else one of these.
#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_SHARE 26
#define SE_ERR_ASSOCINCOMPLETE 27
#define SE_ERR_DDETIMEOUT 28
#define SE_ERR_DDEFAIL 29
#define SE_ERR_DDEBUSY 30
#define SE_ERR_NOASSOC 31
#define SE_ERR_DLLNOTFOUND 32

TV_BEGIN_DECLS

BOOL WINAPI Shell_NotifyIcon(DWORD message, PNOTIFYICONDATA data);

// "open" (or a null operation) of a file or an address: handed to the
// desktop's opener (xdg-open, with an argument vector and never a shell)
// when a desktop session is present; recorded for tests (testapi/shell.h).
HINSTANCE WINAPI ShellExecute(HWND owner, LPCSTR operation, LPCSTR file, LPCSTR parameters, LPCSTR directory,
                              INT showCommand);

TV_END_DECLS

#define Shell_NotifyIconA Shell_NotifyIcon
#define ShellExecuteA ShellExecute
