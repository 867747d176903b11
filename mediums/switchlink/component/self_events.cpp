// The self events served on the GUI thread.
#include "self_events.h"

#include <string.h>

#include "dialogs.h"
#include "routes.h"
#include "self_message_box.h"

namespace msn {

void onSelfEvent(GuiContext& gui, const SelfEventRecord& record) {
    // A box no session asks for has no owner.
    if (medium::showSelfMessageBox(record.cid == -1 ? nullptr : gui.hostWindow, record)) return;
    // The record lives on the sender's stack for this call only.
    const int32_t action = record.action, reason = record.value;
    const std::string user = record.text ? std::string(record.text, strnlen(record.text, 1024)) : std::string();
    std::string login;
    {
        MsnCore::Guard guard(gui.core);
        MsnSession* session = gui.core.findSessionById(guard, record.cid);
        if (!session) return;
        login = session->login;
    }
    if (action == SELF_BUDDY_ALERT) showAlertNotice(gui, user, reason);
    if (action == SELF_ALLOW_DIALOG) openAllowDialog(gui, login, user);
}

}  // namespace msn
