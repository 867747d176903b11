// Self events served on the GUI thread.
#include "self_events.h"

#include <string>

#include "routes.h"
#include "winuser.h"

namespace msn {

bool showSelfMessageBox(HWND hostWindow, const SelfEventRecord& record) {
    if (record.action != SELF_MESSAGE_BOX || !record.text) return false;
    // The record lives on the sender's stack, which the reply releases.
    std::string text = record.text;
    std::string caption = record.text2 ? record.text2 : "";
    UINT icon = static_cast<UINT>(record.value);
    ReplyMessage(0);
    MessageBox(record.cid == -1 ? nullptr : hostWindow, text.c_str(), caption.c_str(), MB_OK | icon);
    return true;
}

}  // namespace msn
