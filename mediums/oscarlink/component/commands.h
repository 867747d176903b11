// The commands of the component's popup menus (connect event 100, from a
// console, a conversation window or a buddy-list row) and the buddy list's
// Info button (event 200). Each runs on the GUI thread: it reads and
// changes the medium under its lock, then shows boxes and dialogs without
// it.
#pragma once

#include "gui_context.h"
#include "route_buddy.h"

namespace oscar {

// Event 100: records of other mediums, and commands a row or a session
// does not carry, do nothing.
void runMediumCommand(GuiContext& gui, const MediumCommandRecord& record);
// Event 200.
void onListButton(GuiContext& gui, const ListButtonRecord& record);

// Row commands (row_commands.cpp); `key` is the record's buddy key.
void sendInstantMessageTo(GuiContext& gui, int32_t medium, const std::string& key);  // 4028
void editBuddyAlert(GuiContext& gui, const std::string& key);                         // 4025
void removeBuddyAlert(GuiContext& gui, const std::string& key);                       // 4027
void toggleUinDisplay(GuiContext& gui, const std::string& key);                       // 4031
void showUserDetails(GuiContext& gui, const std::string& key);                        // 4033
// Buddy Info asking about `name` at once (4023, 4030, Info on an AIM row).
void askBuddyInfo(GuiContext& gui, const std::string& name);
// The ICQ details dialog with its five pages, for the user's own details
// (`mine`, name the login) or for another user's (name the UIN).
void openIcqDetails(GuiContext& gui, int32_t cid, const std::string& name, bool mine);

}  // namespace oscar
