// The common dialogs' shared machinery: answer queues, built frames and the
// modal run.
#include "comdlg/common_dialog.h"

#include <deque>
#include <mutex>

#include "internal/modal_loop.h"

namespace platform::comdlg {
namespace {

struct Answers {
    std::mutex mutex;
    std::deque<testapi::DialogChoice> file;
    std::deque<testapi::DialogChoice> folder;
};

Answers& answers() {
    static auto* state = new Answers;
    return *state;
}

}  // namespace

std::optional<testapi::DialogChoice> nextAnswer(DialogKind kind) {
    Answers& a = answers();
    std::lock_guard lock(a.mutex);
    auto& queue = kind == DialogKind::File ? a.file : a.folder;
    if (queue.empty()) return std::nullopt;
    testapi::DialogChoice choice = std::move(queue.front());
    queue.pop_front();
    return choice;
}

testapi::DialogChoice resolve(testapi::DialogChoice choice, HWND dialog, HWND child) {
    if (choice.kind != testapi::DialogChoice::Kind::Drive) return choice;
    testapi::DialogChoice answer = choice.drive ? choice.drive(dialog, child) : testapi::DialogChoice::cancel();
    return answer.kind == testapi::DialogChoice::Kind::Drive ? testapi::DialogChoice::cancel() : answer;
}

dialog::DialogTemplate frame(const std::string& caption, int cx, int cy, const std::vector<FrameItem>& items) {
    dialog::DialogTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | DS_SETFONT;
    t.cx = cx;
    t.cy = cy;
    t.caption = caption;
    t.hasFont = true;
    t.pointSize = 8;
    t.faceName = "MS Shell Dlg";
    for (const FrameItem& item : items) {
        dialog::ItemTemplate control;
        control.style = WS_CHILD | WS_VISIBLE | item.style;
        control.x = item.x;
        control.y = item.y;
        control.cx = item.cx;
        control.cy = item.cy;
        control.id = static_cast<DWORD>(item.id);
        control.className = item.classOrdinal;
        control.text = item.text;
        t.items.push_back(control);
    }
    return t;
}

void resetRecords() {
    resetFileRecords();
    resetFolderRecords();
}

void runModal(HWND dialog, HWND owner, const bool& done) {
    if (!dialog) return;
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    user::runModalLoop([&] { return done || !IsWindow(dialog); },
                       [&](MSG& msg) { return IsWindow(dialog) && IsDialogMessage(dialog, &msg) != FALSE; });
    if (ownerWasEnabled) EnableWindow(owner, TRUE);
    if (IsWindow(dialog)) DestroyWindow(dialog);
}

}  // namespace platform::comdlg

namespace testapi {

void queueFileDialogAnswer(DialogChoice choice) {
    auto& a = platform::comdlg::answers();
    std::lock_guard lock(a.mutex);
    a.file.push_back(std::move(choice));
}

void queueFolderAnswer(DialogChoice choice) {
    auto& a = platform::comdlg::answers();
    std::lock_guard lock(a.mutex);
    a.folder.push_back(std::move(choice));
}

}  // namespace testapi
