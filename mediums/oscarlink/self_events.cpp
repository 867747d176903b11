// Self events served on the GUI thread.
#include "self_events.h"

#include "self_message_box.h"

namespace oscar {

bool showSelfMessageBox(HWND hostWindow, const SelfEventRecord& record) {
    return medium::showSelfMessageBox(hostWindow, record);
}

}  // namespace oscar
