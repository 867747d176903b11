// SendMessage round trips: on the owner's thread, and from another thread
// to a window whose thread waits in GetMessage.
#include <benchmark/benchmark.h>

#include <future>
#include <thread>

#include "windows.h"

namespace {

// Times a WM_USER send that the window procedure answers with wParam plus one. Each answer becomes
// the next send's argument, so every round trip depends on the one before it. One benchmark sends
// to a window of its own thread; the other sends to a window that a second thread creates, hands
// over through a promise and serves with a message loop.
LRESULT CALLBACK echoProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER) return static_cast<LRESULT>(wParam + 1);
    return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND createEchoWindow() {
    // Being static, this registers the class on the first call only, however many windows the
    // repetitions create.
    static const ATOM registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = echoProc;
        wc.lpszClassName = "Echo";
        return RegisterClass(&wc);
    }();
    (void)registered;
    return CreateWindowEx(0, "Echo", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
}

void sameThreadSend(benchmark::State& state) {
    HWND hwnd = createEchoWindow();
    WPARAM value = 0;
    for (auto _ : state) value = static_cast<WPARAM>(SendMessage(hwnd, WM_USER, value, 0));
    benchmark::DoNotOptimize(value);
    DestroyWindow(hwnd);
}
BENCHMARK(sameThreadSend)->Repetitions(5)->ReportAggregatesOnly(true);

void crossThreadSend(benchmark::State& state) {
    std::promise<HWND> created;
    std::thread owner([&] {
        HWND hwnd = createEchoWindow();
        created.set_value(hwnd);
        MSG msg;
        while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
        DestroyWindow(hwnd);
    });
    HWND hwnd = created.get_future().get();
    WPARAM value = 0;
    for (auto _ : state) value = static_cast<WPARAM>(SendMessage(hwnd, WM_USER, value, 0));
    benchmark::DoNotOptimize(value);
    // The owner's loop ends on WM_QUIT and then destroys the window on the thread that made it.
    // Without this post, join would wait forever.
    PostMessage(hwnd, WM_QUIT, 0, 0);
    owner.join();
}
BENCHMARK(crossThreadSend)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace
