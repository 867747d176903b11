// Resources, dialogs and the standard controls (button, static, edit, list
// box, combo box, scroll bar): their functions, styles, messages and
// notifications. Included at the end of winuser.h.
#pragma once

#include "windef.h"

#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE(i) ((LPSTR)(ULONG_PTR)((WORD)(i)))
#endif
#define MAKEINTRESOURCEA(i) MAKEINTRESOURCE(i)
#ifndef IS_INTRESOURCE
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
#endif

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_MESSAGETABLE MAKEINTRESOURCE(11)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_VERSION MAKEINTRESOURCE(16)
#define RT_HTML MAKEINTRESOURCE(23)

TV_BEGIN_DECLS

// Resource lookup. A null module means the executable. Names and types are
// ordinals (MAKEINTRESOURCE), "#123" or names compared without case.
HRSRC WINAPI FindResource(HMODULE module, LPCSTR name, LPCSTR type);
HRSRC WINAPI FindResourceEx(HMODULE module, LPCSTR type, LPCSTR name, WORD language);
HGLOBAL WINAPI LoadResource(HMODULE module, HRSRC resource);
LPVOID WINAPI LockResource(HGLOBAL data);
DWORD WINAPI SizeofResource(HMODULE module, HRSRC resource);
BOOL WINAPI FreeResource(HGLOBAL data);

// Copies string id into buffer (at most size - 1 characters and a
// terminator) and returns its length; 0 when there is no such string.
int WINAPI LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size);

TV_END_DECLS
