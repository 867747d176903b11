// Reading dialog texts into bounded buffers.
#include "dialog_text.h"

#include <vector>

#include "winuser.h"

namespace oscar {

namespace {

// Reads control text through window messages and hands it back as a string cut at the caller's
// limit. The combo and list readers share one helper that asks for the length, sizes a buffer and
// then fetches; the two messages passed in must therefore suit the same kind of control.
std::string itemOf(HWND control, UINT lengthMessage, UINT textMessage, int index, size_t limit) {
    if (!control || index < 0) return {};
    LRESULT length = SendMessage(control, lengthMessage, static_cast<WPARAM>(index), 0);
    if (length < 0) return {};
    // The length reply leaves out the terminating null that the text message writes, hence one
    // byte more.
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    SendMessage(control, textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    std::string out(text.data());
    if (out.size() > limit) out.resize(limit);
    return out;
}

}  // namespace

std::string dialogText(HWND dialog, int control, size_t limit) {
    std::vector<char> text(limit + 1, '\0');
    GetDlgItemText(dialog, control, text.data(), static_cast<int>(limit + 1));
    return text.data();
}

std::string comboItemText(HWND combo, int index, size_t limit) {
    return itemOf(combo, CB_GETLBTEXTLEN, CB_GETLBTEXT, index, limit);
}

std::string listItemText(HWND list, int index, size_t limit) {
    return itemOf(list, LB_GETTEXTLEN, LB_GETTEXT, index, limit);
}

}  // namespace oscar
