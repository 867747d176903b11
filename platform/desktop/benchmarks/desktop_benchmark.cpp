// The desktop backend's costs on a private X server: pushing a whole window
// and a small damage against a bare XPutImage of the same pixels, and how
// long a press from the X server takes to arrive as WM_LBUTTONDOWN.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include <windows.h>

#include "testapi/display.h"
#include "testapi/private_display.h"
#include "testapi/user.h"

// X last: its macros (None, Bool) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

testapi::PrivateDisplay g_display;
Display* g_x = nullptr;
bool g_pressed = false;

LRESULT CALLBACK paintsOnRequest(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDOWN) g_pressed = true;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND shownWindow() {
    static HWND hwnd = [] {
        WNDCLASS c{};
        c.lpfnWndProc = paintsOnRequest;
        c.lpszClassName = "Bench";
        RegisterClass(&c);
        HWND made = CreateWindowEx(0, "Bench", "Bench", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                                   nullptr, nullptr);
        for (int i = 0; i < 50 && !testapi::nativeWindowOf(made); ++i) {
            testapi::pumpMessages();
            testapi::waitOnDisplay(10);
        }
        return made;
    }();
    return hwnd;
}

// Fills a rectangle, then lets the backend push it as a sleeping thread would.
void paintAndPush(HWND hwnd, const RECT& area, int round) {
    HDC dc = GetDC(hwnd);
    HBRUSH brush = CreateSolidBrush(RGB(round & 0xFF, 80, 160));
    FillRect(dc, &area, brush);
    DeleteObject(brush);
    ReleaseDC(hwnd, dc);
    testapi::waitOnDisplay(0);
    XSync(g_x, False);
}

void pushWholeWindow(benchmark::State& state) {
    HWND hwnd = shownWindow();
    int round = 0;
    for (auto _ : state) paintAndPush(hwnd, RECT{0, 0, 640, 480}, ++round);
}
BENCHMARK(pushWholeWindow)->Unit(benchmark::kMicrosecond);

void pushSmallDamage(benchmark::State& state) {
    HWND hwnd = shownWindow();
    int round = 0;
    for (auto _ : state) paintAndPush(hwnd, RECT{300, 200, 320, 220}, ++round);
}
BENCHMARK(pushSmallDamage)->Unit(benchmark::kMicrosecond);

// The same pixels by hand: one XPutImage of a client-side image, then a round trip.
void bareXPutImage(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    Window window = XCreateSimpleWindow(g_x, DefaultRootWindow(g_x), 0, 0, 640, 480, 0, 0, 0);
    XMapWindow(g_x, window);
    XSync(g_x, False);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0x204080);
    XImage* image = XCreateImage(g_x, DefaultVisual(g_x, DefaultScreen(g_x)), 24, ZPixmap, 0,
                                 reinterpret_cast<char*>(pixels.data()), static_cast<unsigned>(width),
                                 static_cast<unsigned>(height), 32, 0);
    GC gc = DefaultGC(g_x, DefaultScreen(g_x));
    for (auto _ : state) {
        XPutImage(g_x, window, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XSync(g_x, False);
    }
    image->data = nullptr;
    XDestroyImage(image);
    XDestroyWindow(g_x, window);
}
BENCHMARK(bareXPutImage)->Args({640, 480})->Args({20, 20})->Unit(benchmark::kMicrosecond);

// From the X server's press (XTest) to the window procedure's WM_LBUTTONDOWN.
void pressToButtonDown(benchmark::State& state) {
    HWND hwnd = shownWindow();
    SetForegroundWindow(hwnd);
    XTestFakeMotionEvent(g_x, DefaultScreen(g_x), 100, 100, CurrentTime);
    XSync(g_x, False);
    for (auto _ : state) {
        g_pressed = false;
        XTestFakeButtonEvent(g_x, 1, True, CurrentTime);
        XFlush(g_x);
        while (!g_pressed) {
            testapi::waitOnDisplay(1000);
            testapi::pumpMessages();
        }
        state.PauseTiming();
        XTestFakeButtonEvent(g_x, 1, False, CurrentTime);
        XSync(g_x, False);
        for (int i = 0; i < 3; ++i) {
            testapi::waitOnDisplay(1);
            testapi::pumpMessages();
        }
        state.ResumeTiming();
    }
    (void)hwnd;
}
BENCHMARK(pressToButtonDown)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!g_display.start()) {
        std::fprintf(stderr, "no display for the desktop benchmarks: %s\n", g_display.failure().c_str());
        return 0;
    }
    setenv("DISPLAY", g_display.name().c_str(), 1);
    unsetenv("TESSIVAR_HEADLESS");
    g_x = XOpenDisplay(g_display.name().c_str());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    XCloseDisplay(g_x);
    return 0;
}
