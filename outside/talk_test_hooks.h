// Test hooks the conversation stand-in (talk.dll) exports besides the
// component contract; tests look them up by name. Consoles are named by
// (medium, CID), conversations by the window id event 27 returned. Any
// thread may call them: each runs on the thread that loaded the stand-in,
// where its windows live, and a returned text stays valid until the stand-in
// is released.
#pragma once

#include "windef.h"

extern "C" {
// A conversation's id, or -1 when none is open with that name.
typedef int32_t (*TalkTestConversationFn)(int32_t medium, int32_t cid, const char* name);
// Line index of a console or conversation; null past the last line.
typedef const char* (*TalkTestConsoleLineFn)(int32_t medium, int32_t cid, int32_t index);
typedef const char* (*TalkTestConversationLineFn)(int32_t windowId, int32_t index);
// The user's input, as from the window: each routes its connect event to
// the console's component number and returns the send's result.
typedef INT_PTR (*TalkTestTypeFn)(int32_t windowId, const char* text);  // event 22
typedef INT_PTR (*TalkTestTypingFn)(int32_t windowId);                  // event 25
typedef INT_PTR (*TalkTestCloseFn)(int32_t windowId);                   // event 28
typedef INT_PTR (*TalkTestCloseConsoleFn)(int32_t medium, int32_t cid);  // event 21
// Host commands and menu attachments the stand-in recorded; null past the end.
typedef const char* (*TalkTestNoteFn)(int32_t index);
// The window showing a console (windowId -1 with medium and cid) or a conversation.
typedef HWND (*TalkTestWindowFn)(int32_t windowId, int32_t medium, int32_t cid);
}
