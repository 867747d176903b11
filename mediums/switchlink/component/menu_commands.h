// The commands of the component's popup menus (connect event 100, from a
// console, a conversation window or a buddy-list row), the buddy list's
// Info button (event 200), and the host's and the conversation component's
// session events (34 away or back, 21 a console closed). Each runs on the
// GUI thread: it reads and changes the medium under its lock, then shows
// boxes and dialogs without it.
#pragma once

#include <stdint.h>

#include <string>

#include "gui_context.h"
#include "route_buddy.h"
#include "route_talk.h"

namespace msn {

// Event 100: records of other mediums, and commands a row or a session
// does not carry, do nothing.
void runMediumCommand(GuiContext& gui, const MediumCommandRecord& record);
// Event 200.
void onListButton(GuiContext& gui, const ListButtonRecord& record);
// Event 21: the console went (window -1: the session goes too) or the
// conversation component asked to disconnect (the session stays, down).
void onConsoleClosed(MsnCore& core, const MessageRecord& record);
// Event 34: 1 away, 0 back, on every session.
void onAwayCommand(MsnCore& core, intptr_t value);

// The commands of a session's console and conversation windows
// (session_commands.cpp): false when the session exists and the command is
// none of theirs.
bool runSessionCommand(GuiContext& gui, int32_t cid, int32_t command, int32_t windowId, const std::string& name);
// The commands of buddy-list rows (row_commands.cpp); `key` is the row's
// buddy key.
void runRowCommand(GuiContext& gui, int32_t command, const std::string& key);

// A conversation with the buddy, opened by the user from `session` unless
// a window of that name is open there already (false then): its window
// menu follows the block list, and the window is known once it exists.
bool openConversationWith(MsnCore& core, MsnCore::Locked locked, MsnSession& session, const std::string& login,
                          const std::string& displayName);

}  // namespace msn
