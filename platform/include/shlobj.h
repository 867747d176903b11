// Shell folders: special folder paths and the folder browser.
//
// Special folders live under one root, $TESSIVAR_SHELL_ROOT (by default
// ~/.tessivar/shell), each in its own subdirectory ("Desktop",
// "Start Menu\Programs", "Application Data", ...), created when asked for, and
// are answered in the platform's backslash form.
#pragma once

#include "windef.h"

#define CSIDL_DESKTOP 0x0000
#define CSIDL_PROGRAMS 0x0002
#define CSIDL_PERSONAL 0x0005
#define CSIDL_MYDOCUMENTS CSIDL_PERSONAL
#define CSIDL_FAVORITES 0x0006
#define CSIDL_STARTUP 0x0007
#define CSIDL_RECENT 0x0008
#define CSIDL_SENDTO 0x0009
#define CSIDL_STARTMENU 0x000b
#define CSIDL_DESKTOPDIRECTORY 0x0010
#define CSIDL_FONTS 0x0014
#define CSIDL_TEMPLATES 0x0015
#define CSIDL_COMMON_STARTMENU 0x0016
#define CSIDL_COMMON_PROGRAMS 0x0017
#define CSIDL_COMMON_STARTUP 0x0018
#define CSIDL_COMMON_DESKTOPDIRECTORY 0x0019
#define CSIDL_APPDATA 0x001a
#define CSIDL_LOCAL_APPDATA 0x001c
#define CSIDL_COMMON_APPDATA 0x0023
#define CSIDL_WINDOWS 0x0024
#define CSIDL_SYSTEM 0x0025
#define CSIDL_PROGRAM_FILES 0x0026
#define CSIDL_FLAG_CREATE 0x8000
#define CSIDL_FLAG_MASK 0xFF00

#ifndef S_OK
#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_INVALIDARG ((HRESULT)0x80070057L)
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)
#endif

// An item list names one folder; the browser's result is freed with
// CoTaskMemFree or ILFree.
typedef struct _ITEMIDLIST ITEMIDLIST, *LPITEMIDLIST, *PIDLIST_ABSOLUTE;
typedef const ITEMIDLIST *LPCITEMIDLIST, *PCIDLIST_ABSOLUTE;

typedef int(CALLBACK* BFFCALLBACK)(HWND hwnd, UINT message, LPARAM lParam, LPARAM data);

typedef struct _browseinfoA {
    HWND hwndOwner;
    PCIDLIST_ABSOLUTE pidlRoot;
    LPSTR pszDisplayName;
    LPCSTR lpszTitle;
    UINT ulFlags;
    BFFCALLBACK lpfn;
    LPARAM lParam;
    int iImage;
} BROWSEINFOA, BROWSEINFO, *PBROWSEINFO, *LPBROWSEINFO;

#define BIF_RETURNONLYFSDIRS 0x00000001
#define BIF_DONTGOBELOWDOMAIN 0x00000002
#define BIF_STATUSTEXT 0x00000004
#define BIF_RETURNFSANCESTORS 0x00000008
#define BIF_EDITBOX 0x00000010
#define BIF_VALIDATE 0x00000020
#define BIF_NEWDIALOGSTYLE 0x00000040
#define BIF_USENEWUI (BIF_NEWDIALOGSTYLE | BIF_EDITBOX)
#define BIF_BROWSEINCLUDEFILES 0x00004000

// Callback messages and the messages it may send to the browser.
#define BFFM_INITIALIZED 1
#define BFFM_SELCHANGED 2
#define BFFM_VALIDATEFAILED 3
#define BFFM_SETSTATUSTEXT (WM_USER + 100)
#define BFFM_ENABLEOK (WM_USER + 101)
#define BFFM_SETSELECTION (WM_USER + 102)

TV_BEGIN_DECLS

// path receives at most MAX_PATH characters; FALSE for an unknown folder.
BOOL WINAPI SHGetSpecialFolderPath(HWND owner, LPSTR path, int folder, BOOL create);
HRESULT WINAPI SHGetFolderPath(HWND owner, int folder, HANDLE token, DWORD flags, LPSTR path);

// Runs the folder browser modally; null when cancelled.
PIDLIST_ABSOLUTE WINAPI SHBrowseForFolder(LPBROWSEINFO info);
// path receives at most MAX_PATH characters.
BOOL WINAPI SHGetPathFromIDList(PCIDLIST_ABSOLUTE list, LPSTR path);
void WINAPI ILFree(PIDLIST_ABSOLUTE list);
void WINAPI CoTaskMemFree(LPVOID memory);

TV_END_DECLS

#define SHGetSpecialFolderPathA SHGetSpecialFolderPath
#define SHGetFolderPathA SHGetFolderPath
#define SHBrowseForFolderA SHBrowseForFolder
#define SHGetPathFromIDListA SHGetPathFromIDList
