// The test API's control of the window manager: reset, screen size, pumping
// and reading the window tree.
#include "testapi/user.h"

#include <future>

#include "internal/control.h"
#include "internal/session.h"
#include "user_state.h"

namespace platform::user {
namespace {

// Calls itself for the children, so the result holds the whole subtree. The caller must hold
// s.mutex throughout, since windows are reached by plain reference and pointer.
testapi::WindowInfo describe(State& s, const Window& w) {
    testapi::WindowInfo info;
    info.hwnd = w.handle;
    info.className = w.windowClass->name;
    info.text = w.text;
    info.style = w.style;
    info.exStyle = w.exStyle;
    // Only the size is taken from w.rect; the position comes from screenOrigin(). A rect of 5..25
    // with its origin at 105 on the screen is reported as 105..125.
    const POINT origin = screenOrigin(s, w);
    info.rect = RECT{origin.x, origin.y, origin.x + (w.rect.right - w.rect.left),
                     origin.y + (w.rect.bottom - w.rect.top)};
    // Reported for WS_CHILD windows only; for others it is null whatever w.parent holds.
    info.parent = (w.style & WS_CHILD) ? w.parent : nullptr;
    info.owner = w.owner;
    info.id = static_cast<int>(w.id);
    info.visible = isVisible(s, w);
    info.enabled = !(w.style & WS_DISABLED);
    info.minimized = w.placement == Placement::Minimized;
    info.maximized = w.placement == Placement::Maximized;
    info.topmost = (w.exStyle & WS_EX_TOPMOST) != 0;
    info.threadId = w.threadId;
    for (HWND child : w.children)
        if (Window* c = lookup(s, child)) info.children.push_back(describe(s, *c));
    return info;
}

}  // namespace
}  // namespace platform::user

namespace testapi {

using namespace platform::user;

void resetUser() {
    State& s = state();
    {
        Lock lock(s.mutex);
        // The queues are emptied but kept, since a thread may be holding its own, as a message
        // wait does.
        for (auto& [id, queue] : s.queues) {
            // Sends not yet handled are finished with the result 0 before they are dropped, so
            // that their senders are not left waiting.
            for (auto& sent : queue->incoming) finishSent(*sent, 0);
            queue->incoming.clear();
            queue->posted.clear();
            queue->quitPosted = false;
        }
        s.windows.clear();
        s.desktop.children.clear();
        // This removes the standard controls' classes too, so registerSystemClasses() has to come
        // after it.
        s.classes.clear();
        s.focus = s.active = s.capture = s.menuKeys = nullptr;
        s.screenWidth = 1024;
        s.screenHeight = 768;
        s.workArea.reset();
    }
    // From here on the state lock is no longer held; resetMessageBoxes(), for one, takes a lock of
    // its own and wakes other threads.
    resetTimers();
    resetInput();
    resetMenus();
    resetPopupMenus();
    resetAccelerators();
    resetMessageBoxes();
    platform::session::reset();
    platform::control::registerSystemClasses();  // the standard controls stay available
}

void setScreenSize(int width, int height) {
    State& s = state();
    Lock lock(s.mutex);
    s.screenWidth = width;
    s.screenHeight = height;
    // A work area set for the old screen size no longer applies.
    s.workArea.reset();
}

// Handles messages on the calling thread until none is left, including those posted meanwhile.
// False means a quit was met, and pumping stops there.
bool pumpMessages() {
    for (;;) {
        switch (pumpOne()) {
            case Pumped::None: return true;
            case Pumped::Quit: return false;
            case Pumped::Message: break;
        }
    }
}

// Blocks until the work has finished on the window's owner thread, so the work may refer to the
// caller's locals. The owner has to be serving its messages for this to return.
bool runOnWindowThread(HWND hwnd, std::function<void()> work) {
    if (!IsWindow(hwnd)) return false;
    // A task dropped unrun (its thread ended) breaks the promise it holds.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ran = done->get_future();
    runOnOwner(hwnd, [done, work = std::move(work)] {
        work();
        done->set_value();
    });
    try {
        ran.get();
        return true;
    } catch (const std::future_error&) {
        return false;
    }
}

std::vector<WindowInfo> windowTree() {
    State& s = state();
    // Held for the whole walk, so the tree shows a single moment.
    Lock lock(s.mutex);
    std::vector<WindowInfo> tree;
    for (HWND top : s.desktop.children)
        if (Window* w = lookup(s, top)) tree.push_back(describe(s, *w));
    return tree;
}

WindowInfo windowInfo(HWND hwnd) {
    State& s = state();
    Lock lock(s.mutex);
    Window* w = lookup(s, hwnd);
    // The desktop is treated like an unknown handle: both give a default WindowInfo.
    if (!w || w == &s.desktop) return WindowInfo{};
    return describe(s, *w);
}

}  // namespace testapi
