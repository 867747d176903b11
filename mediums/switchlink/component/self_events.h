// Event 30, routed by the medium to its own component number so that the
// GUI thread makes what the network thread needs: a message box, the
// question whether a user who added the user may see the user (116), a
// buddy alert's notice (151).
#pragma once

#include "gui_context.h"
#include "route_connect.h"

namespace msn {

void onSelfEvent(GuiContext& gui, const SelfEventRecord& record);

}  // namespace msn
