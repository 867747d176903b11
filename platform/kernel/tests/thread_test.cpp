// Threads, waits, critical sections, the clock behind Sleep, GetTickCount and
// tvTime, the 15-bit generator, MulDiv and ExitProcess.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "testapi/clock.h"

namespace {

// Exercises the kernel layer from CreateThread threads and std::threads, with a virtual clock
// under the thread and time tests. A typical test starts a thread that blocks, gives it a short
// real pause to reach its wait, then advances the clock or opens a Gate and checks what came back.
// The pause matters before an advance: a deadline is counted from the moment the wait begins, so a
// thread that starts late would wait longer than the test expects.
void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

// Threads and Time are aliases of this fixture. Each test starts at 1000 ms and Unix second
// 1700000000, and TearDown puts the real clock back for the suites that use no fixture.
class OnVirtualClock : public ::testing::Test {
protected:
    void SetUp() override { testapi::useVirtualClock(1000, 1700000000); }
    void TearDown() override { testapi::useRealClock(); }
};

struct Gate {
    std::atomic<bool> open{false};
    std::atomic<DWORD> seenId{0};
};

DWORD WINAPI waitAtGate(LPVOID parameter) {
    auto* gate = static_cast<Gate*>(parameter);
    gate->seenId = GetCurrentThreadId();
    // Leaves an error in this thread that the test must not see in its own.
    SetLastError(77);
    while (!gate->open) std::this_thread::yield();
    return 5;
}

using Threads = OnVirtualClock;

TEST_F(Threads, WaitTimesOutOnTheVirtualClockThenSeesTheExitCode) {
    Gate gate;
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, waitAtGate, &gate, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));

    std::atomic<DWORD> waited{0xdead};
    std::thread waiter([&] { waited = WaitForSingleObject(thread, 1000); });
    pause();
    // The wait began at 1000, so its deadline is 2000: at 1999 it must still block, and the 1 ms
    // below ends it.
    testapi::advanceClock(999);
    pause();
    EXPECT_EQ(waited, 0xdeadu);
    testapi::advanceClock(1);
    waiter.join();
    EXPECT_EQ(waited, static_cast<DWORD>(WAIT_TIMEOUT));

    SetLastError(3);
    gate.open = true;
    // The thread reads gate, which lives on this stack, so the test must see it end before
    // returning. Exit code 5 is what waitAtGate returns.
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 5u);
    EXPECT_EQ(gate.seenId, id);
    EXPECT_NE(id, GetCurrentThreadId());
    EXPECT_EQ(GetLastError(), 3u);  // the last error belongs to each thread
    EXPECT_TRUE(CloseHandle(thread));
    // The first close dropped the handle, so a second close and a wait on it both fail.
    EXPECT_FALSE(CloseHandle(thread));
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_FAILED);
}

TEST_F(Threads, SuspendedThreadRunsOnlyAfterResume) {
    Gate gate;
    // With the gate already open, the suspension alone holds the thread back, so a seenId still 0
    // shows that it has not run.
    gate.open = true;
    HANDLE thread = CreateThread(nullptr, 0, waitAtGate, &gate, CREATE_SUSPENDED, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_BELOW_NORMAL));
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_BELOW_NORMAL);
    pause();
    EXPECT_EQ(gate.seenId, 0u);
    // ResumeThread returns the count before the call, here 1, and the thread runs once the count
    // reaches 0.
    EXPECT_EQ(ResumeThread(thread), 1u);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_NE(gate.seenId, 0u);
    CloseHandle(thread);
}

TEST_F(Threads, ExitThreadSetsTheExitCode) {
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
            ExitThread(9);
        },
        nullptr, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, 9u);
    CloseHandle(thread);
}

TEST_F(Threads, WaitForMultipleObjectsGivesTheFirstEndedOrWaitsForAll) {
    Gate first;
    Gate second;
    HANDLE threads[] = {CreateThread(nullptr, 0, waitAtGate, &first, 0, nullptr),
                        CreateThread(nullptr, 0, waitAtGate, &second, 0, nullptr)};
    EXPECT_EQ(WaitForMultipleObjects(2, threads, FALSE, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    std::atomic<DWORD> any{0xdead};
    std::atomic<DWORD> all{0xdead};
    std::thread anyWaiter([&] { any = WaitForMultipleObjects(2, threads, FALSE, INFINITE); });
    std::thread allWaiter([&] { all = WaitForMultipleObjects(2, threads, TRUE, INFINITE); });
    // Ending the second thread first tells the two waits apart: one returns index 1, the other
    // goes on until the first thread ends too.
    second.open = true;
    anyWaiter.join();
    EXPECT_EQ(any, static_cast<DWORD>(WAIT_OBJECT_0 + 1));
    pause();
    EXPECT_EQ(all, 0xdeadu) << "one of two has ended";
    first.open = true;
    allWaiter.join();
    EXPECT_EQ(all, static_cast<DWORD>(WAIT_OBJECT_0));
    EXPECT_EQ(WaitForMultipleObjects(2, threads, FALSE, 0), static_cast<DWORD>(WAIT_OBJECT_0)) << "the lowest index";

    EXPECT_EQ(WaitForMultipleObjects(0, threads, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    CloseHandle(threads[0]);
    EXPECT_EQ(WaitForMultipleObjects(2, threads, TRUE, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    CloseHandle(threads[1]);
}

TEST(CriticalSections, AreRecursiveForTheOwnerAndExcludeOthers) {
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);
    // Tries from another thread, because the owner's own try would succeed. After two enters, the
    // section is free after the second leave and not before.
    auto othersGetIn = [&] {
        BOOL got = FALSE;
        std::thread other([&] {
            got = TryEnterCriticalSection(&section);
            if (got) LeaveCriticalSection(&section);
        });
        other.join();
        return got;
    };
    EXPECT_FALSE(othersGetIn());
    LeaveCriticalSection(&section);
    EXPECT_FALSE(othersGetIn());
    LeaveCriticalSection(&section);
    EXPECT_TRUE(othersGetIn());

    long guarded = 0;
    LONG interlocked = 0;
    std::thread workers[4];
    for (std::thread& worker : workers)
        worker = std::thread([&] {
            for (int i = 0; i < 20000; ++i) {
                EnterCriticalSection(&section);
                // A plain increment, so updates lost to a failing lock would leave the sum below 4
                // * 20000 = 80000.
                ++guarded;
                LeaveCriticalSection(&section);
                InterlockedIncrement(&interlocked);
            }
        });
    for (std::thread& worker : workers) worker.join();
    EXPECT_EQ(guarded, 80000);
    EXPECT_EQ(interlocked, 80000);
    EXPECT_EQ(InterlockedDecrement(&interlocked), 79999);
    // Returns the value found, 79999, which equals the comparand, so 1 is stored.
    EXPECT_EQ(InterlockedCompareExchange(&interlocked, 1, 79999), 79999);
    EXPECT_EQ(interlocked, 1);
    DeleteCriticalSection(&section);
}

using Time = OnVirtualClock;

TEST_F(Time, SleepTickCountAndTimeFollowTheVirtualClock) {
    EXPECT_EQ(GetTickCount(), 1000u);
    EXPECT_EQ(tvTime(nullptr), 1700000000);
    std::atomic<bool> woke{false};
    std::thread sleeper([&] {
        Sleep(500);
        woke = true;
    });
    pause();
    // Sleep(500) began at 1000 and ends at 1500, so 1499 is too early. The next advance lands on
    // 1000 + 499 + 1501 = 3000, which is two seconds on for tvTime.
    testapi::advanceClock(499);
    pause();
    EXPECT_FALSE(woke);
    testapi::advanceClock(1501);
    sleeper.join();
    EXPECT_EQ(GetTickCount(), 3000u);
    time_t stored = 0;
    EXPECT_EQ(tvTime(&stored), 1700000002);
    EXPECT_EQ(stored, 1700000002);

    testapi::useVirtualClock(0x100000005ULL);
    EXPECT_EQ(GetTickCount(), 5u);  // wraps at 2^32 like Win32's
}

TEST(Arithmetic, MulDivRoundsHalfAwayFromZeroThroughSixtyFourBits) {
    // 10 * 7 / 4 is 17.5 and gives 18, its negative gives -18. A zero denominator, or a result too
    // large for int such as 0x40000000 * 4 / 2, gives -1. 0x40000000 * 2 / 4 fits although its
    // product does not.
    const struct {
        int number, numerator, denominator, expected;
    } cases[] = {
        {10, 7, 4, 18},  {-10, 7, 4, -18},         {10, -7, 4, -18},   {10, 7, -4, -18}, {9, 7, 4, 16},
        {1, 1, 0, -1},   {0x40000000, 4, 2, -1},    {0x40000000, 2, 4, 0x20000000},
        {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
            << c.number << " * " << c.numerator << " / " << c.denominator;
}

TEST(TimeText, CtimeFormatsIntoABufferPerThread) {
    const time_t when = 1000000000;
    const char* mine = tvCtime(&when);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(std::string(mine).size(), 25u);
    EXPECT_EQ(std::string(mine).substr(20), "2001\n");
    const char* theirs = nullptr;
    std::thread([&] { theirs = tvCtime(&when); }).join();
    EXPECT_NE(theirs, mine);
}

TEST(Random, GivesTheFifteenBitSequencePerThread) {
    tvSrand(1);
    EXPECT_EQ(tvRand(), 41);
    EXPECT_EQ(tvRand(), 18467);
    EXPECT_EQ(tvRand(), 6334);
    int fresh = 0;
    std::thread([&] { fresh = tvRand(); }).join();  // a new thread starts from seed 1
    EXPECT_EQ(fresh, 41);
    tvSrand(31337);
    for (int i = 0; i < 1000; ++i) {
        const int value = tvRand();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, TV_RAND_MAX);
    }
}

TEST(ProcessDeathTest, ExitProcessEndsWithTheCodeGiven) {
    // The exit status keeps the low eight bits: -6 is 0xFFFFFFFA, and 0xFA is 250.
    EXPECT_EXIT(ExitProcess(static_cast<UINT>(-6)), ::testing::ExitedWithCode(250), "");
    EXPECT_EXIT(ExitProcess(0), ::testing::ExitedWithCode(0), "");
}

}  // namespace
