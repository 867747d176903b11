// Messages across threads: blocking sends served by the owner's message
// loop, nesting in both directions, destroyed windows, ended threads and
// modal loops.
#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>

#include "internal/modal_loop.h"
#include "user_fixture.h"

namespace usertest {
namespace {

using CrossThreadTest = UserTest;

// A thread that owns one window and runs a message loop until WM_QUIT.
class OwnerThread {
public:
    // Returns only after the new thread has created its window, so hwnd() and threadId() are valid
    // as soon as the object exists. The promise is a local captured by reference, which works
    // because the constructor blocks on its future; the loop is copied, since the thread goes on
    // using it after the constructor has returned.
    explicit OwnerThread(std::function<void(HWND)> loop = runLoop) {
        std::promise<HWND> created;
        m_thread = std::thread([this, &created, loop] {
            // Stored before the promise is fulfilled, so whoever has the window handle also sees
            // the thread's id.
            m_threadId = GetCurrentThreadId();
            HWND hwnd = CreateWindowEx(0, UserTest::kClass, "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                       nullptr, nullptr);
            created.set_value(hwnd);
            loop(hwnd);
        });
        m_hwnd = created.get_future().get();
    }
    // WM_QUIT goes to the thread rather than to the window, so it arrives even when the window is
    // already destroyed. A custom loop has to end on WM_QUIT, or the join waits for ever.
    ~OwnerThread() {
        PostThreadMessage(m_threadId, WM_QUIT, 0, 0);
        m_thread.join();
    }
    HWND hwnd() const { return m_hwnd; }
    DWORD threadId() const { return m_threadId; }

    // Static, so that a custom loop can finish with it. With a null handle it still pumps the
    // thread's whole queue, because GetMessage gets no window filter, and the last call has no
    // window to destroy.
    static void runLoop(HWND hwnd) {
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
        DestroyWindow(hwnd);
    }

private:
    // Started in the constructor's body and not in an initializer: the members below are
    // initialized after this one, and would overwrite what an already running thread had stored.
    std::thread m_thread;
    HWND m_hwnd = nullptr;
    std::atomic<DWORD> m_threadId{0};
};

// Spins until another thread's send is pending for the calling thread, without serving it.
// GetQueueStatus reports kinds that are new in its low word and kinds still queued in its high
// word; testing both halves finds a send even if an earlier look has cleared its new bit.
void waitForIncomingSend() {
    while (!(GetQueueStatus(QS_SENDMESSAGE) & (QS_SENDMESSAGE << 16))) std::this_thread::yield();
}

TEST_F(CrossThreadTest, SendRunsTheProcedureOnTheOwningThread) {
    setHandler([](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        // The answer carries both the thread that ran the procedure and the parameter: with an
        // owner id of 500 and wParam 1 it is 501.
        if (message == WM_USER) return static_cast<LRESULT>(GetCurrentThreadId() + wParam);
        return std::nullopt;
    });
    OwnerThread owner;
    EXPECT_EQ(SendMessage(owner.hwnd(), WM_USER, 1, 0), static_cast<LRESULT>(owner.threadId() + 1));
    EXPECT_NE(owner.threadId(), GetCurrentThreadId());
}

TEST_F(CrossThreadTest, SendsNestInBothDirectionsWithoutDeadlock) {
    std::atomic<HWND> mine{nullptr};
    std::atomic<HWND> theirs{nullptr};
    // Even depths run on the owner's thread and odd ones on the test's. The send of depth 6 leads
    // to 5, 4 and so on down to 0, which answers 100; the six levels above add 1 each, giving 106.
    // Each thread must serve incoming sends while blocked in its own SendMessage, or the chain
    // stops at depth 5.
    setHandler([&](HWND hwnd, UINT message, WPARAM depth, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_USER) return std::nullopt;
        if (depth == 0) return 100;
        // Each side answers by sending back to the other, which is waiting.
        HWND other = hwnd == mine.load() ? theirs.load() : mine.load();
        return 1 + SendMessage(other, WM_USER, depth - 1, 0);
    });
    // Both handles have to be in place before the first WM_USER, because the handler picks the
    // other side by comparing with them. Messages from creating the windows pass through
    // untouched.
    mine = popup(0, 0, 10, 10, 0);
    OwnerThread owner;
    theirs = owner.hwnd();
    EXPECT_EQ(SendMessage(theirs, WM_USER, 6, 0), 106);
}

TEST_F(CrossThreadTest, ManySendersAreAllAnsweredByOneLoop) {
    HWND hwnd = popup(0, 0, 10, 10, 0);
    setHandler([](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER) return static_cast<LRESULT>(wParam * 2);
        return std::nullopt;
    });
    constexpr int kThreads = 4;
    constexpr int kSends = 200;
    std::atomic<int> wrong{0};
    std::atomic<int> finished{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t)
        senders.emplace_back([&, t] {
            // Values from different threads never overlap, as kSends is below 1000, so an answer
            // handed to the wrong sender is counted. Thread 2 at i = 5 sends 2005 and expects
            // 4010.
            for (int i = 0; i < kSends; ++i)
                if (SendMessage(hwnd, WM_USER, static_cast<WPARAM>(t * 1000 + i), 0) != (t * 1000 + i) * 2) ++wrong;
            // A thread counts itself finished after its last answer, so the one that reaches
            // kThreads knows that all 800 sends are done and can end the loop.
            if (++finished == kThreads) PostMessage(hwnd, WM_QUIT, 0, 0);
        });
    // The sends are served inside GetMessage and are not returned by it. The senders must be
    // joined after this loop, since they need this thread to pump before they can end.
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    for (auto& t : senders) t.join();
    EXPECT_EQ(wrong, 0);
}

TEST_F(CrossThreadTest, SendToADestroyedWindowReturnsZeroAtOnce) {
    HWND gone;
    {
        // The inner scope ends the owner: its destructor joins the thread, so the window is
        // certainly gone before the checks below.
        OwnerThread owner;
        gone = owner.hwnd();
    }
    EXPECT_FALSE(IsWindow(gone));
    EXPECT_EQ(SendMessage(gone, WM_USER, 0, 0), 0);
}

TEST_F(CrossThreadTest, WaitingSenderIsReleasedWhenTheWindowIsDestroyed) {
    std::atomic<bool> served{false};
    setHandler([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER) served = true;
        // A nonzero answer for whatever message comes lets window creation succeed, and differs
        // from the 0 a released sender gets.
        return 7;
    });
    OwnerThread owner([](HWND hwnd) {
        // Destroys its window, without pumping, once a send is waiting for it.
        waitForIncomingSend();
        DestroyWindow(hwnd);
        // Keeps the thread alive after its window has gone, so the sender's release is due to the
        // destruction and not to the thread ending. It also takes the WM_QUIT from the destructor.
        OwnerThread::runLoop(nullptr);
    });
    EXPECT_EQ(SendMessage(owner.hwnd(), WM_USER, 0, 0), 0);
    EXPECT_FALSE(served);
}

TEST_F(CrossThreadTest, WaitingSenderIsReleasedWhenTheOwningThreadEnds) {
    std::promise<HWND> created;
    std::thread owner([&] {
        created.set_value(CreateWindowEx(0, kClass, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
        // The thread returns straight after this, with the send unserved and its window not
        // destroyed by any call of its own.
        waitForIncomingSend();
    });
    HWND hwnd = created.get_future().get();
    // Must come before the join: the owner ends only once it has seen this send arrive.
    EXPECT_EQ(SendMessage(hwnd, WM_USER, 0, 0), 0);
    owner.join();
    EXPECT_FALSE(IsWindow(hwnd)) << "a thread's windows end with it";
    EXPECT_EQ(SendMessage(hwnd, WM_USER, 0, 0), 0);
}

// However the receiving thread leaves the procedure serving a send, its
// sender gets 0 and the thread's end is seen.
TEST_F(CrossThreadTest, SenderIsReleasedWhenTheProcedureServingItEndsTheThreadOrThrows) {
    enum class Leave { ExitThread, Throw };
    for (Leave leave : {Leave::ExitThread, Leave::Throw}) {
        SCOPED_TRACE(leave == Leave::ExitThread ? "ExitThread" : "throw");
        setHandler([leave](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message != WM_USER) return std::nullopt;
            // ExitThread does not return, so the throw below is reached in the Throw case alone.
            if (leave == Leave::ExitThread) ExitThread(3);
            throw std::runtime_error("procedure failed");
        });
        // A lambda can be passed as a thread start routine only if it captures nothing, so it
        // reaches the current pass's promise through this static pointer.
        static std::promise<HWND>* created;
        std::promise<HWND> window;
        created = &window;
        HANDLE owner = CreateThread(
            nullptr, 0,
            [](LPVOID) -> DWORD {
                HWND hwnd = CreateWindowEx(0, kClass, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
                created->set_value(hwnd);
                // The send is served inside GetMessage, so the procedure's exception has to travel
                // out through that call to be caught here.
                try {
                    MSG msg;
                    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
                } catch (const std::runtime_error&) {
                    return 4;
                }
                return 0;
            },
            nullptr, 0, nullptr);
        HWND hwnd = window.get_future().get();
        // Sent from a third thread, so that the test waits on a future and not inside a
        // SendMessage that might never return.
        std::future<LRESULT> answer =
            std::async(std::launch::async, [hwnd] { return SendMessage(hwnd, WM_USER, 0, 0); });
        EXPECT_EQ(awaitOrAbort(answer, "a sender whose receiver left the procedure"), 0);
        // The exit code is read after the thread has ended; before that GetExitCodeThread would
        // report STILL_ACTIVE.
        EXPECT_EQ(WaitForSingleObject(owner, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0));
        DWORD code = 0;
        GetExitCodeThread(owner, &code);
        // 3 comes from ExitThread in the procedure and 4 from the catch block; 0 would mean that
        // the loop had ended normally.
        EXPECT_EQ(code, leave == Leave::ExitThread ? 3u : 4u);
        EXPECT_FALSE(IsWindow(hwnd));
        CloseHandle(owner);
    }
}

// GetMessage for one window must sleep while a timer of another window is
// due, instead of looping with the window manager's lock held.
TEST_F(CrossThreadTest, FilteredGetMessageSleepsWhileAnotherWindowsTimerIsDue) {
    testapi::useRealClock();
    std::promise<HWND> created;
    std::thread owner([&] {
        HWND waitedFor = popup(0, 0, 10, 10, 0);
        HWND other = popup(0, 0, 10, 10, 0);
        SetTimer(other, 1, USER_TIMER_MINIMUM, nullptr);
        Sleep(2 * USER_TIMER_MINIMUM);  // the other window's timer is due
        created.set_value(waitedFor);
        MSG msg;
        // The filter excludes the due WM_TIMER of the other window, so the call has to go on
        // waiting until the WM_USER post arrives.
        GetMessage(&msg, waitedFor, 0, 0);
    });
    HWND waitedFor = created.get_future().get();
    std::future<BOOL> posted =
        std::async(std::launch::async, [waitedFor] { return PostMessage(waitedFor, WM_USER, 0, 0); });
    EXPECT_TRUE(awaitOrAbort(posted, "a post while another thread's GetMessage waits"));
    owner.join();
}

TEST_F(CrossThreadTest, ModalLoopServesSendsUntilItsConditionHolds) {
    HWND hwnd = popup(0, 0, 10, 10, 0);
    std::atomic<bool> done{false};
    setHandler([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_USER) return std::nullopt;
        done = true;
        return 9;
    });
    std::future<LRESULT> answer =
        std::async(std::launch::async, [&] { return SendMessage(hwnd, WM_USER, 0, 0); });
    // The send is served on this thread within the modal loop; the handler sets the flag, and the
    // loop then finds its condition true and returns true.
    EXPECT_TRUE(platform::user::runModalLoop([&] { return done.load(); }));
    EXPECT_EQ(answer.get(), 9);
    // A quit request ends the modal loop and stays for the outer loop.
    PostQuitMessage(3);
    // This condition never holds, so the pending quit is the one thing that can end the loop, and
    // the result is false.
    EXPECT_FALSE(platform::user::runModalLoop([] { return false; }));
    MSG msg;
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(CrossThreadTest, ReplyMessageReleasesTheSenderBeforeTheProcedureReturns) {
    std::promise<void> senderHasAnswer;
    std::future<void> released = senderHasAnswer.get_future();
    std::atomic<bool> inSend{false};
    std::atomic<bool> waitedForSender{false};
    setHandler([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_USER) return std::nullopt;
        inSend = InSendMessage() != FALSE;
        // The sender gets 5 here, and the 6 returned later no longer reaches it.
        ReplyMessage(5);
        // The promise is fulfilled only after SendMessage has returned in the test. If the reply
        // did not release the sender, this wait would run out after ten seconds and record false.
        waitedForSender = released.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        return 6;
    });
    // Declared after the promise and the flags that the handler refers to, so its destructor joins
    // the thread before they are destroyed.
    OwnerThread owner;
    EXPECT_EQ(SendMessage(owner.hwnd(), WM_USER, 0, 0), 5);
    senderHasAnswer.set_value();
    SendMessage(owner.hwnd(), WM_NULL, 0, 0);  // the owner has finished the first send
    EXPECT_TRUE(inSend);
    EXPECT_TRUE(waitedForSender);
}

TEST_F(CrossThreadTest, PostsFromOtherThreadsWakeTheLoop) {
    HWND hwnd = popup(0, 0, 10, 10, 0);
    // Taken outside the lambda, where GetCurrentThreadId would name the poster instead.
    const DWORD self = GetCurrentThreadId();
    std::thread poster([&] {
        PostMessage(hwnd, WM_USER, 1, 0);
        PostThreadMessage(self, WM_USER + 1, 2, 0);
    });
    MSG msg;
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
    ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
    EXPECT_EQ(msg.hwnd, nullptr);
    poster.join();
}

TEST_F(CrossThreadTest, WorkRunsOnTheWindowsThreadWhileItPumpsAndTheCallerWaits) {
    OwnerThread owner;
    DWORD ranOn = 0;
    // Input injected from the work pumps the owner's own queue, so its effect
    // is there when the work returns.
    setHandler([](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER) return 7;
        return std::nullopt;
    });
    LRESULT answered = 0;
    EXPECT_TRUE(testapi::runOnWindowThread(owner.hwnd(), [&] {
        ranOn = GetCurrentThreadId();
        PostMessage(owner.hwnd(), WM_USER + 1, 0, 0);
        // Needed for the order checked below: a send to a window of the same thread calls the
        // procedure directly, so without this pump WM_USER would overtake the posted WM_USER + 1.
        testapi::pumpMessages();
        answered = SendMessage(owner.hwnd(), WM_USER, 0, 0);
    }));
    EXPECT_EQ(ranOn, owner.threadId());
    EXPECT_EQ(answered, 7);
    EXPECT_EQ(messagesOf(owner.hwnd(), {WM_USER + 1, WM_USER}), (std::vector<UINT>{WM_USER + 1, WM_USER}));

    HWND mine = popup(0, 0, 10, 10, 0);
    bool atOnce = false;
    EXPECT_TRUE(testapi::runOnWindowThread(mine, [&] { atOnce = true; }));
    EXPECT_TRUE(atOnce) << "on the owning thread the work runs at once";
    DestroyWindow(mine);
    // With the window destroyed there is no owning thread to run the work on, and the call reports
    // false.
    EXPECT_FALSE(testapi::runOnWindowThread(mine, [] {}));
}

}  // namespace
}  // namespace usertest
