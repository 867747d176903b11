// Records reach the host window as WM_ROUTE_EVENT; dialogs land centred over
// it, or over the screen when it is minimised or absent.
#include <gtest/gtest.h>

#include <string>

#include "dialog_placement.h"
#include "route_send.h"
#include "testapi/user.h"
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
