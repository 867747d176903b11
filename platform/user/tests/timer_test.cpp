// Timers on the virtual clock: due order, replacement, minimum period,
// callbacks, thread timers and timers of other threads.
#include <future>
#include <thread>

#include "user_fixture.h"

namespace usertest {
namespace {

using TimerTest = UserTest;

// Checks when timers fire by stepping the virtual clock and then pumping messages, so that due
// times are exact. Ticks are read from the fixture's record of WM_TIMER messages or gathered by a
// handler, while a callback timer adds a marker to the vector behind g_ticks. The last test puts
// the timer on another thread and uses promises to pass the window over and the tick back.
constexpr UINT_PTR kCallbackTick = 999;
// Points at a vector local to the running test, so it must be set before a callback timer can
// fire.
std::vector<UINT_PTR>* g_ticks = nullptr;

VOID CALLBACK recordTick(HWND, UINT, UINT_PTR, DWORD) { g_ticks->push_back(kCallbackTick); }

std::vector<UINT_PTR> timerIds() {
    std::vector<UINT_PTR> ids;
    for (const Received& r : received(WM_TIMER)) ids.push_back(r.wParam);
    return ids;
}

TEST_F(TimerTest, DueTimersFireInOrderOfTheirDueTime) {
    HWND hwnd = popup(0, 0, 10, 10);
    std::vector<UINT_PTR> ticks;
    g_ticks = &ticks;
    setHandler([&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_TIMER) ticks.push_back(wParam);
        return std::nullopt;
    });
    EXPECT_EQ(SetTimer(hwnd, 1, 30, nullptr), 1u);
    SetTimer(hwnd, 2, 20, nullptr);
    const UINT_PTR threadTimer = SetTimer(nullptr, 0, 50, recordTick);
    EXPECT_NE(threadTimer, 0u);
    testapi::pumpMessages();
    EXPECT_TRUE(ticks.empty());
    testapi::advanceClock(19);
    testapi::pumpMessages();
    EXPECT_TRUE(ticks.empty()) << "nothing before its time";
    testapi::advanceClock(41);
    testapi::pumpMessages();
    // The clock now stands 60 ms after the start. Timer 2 was due at 20, 40 and 60, timer 1 at 30
    // and 60, the callback at 50. One large step still yields each missed tick, and the tie at 60
    // goes to timer 1.
    EXPECT_EQ(ticks, (std::vector<UINT_PTR>{2, 1, 2, kCallbackTick, 1, 2}));
    EXPECT_TRUE(KillTimer(nullptr, threadTimer));
    EXPECT_TRUE(KillTimer(hwnd, 1));
    EXPECT_FALSE(KillTimer(hwnd, 1));
    ticks.clear();
    testapi::advanceClock(20);
    testapi::pumpMessages();
    EXPECT_EQ(ticks, (std::vector<UINT_PTR>{2}));
    g_ticks = nullptr;
}

TEST_F(TimerTest, SettingAnIdAgainRestartsItWithTheNewPeriod) {
    HWND hwnd = popup(0, 0, 10, 10);
    SetTimer(hwnd, 1, 50, nullptr);
    testapi::advanceClock(40);
    // Set again at 40 ms, the timer is next due at 140. At 100 nothing may have fired, though the
    // first setting was due at 50.
    SetTimer(hwnd, 1, 100, nullptr);
    testapi::advanceClock(60);
    testapi::pumpMessages();
    EXPECT_TRUE(timerIds().empty());
    testapi::advanceClock(40);
    testapi::pumpMessages();
    EXPECT_EQ(timerIds(), (std::vector<UINT_PTR>{1}));
}

TEST_F(TimerTest, PeriodsBelowTenMillisecondsAreRaisedToTen) {
    HWND hwnd = popup(0, 0, 10, 10);
    SetTimer(hwnd, 7, 1, nullptr);
    testapi::advanceClock(9);
    testapi::pumpMessages();
    EXPECT_TRUE(timerIds().empty());
    // The requested period of 1 ms has become 10, so the tick comes at 10 ms and not at 9.
    testapi::advanceClock(1);
    testapi::pumpMessages();
    EXPECT_EQ(timerIds(), (std::vector<UINT_PTR>{7}));
}

TEST_F(TimerTest, TimersEndWithTheirWindow) {
    HWND hwnd = popup(0, 0, 10, 10);
    SetTimer(hwnd, 1, 10, nullptr);
    DestroyWindow(hwnd);
    EXPECT_FALSE(KillTimer(hwnd, 1));
    EXPECT_EQ(SetTimer(hwnd, 1, 10, nullptr), 0u);
    testapi::advanceClock(100);
    EXPECT_TRUE(testapi::pumpMessages());
}

TEST_F(TimerTest, AdvancingTheClockWakesAnotherThreadsLoop) {
    std::promise<DWORD> tickedOn;
    setHandler([&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_TIMER) {
            // Killed before the promise is set, because a second tick would set the promise again
            // and throw.
            KillTimer(hwnd, 1);
            tickedOn.set_value(GetCurrentThreadId());
        }
        return std::nullopt;
    });
    std::promise<std::pair<HWND, DWORD>> created;
    std::thread owner([&] {
        HWND hwnd = popup(0, 0, 10, 10, 0);
        SetTimer(hwnd, 1, 250, nullptr);
        created.set_value({hwnd, GetCurrentThreadId()});
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
        DestroyWindow(hwnd);
    });
    // Waiting here ensures that the timer is running before the clock moves; set afterwards, it
    // would not be due.
    auto [hwnd, ownerId] = created.get_future().get();
    testapi::advanceClock(250);
    EXPECT_EQ(tickedOn.get_future().get(), ownerId);
    PostMessage(hwnd, WM_QUIT, 0, 0);
    owner.join();
}

}  // namespace
}  // namespace usertest
