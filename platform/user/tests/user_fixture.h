// Shared test fixture: a clean window manager on the virtual clock, and a
// window class whose procedure records every message it gets.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <vector>

#include "testapi/clock.h"
#include "testapi/user.h"
#include "windows.h"

namespace usertest {

struct Received {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

inline std::mutex g_mutex;
inline std::vector<Received> g_received;
inline Handler g_handler;

inline LRESULT CALLBACK recordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Handler handler;
    {
        std::lock_guard lock(g_mutex);
        g_received.push_back({hwnd, message, wParam, lParam});
        handler = g_handler;
    }
    if (handler)
        if (std::optional<LRESULT> answer = handler(hwnd, message, wParam, lParam)) return *answer;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// The messages a window got, in order, limited to those listed (all when empty).
inline std::vector<UINT> messagesOf(HWND hwnd, std::vector<UINT> only = {}) {
    std::lock_guard lock(g_mutex);
    std::vector<UINT> out;
    for (const Received& r : g_received)
        if ((!hwnd || r.hwnd == hwnd) &&
            (only.empty() || std::find(only.begin(), only.end(), r.message) != only.end()))
            out.push_back(r.message);
    return out;
}

inline std::vector<Received> received(UINT message) {
    std::lock_guard lock(g_mutex);
    std::vector<Received> out;
    for (const Received& r : g_received)
        if (r.message == message) out.push_back(r);
    return out;
}

inline void clearReceived() {
    std::lock_guard lock(g_mutex);
    g_received.clear();
}

// The result of work that a fault would hold back forever. Past a generous
// bound the run ends at once, since a thread stuck in the platform would keep
// the test program from ever finishing.
template <typename T>
T awaitOrAbort(std::future<T>& result, const char* what) {
    if (result.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        std::fprintf(stderr, "still waiting after 20 s: %s\n", what);
        std::abort();
    }
    return result.get();
}

class UserTest : public ::testing::Test {
public:
    static constexpr const char* kClass = "TestWindow";

protected:
    void SetUp() override {
        testapi::resetUser();
        testapi::useVirtualClock(1000);
        clearReceived();
        setHandler(nullptr);
        WNDCLASS wc{};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = recordingProc;
        wc.cbWndExtra = 4;
        wc.lpszClassName = kClass;
        ASSERT_NE(RegisterClass(&wc), 0);
    }

    void TearDown() override {
        testapi::resetUser();
        setHandler(nullptr);
        testapi::useRealClock();
    }

    static void setHandler(Handler handler) {
        std::lock_guard lock(g_mutex);
        g_handler = std::move(handler);
    }

    static HWND popup(int x, int y, int width, int height, DWORD style = WS_VISIBLE, DWORD exStyle = 0,
                      HWND owner = nullptr) {
        return CreateWindowEx(exStyle, kClass, "popup", WS_POPUP | style, x, y, width, height, owner, nullptr,
                              nullptr, nullptr);
    }

    static HWND child(HWND parent, int id, int x, int y, int width, int height, DWORD style = WS_VISIBLE) {
        return CreateWindowEx(0, kClass, "child", WS_CHILD | style, x, y, width, height, parent,
                              reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
    }
};

}  // namespace usertest
