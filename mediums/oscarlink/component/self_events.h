// Event 30, routed by the medium to its own component number so that the
// GUI thread makes the dialog or box the network thread needs: search
// results, buddy alerts, authorization requests, message boxes; or closes
// the dialog a reply finished.
#pragma once

#include "gui_context.h"
#include "route_connect.h"

namespace oscar {

void onSelfEvent(GuiContext& gui, const SelfEventRecord& record);

}  // namespace oscar
