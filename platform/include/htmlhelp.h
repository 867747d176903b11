// The help viewer: "file.chm::/topic.html" requests, recorded
// (testapi/shell.h) and, in a desktop session, the help file opened.
#pragma once

#include "windef.h"

#define HH_DISPLAY_TOPIC 0x0000
#define HH_HELP_FINDER 0x0000
#define HH_DISPLAY_TOC 0x0001
#define HH_DISPLAY_INDEX 0x0002
#define HH_DISPLAY_SEARCH 0x0003
#define HH_HELP_CONTEXT 0x000F
#define HH_CLOSE_ALL 0x0012

TV_BEGIN_DECLS

// The help window, or null when the file does not exist (or for HH_CLOSE_ALL).
HWND WINAPI HtmlHelp(HWND caller, LPCSTR file, UINT command, DWORD_PTR data);

TV_END_DECLS

#define HtmlHelpA HtmlHelp
