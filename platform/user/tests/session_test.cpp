// The end of the session: what each top-level window hears, in order.
#include <chrono>

#include "internal/session.h"
#include "user_fixture.h"

namespace usertest {
namespace {

using SessionTest = UserTest;

// Serves the queue until the window has heard the message; false after 20 s.
bool serveUntilHeard(HWND hwnd, UINT message) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        for (const Received& r : received(message))
            if (r.hwnd == hwnd) return true;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        testapi::pumpMessages();
    }
    return false;
}

TEST_F(SessionTest, UnownedWindowsHearTheEndAndShownOnesAreClosed) {
    testapi::useRealClock();  // the session thread's sends wake the waits; the timeout only bounds them
    HWND shown = popup(0, 0, 10, 10);
    HWND hidden = popup(0, 0, 10, 10, 0);
    HWND owned = popup(0, 0, 10, 10, WS_VISIBLE, 0, shown);
    platform::session::end();
    ASSERT_TRUE(serveUntilHeard(shown, WM_DESTROY));
    const std::vector<UINT> ending{WM_QUERYENDSESSION, WM_ENDSESSION, WM_CLOSE};
    EXPECT_EQ(messagesOf(shown, ending), ending);
    EXPECT_EQ(messagesOf(hidden, ending), (std::vector<UINT>{WM_QUERYENDSESSION, WM_ENDSESSION}));
    EXPECT_TRUE(IsWindow(hidden)) << "a hidden window is not closed for its program";
    EXPECT_TRUE(messagesOf(owned, ending).empty()) << "owned windows go with their owner";
    const std::vector<Received> ended = received(WM_ENDSESSION);
    ASSERT_FALSE(ended.empty());
    EXPECT_EQ(ended.front().wParam, static_cast<WPARAM>(TRUE));

    // A window made after the end began hears it as well.
    HWND later = popup(0, 0, 10, 10);
    ASSERT_TRUE(serveUntilHeard(later, WM_CLOSE));
    EXPECT_EQ(messagesOf(later, ending), ending);
}

}  // namespace
}  // namespace usertest
