// MessageBox: modal, recorded, answered by the test script; in a headless
// run it is written to standard error and answered with its default button.
#include <cstdio>
#include <vector>

#include "internal/scripted_modal.h"
#include "testapi/user.h"
#include "user_state.h"

namespace platform::user {
namespace {

using BoxScript = platform::ScriptedModal<testapi::MessageBoxRecord, int>;

// Shared by MessageBox() and the testapi functions, and built on first use.
BoxScript& script() {
    static auto* s = new BoxScript;  // never destroyed: boxes may be shown during exit
    return *s;
}

std::vector<int> buttonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
        case MB_OKCANCEL: return {IDOK, IDCANCEL};
        case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
        case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO: return {IDYES, IDNO};
        case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
        default: return {IDOK};
    }
}

int defaultButton(UINT type) {
    const std::vector<int> buttons = buttonsOf(type);
    // The shift turns the default-button bits into an index: MB_DEFBUTTON2 (0x100) gives 1, which
    // is IDNO for MB_YESNO. MB_DEFBUTTON3 gives 2, past that box's two buttons, so the first one,
    // IDYES, is used.
    const size_t index = (type & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons.front();
}

}  // namespace

// A box still open returns IDCANCEL to its caller, even if it has no such button.
void resetMessageBoxes() { script().reset(IDCANCEL); }

}  // namespace platform::user

using namespace platform::user;

int WINAPI MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    testapi::MessageBoxRecord record{owner, text ? text : "", caption ? caption : "Error", type, currentThreadId(), 0};
    // 0 is no button's id, so a scripted 0 keeps the box open in a modal loop until
    // closeMessageBox() or a reset answers it.
    const std::optional<int> answer = script().ask(record, [](const int& a) { return a == 0; });
    if (answer) {
        record.answer = *answer;
    } else {
        record.answer = defaultButton(type);
        std::fprintf(stderr, "[message box] %s: %s\n", record.caption.c_str(), record.text.c_str());
    }
    // Recorded only once answered: a box still open is counted by openMessageBoxCount() but is not
    // yet in shownMessageBoxes().
    script().remember(record);
    return record.answer;
}

namespace testapi {

void queueMessageBoxAnswer(int answer) { script().queue(answer); }
void setMessageBoxHandler(std::function<int(const MessageBoxRecord&)> handler) {
    script().setHandler(std::move(handler));
}
bool closeMessageBox(int answer) { return script().close(answer); }
int openMessageBoxCount() { return script().openCount(); }
std::vector<MessageBoxRecord> shownMessageBoxes() { return script().shown(); }

}  // namespace testapi
