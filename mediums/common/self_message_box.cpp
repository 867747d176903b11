// Self-event message boxes, shown on the GUI thread.
#include "self_message_box.h"

#include <string>

#include "winuser.h"

namespace medium {

bool showSelfMessageBox(HWND owner, const SelfEventRecord& record) {
    if (record.action != kSelfMessageBox || !record.text) return false;
    // The record lives on the sender's stack, which the reply releases.
    std::string text = record.text;
    std::string caption = record.text2 ? record.text2 : "";
    UINT icon = static_cast<UINT>(record.value);
    ReplyMessage(0);
    MessageBox(owner, text.c_str(), caption.c_str(), MB_OK | icon);
    return true;
}

}  // namespace medium
