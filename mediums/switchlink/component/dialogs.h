// The component's own dialogs, modeless on the GUI thread, each opened by
// the command or self event that needs it: the session's display name
// (110), whether a user who added the user may see the user (116), an
// invitation to a conversation (119) (account_dialogs.cpp); the buddy alert
// editor (150), an alert's notice (151) and the choice of the session to
// message from (155) (buddy_dialogs.cpp). Wrong input is answered by a
// message box and the dialog stays open.
#pragma once

#include <stdint.h>

#include <string>

#include "gui_context.h"

namespace msn {

// 110, titled with the session's login, filled with its display name.
void openDisplayNameDialog(GuiContext& gui, const std::string& login, const std::string& displayName);
// 116 for the session of `login`, about `user`.
void openAllowDialog(GuiContext& gui, const std::string& login, const std::string& user);
// 119 for the session of `login` and its conversation window.
void openInviteDialog(GuiContext& gui, const std::string& login, int32_t windowId);

// 150 for the buddy, filled with its alert when it has one.
void openAlertEditor(GuiContext& gui, const std::string& login);
// 151: the buddy signed on, or came back from idle or away (the alert
// flag); another reason shows nothing.
void showAlertNotice(GuiContext& gui, const std::string& login, int32_t reason);
// 155 listing the connected sessions, for the buddy.
void openSessionChooser(GuiContext& gui, const std::string& login);

}  // namespace msn
