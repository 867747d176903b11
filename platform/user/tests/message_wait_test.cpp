// Waits that end on a kernel object or on input: MsgWaitForMultipleObjects
// and its Ex form, with the queue's notion of input not yet looked at.
#include <atomic>
#include <thread>

#include "user_fixture.h"

namespace usertest {
namespace {

using MessageWaitTest = UserTest;

// Shared between the test and a worker thread. The flag is atomic because the worker polls it
// while the test sets it; the target is a plain handle, so it has to be set before the worker is
// created.
struct Gate {
    std::atomic<bool> open{false};
    HWND target = nullptr;
};

// Sends WM_USER to the gate's window (when it has one), then waits for the
// gate before it ends.
DWORD WINAPI sendThenWaitAtGate(LPVOID parameter) {
    auto* gate = static_cast<Gate*>(parameter);
    // Stays 0 when the gate has no window. The answer becomes the thread's exit code, which is how
    // the test learns what the send returned.
    DWORD answer = 0;
    if (gate->target) answer = static_cast<DWORD>(SendMessage(gate->target, WM_USER, 20, 0));
    while (!gate->open) std::this_thread::yield();
    return answer;
}

TEST_F(MessageWaitTest, GuiThreadServesSendsWhileWaitingForAWorkerToEnd) {
    HWND hwnd = popup(0, 0, 10, 10, 0);
    setHandler([](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER) return static_cast<LRESULT>(wParam + 1);
        return std::nullopt;
    });
    // The worker holds a pointer to this local. It remains valid because the loop below goes on
    // until the worker's handle is signalled.
    Gate gate;
    gate.target = hwnd;
    HANDLE worker = CreateThread(nullptr, 0, sendThenWaitAtGate, &gate, 0, nullptr);
    ASSERT_NE(worker, nullptr);
    int served = 0;
    DWORD woke;
    // With one handle, WAIT_OBJECT_0 means that the worker ended and WAIT_OBJECT_0 + 1 that input
    // arrived. The worker cannot end before the gate opens, so the wait has to be woken by input
    // first.
    while ((woke = MsgWaitForMultipleObjects(1, &worker, FALSE, INFINITE, QS_ALLINPUT)) == WAIT_OBJECT_0 + 1) {
        // PeekMessage serves pending sends before it looks for a posted message, so the worker
        // gets its answer even if the loop body never runs.
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        if (++served == 1) gate.open = true;  // the send has been answered
    }
    EXPECT_EQ(woke, static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD code = 0;
    GetExitCodeThread(worker, &code);
    // The worker sent 20 and the handler added 1.
    EXPECT_EQ(code, 21u) << "the worker's send was served while the GUI thread waited";
    CloseHandle(worker);
}

TEST_F(MessageWaitTest, OnlyInputOfTheMaskedKindsNotYetLookedAtEndsTheWait) {
    HWND hwnd = popup(0, 0, 10, 10, 0);
    // Clears what creating the window left in the queue, so that the first check starts with no
    // new input.
    testapi::pumpMessages();
    // A timeout of 0 makes this a plain check. With no handles, input is reported as WAIT_OBJECT_0
    // + 0, which is why success below is WAIT_OBJECT_0.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT));

    PostMessage(hwnd, WM_USER, 0, 0);
    // A wait whose mask does not match must leave the post marked as new: the third wait still has
    // to find it after these two have timed out.
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_SENDMESSAGE), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_KEY), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_POSTMESSAGE), static_cast<DWORD>(WAIT_OBJECT_0));

    // Once PeekMessage has looked, the message left in the queue is no
    // longer new, unless the caller asks for any input available.
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, MWMO_INPUTAVAILABLE),
              static_cast<DWORD>(WAIT_OBJECT_0));

    PostMessage(hwnd, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_KEY), static_cast<DWORD>(WAIT_OBJECT_0));
    // Kept in a variable because reading the status clears the new bits, so the two halves must
    // come from one call. WM_USER was left queued by the peek and shows in the high word alone,
    // while the posted WM_KEYDOWN counts as QS_KEY and shows in both.
    const DWORD status = GetQueueStatus(QS_ALLINPUT);
    EXPECT_EQ(HIWORD(status), QS_KEY | QS_POSTMESSAGE) << "in the queue";
    EXPECT_EQ(LOWORD(status), QS_KEY) << "arrived since the last look";
    EXPECT_EQ(LOWORD(GetQueueStatus(QS_ALLINPUT)), 0) << "GetQueueStatus looks too";
}

struct Woke {
    DWORD result;
    DWORD elapsedMs;
};

// Moves the virtual clock on in small steps until the waiter wakes.
Woke advanceUntilAwake(std::future<Woke>& waiter) {
    while (waiter.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready) testapi::advanceClock(5);
    // The future is already ready here, so this just fetches the result.
    return awaitOrAbort(waiter, "a wait on the virtual clock");
}

TEST_F(MessageWaitTest, TimeoutsAndTimersFollowThePlatformClock) {
    // The wait needs a thread of its own, since the test's thread has to keep moving the clock.
    std::future<Woke> timeout = std::async(std::launch::async, [] {
        const DWORD start = GetTickCount();
        const DWORD result = MsgWaitForMultipleObjects(0, nullptr, FALSE, 150, QS_ALLINPUT);
        return Woke{result, GetTickCount() - start};
    });
    Woke woke = advanceUntilAwake(timeout);
    EXPECT_EQ(woke.result, static_cast<DWORD>(WAIT_TIMEOUT));
    // A lower bound and not an exact value: the clock moves in steps of 5 and may move on before
    // the waiter reads it again.
    EXPECT_GE(woke.elapsedMs, 150u);

    std::future<Woke> timer = std::async(std::launch::async, [] {
        // Created on the waiting thread, because a window's timers and posts go to the queue of
        // the thread that created it.
        HWND hwnd = popup(0, 0, 10, 10, 0);
        PostMessage(hwnd, WM_USER, 0, 0);  // not of the kind waited for
        // Read before the timer is set, so the measured time cannot fall short of the timer's 100
        // ms. Had the WM_USER above ended the wait, the result would be near 0.
        const DWORD start = GetTickCount();
        SetTimer(hwnd, 1, 100, nullptr);
        const DWORD result = MsgWaitForMultipleObjects(0, nullptr, FALSE, INFINITE, QS_TIMER);
        return Woke{result, GetTickCount() - start};
    });
    woke = advanceUntilAwake(timer);
    EXPECT_EQ(woke.result, static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_GE(woke.elapsedMs, 100u);
}

TEST_F(MessageWaitTest, WaitAllNeedsEveryObjectAndInput) {
    HWND hwnd = popup(0, 0, 10, 10, 0);
    testapi::pumpMessages();
    // Neither gate has a target, so the workers send nothing. That matters because
    // WaitForSingleObject below does not serve sends.
    Gate first;
    Gate second;
    first.open = true;
    HANDLE threads[] = {CreateThread(nullptr, 0, sendThenWaitAtGate, &first, 0, nullptr),
                        CreateThread(nullptr, 0, sendThenWaitAtGate, &second, 0, nullptr)};
    EXPECT_EQ(WaitForSingleObject(threads[0], INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(MsgWaitForMultipleObjects(2, threads, FALSE, 0, QS_ALLINPUT), static_cast<DWORD>(WAIT_OBJECT_0))
        << "any: the first signalled object";
    // Fails on both counts: the second thread is still held at its gate, and there is no input.
    EXPECT_EQ(MsgWaitForMultipleObjects(2, threads, TRUE, 0, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT));
    second.open = true;
    EXPECT_EQ(WaitForSingleObject(threads[1], INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(MsgWaitForMultipleObjects(2, threads, TRUE, 0, QS_ALLINPUT), static_cast<DWORD>(WAIT_TIMEOUT))
        << "all objects but no input";
    PostMessage(hwnd, WM_USER, 0, 0);
    // The post supplies the last missing part; both threads have ended by now.
    EXPECT_EQ(MsgWaitForMultipleObjects(2, threads, TRUE, 0, QS_ALLINPUT), static_cast<DWORD>(WAIT_OBJECT_0));

    CloseHandle(threads[1]);
    // One closed handle fails the whole call, even though the first handle in the array is
    // signalled.
    EXPECT_EQ(MsgWaitForMultipleObjects(2, threads, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // The input takes one of the MAXIMUM_WAIT_OBJECTS places, so the limit for handles is one
    // lower. The count has to be refused before the handles are read, as the array holds just two.
    EXPECT_EQ(MsgWaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS, threads, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    CloseHandle(threads[0]);
}

}  // namespace
}  // namespace usertest
