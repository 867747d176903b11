// The real host with the built window components and the default skin, and
// helpers that drive its main window as a person would: the test's code runs
// on the window's own thread, so injected input is served before it goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "program_fixture.h"
#include "testapi/gdi.h"

namespace main_window {

using namespace program_fixture;

struct MainWindowProgram : ProgramDir {
    MainWindowProgram() : ProgramDir(kRecordingCore) {
        addBuiltComponents(kWindowComponents);
        useDefaultSkin();
        listEngine();
        chooseSkin();
    }
    void setting(const char* section, const char* key, const std::string& value) {
        WritePrivateProfileString(section, key, value.c_str(), tessivarIni().c_str());
    }
    // The skin's own file, as the build drew it.
    std::string skinFile(const std::string& name) const { return (root / "skins" / "Default" / name).string(); }
};

// Runs the body on the main window's thread, once what is queued there
// (the first paint of the newly shown window) has been served.
inline void onWindowThread(HWND main, const std::function<void()>& body) {
    ASSERT_TRUE(testapi::runOnWindowThread(main, [&] {
        testapi::pumpMessages();
        body();
    }));
}

// Waits, a bounded time, until the condition holds (for input injected from
// beside the window's message loop, which the loop serves in its own time).
inline bool waitUntil(const std::function<bool()>& condition) {
    for (int i = 0; i < 5000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}

// The virtual clock moved on, and what fell due served.
inline void advance(uint64_t ms) {
    testapi::advanceClock(ms);
    testapi::pumpMessages();
}

inline RECT windowRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

// A point of the main window (client coordinates) on the screen.
inline POINT onScreen(HWND main, int x, int y) {
    POINT point{x, y};
    ClientToScreen(main, &point);
    return point;
}

inline void moveTo(HWND main, int x, int y) {
    const POINT point = onScreen(main, x, y);
    testapi::mouseMove(point.x, point.y);
}

// A press and release that no earlier click turns into a double click.
inline void clickAt(HWND main, int x, int y, testapi::MouseButton button = testapi::MouseButton::Left) {
    advance(1000);
    const POINT point = onScreen(main, x, y);
    testapi::click(point.x, point.y, button);
}

inline void dragFrom(HWND main, int x, int y) {
    advance(1000);
    moveTo(main, x, y);
    testapi::mouseDown();
}

// A pixel of the screen at a point of the main window.
inline COLORREF pixelAt(HWND main, int x, int y) {
    const POINT point = onScreen(main, x, y);
    return testapi::screenPixel(point.x, point.y);
}

// The main window's children of one class, front to back.
inline std::vector<testapi::WindowInfo> childrenOfClass(HWND main, const std::string& className) {
    std::vector<testapi::WindowInfo> found;
    for (const testapi::WindowInfo& child : testapi::windowInfo(main).children)
        if (child.className == className) found.push_back(child);
    return found;
}

inline testapi::WindowInfo childOfClass(HWND main, const std::string& className) {
    std::vector<testapi::WindowInfo> found = childrenOfClass(main, className);
    return found.empty() ? testapi::WindowInfo{} : found.front();
}

// The drawer's lists: the channel list stands below the favorites list.
inline testapi::WindowInfo drawerList(HWND main, bool channels) {
    std::vector<testapi::WindowInfo> lists = childrenOfClass(main, "Tessivar - List");
    if (lists.size() < 2) return {};
    const bool firstLower = lists[0].rect.top > lists[1].rect.top;
    return lists[channels == firstLower ? 0 : 1];
}

// A skin bitmap's pixels, for comparing what the window shows with its
// piece. They are read once: tests compare thousands of them, and each
// read of a DIB section's pixel compares its whole bits with their copy.
class SkinImage {
public:
    explicit SkinImage(const std::string& path) {
        auto bitmap = static_cast<HBITMAP>(
            LoadImage(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
        if (!bitmap) return;
        BITMAP info{};
        GetObject(bitmap, sizeof info, &info);
        BITMAPINFO format{};
        format.bmiHeader = {sizeof(BITMAPINFOHEADER), info.bmWidth, -info.bmHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        std::vector<uint32_t> bgra(static_cast<size_t>(info.bmWidth) * static_cast<size_t>(info.bmHeight));
        HDC screen = GetDC(nullptr);
        const int rows = GetDIBits(screen, bitmap, 0, static_cast<UINT>(info.bmHeight), bgra.data(), &format, DIB_RGB_COLORS);
        ReleaseDC(nullptr, screen);
        DeleteObject(bitmap);
        if (rows != info.bmHeight) return;
        m_size = {info.bmWidth, info.bmHeight};
        for (uint32_t p : bgra) m_pixels.push_back(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
    }
    COLORREF pixel(int x, int y) const {
        if (x < 0 || y < 0 || x >= m_size.cx || y >= m_size.cy) return CLR_INVALID;
        return m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_size.cx) + static_cast<size_t>(x)];
    }
    SIZE size() const { return m_size; }
    explicit operator bool() const { return !m_pixels.empty(); }

private:
    SIZE m_size{};
    std::vector<COLORREF> m_pixels;  // row by row from the top
};

}  // namespace main_window
