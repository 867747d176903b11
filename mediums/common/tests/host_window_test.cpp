// Records reach the host window as WM_ROUTE_EVENT, those of another thread
// handed over to the window's thread a run at a time; dialogs land centred
// over it, or over the screen when it is minimised or absent.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "dialog_placement.h"
#include "route_queue.h"
#include "route_send.h"
#include "testapi/user.h"
#include "winbase.h"
#include "winuser.h"

using namespace medium;

namespace {

struct Received {
    std::string target;
    int32_t event = 0;
    std::string text;
};
Received g_received;

LRESULT CALLBACK hostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_ROUTE_EVENT) return DefWindowProc(hwnd, message, wParam, lParam);
    auto* header = reinterpret_cast<RouteHeader*>(wParam);
    g_received.target = header->target;
    g_received.event = header->event;
    if (header->event == TALK_TEXT_LINE) g_received.text = reinterpret_cast<TextLineRecord*>(lParam)->text;
    return 42;
}

class HostWindow : public ::testing::Test {
protected:
    void SetUp() override {
        testapi::resetUser();
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = hostProc;
        windowClass.lpszClassName = "MediumTestHost";
        ASSERT_NE(RegisterClass(&windowClass), 0);
        m_host = CreateWindowEx(0, "MediumTestHost", "host", WS_POPUP | WS_VISIBLE, 100, 50, 641, 481, nullptr,
                                nullptr, nullptr, nullptr);
        ASSERT_NE(m_host, nullptr);
    }
    void TearDown() override { testapi::resetUser(); }

    HWND dialog() {
        return CreateWindowEx(0, "MediumTestHost", "dialog", WS_POPUP, 0, 0, 201, 101, m_host, nullptr, nullptr,
                              nullptr);
    }
    static POINT placeOf(HWND window) {
        RECT rect{};
        GetWindowRect(window, &rect);
        return POINT{rect.left, rect.top};
    }

    HWND m_host = nullptr;
};

}  // namespace

TEST_F(HostWindow, RoutedRecordsArriveAsRouteEvents) {
    HostWindowSink sink(m_host);
    MediumRoutes routes(&sink);
    routes.printToConsole(1, MEDIUM_AIM, "hello %s", "there");
    EXPECT_EQ(g_received.target, "talk");
    EXPECT_EQ(g_received.event, TALK_TEXT_LINE);
    EXPECT_EQ(g_received.text, "hello there");
    EXPECT_EQ(routes.openConversation(1, "Pal", MEDIUM_AIM, true, true), 42);
}

namespace {

// What the GUI thread saw, in order: routed texts, "posted" when the message
// it posted itself at the first one came, and "box" for a self event, whose
// handler answers at once and then waits (serving sends) for "after box".
std::vector<std::string> g_seen;
constexpr UINT kPostedMarker = WM_USER + 7;

bool seen(const std::string& what) {
    for (const std::string& entry : g_seen)
        if (entry == what) return true;
    return false;
}

// Serves the thread's messages until the condition holds, for at most ten
// seconds.
void pumpUntil(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition() && std::chrono::steady_clock::now() < deadline) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG queued;
        while (PeekMessage(&queued, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&queued);
    }
}

LRESULT CALLBACK orderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kPostedMarker) {
        g_seen.push_back("posted");
        return 0;
    }
    if (message != WM_ROUTE_EVENT) return DefWindowProc(hwnd, message, wParam, lParam);
    auto* header = reinterpret_cast<RouteHeader*>(wParam);
    if (header->event != CONNECT_SELF_EVENT) {
        if (g_seen.empty()) PostMessage(hwnd, kPostedMarker, 0, 0);
        g_seen.push_back(reinterpret_cast<TextLineRecord*>(lParam)->text);
        return 0;
    }
    g_seen.push_back("box");
    ReplyMessage(0);
    pumpUntil([] { return seen("after box"); });
    g_seen.push_back("box closed");
    return 0;
}

RouteQueue::Send line(const char* text) {
    return [text](MediumRoutes& routes) { routes.sendTextLine(1, MEDIUM_AIM, nullptr, text); };
}

}  // namespace

TEST_F(HostWindow, AnotherThreadsSendsArriveARunAtATimeAndASelfEventByItself) {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = orderProc;
    windowClass.lpszClassName = "MediumTestOrder";
    ASSERT_NE(RegisterClass(&windowClass), 0);
    HWND host = CreateWindowEx(0, "MediumTestOrder", "host", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
    g_seen.clear();
    HostWindowSink sink(host, GetModuleHandle(nullptr));
    RouteQueue queue(&sink);
    for (const char* text : {"one", "two", "three"}) queue.queue(line(text));
    queue.queueAlone([](MediumRoutes& routes) { routes.sendSelfEvent(1, 1, 18, "message", 0, "caption"); });
    queue.queue(line("after box"));
    std::atomic<bool> done{false};
    std::thread network([&] {
        queue.deliver();
        done = true;
    });
    pumpUntil([&] { return done.load(); });
    network.join();
    // The three lines came in one hand-over: the GUI thread served nothing
    // else between them. The line after the box came while the box was open.
    ASSERT_GE(g_seen.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(g_seen.begin(), g_seen.begin() + 3),
              (std::vector<std::string>{"one", "two", "three"}));
    auto at = [&](const std::string& what) { return std::find(g_seen.begin(), g_seen.end(), what) - g_seen.begin(); };
    EXPECT_LT(at("after box"), at("box closed"));
    EXPECT_LT(at("box"), at("after box"));
    EXPECT_TRUE(seen("posted"));
    DestroyWindow(host);
}

TEST_F(HostWindow, DialogsAreCentredOverTheOwnerOrTheScreen) {
    testapi::setScreenSize(1024, 768);
    HWND window = dialog();
    POINT over = centerOverOwner(m_host, window);
    EXPECT_EQ(over.x, 320);
    EXPECT_EQ(over.y, 240);
    EXPECT_EQ(placeOf(window).x, 320);
    EXPECT_EQ(placeOf(window).y, 240);
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.right - rect.left, 201);  // the size stays

    ShowWindow(m_host, SW_MINIMIZE);
    POINT onScreen = centerOverOwner(m_host, window);
    EXPECT_EQ(onScreen.x, 512 - 100);
    EXPECT_EQ(onScreen.y, 384 - 50);
    EXPECT_EQ(centerOverOwner(nullptr, window).x, 412);
}
