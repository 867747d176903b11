// Benchmarks of the main window's frame with the default skin, headless: a
// full repaint of a 640 x 480 body with its open drawer, and one step of the
// drawer's animation (moving it, reshaping the window, repainting the
// drawer and laying it out).
#include <benchmark/benchmark.h>

#include <windows.h>

#include "component_registry.h"
#include "frame/main_frame.h"
#include "testapi/user.h"
#include "win32_services.h"

namespace {

// A 640 x 480 main window whose frame the default skin draws.
struct Frame {
    Win32Services services;
    ComponentRegistry registry{services};
    skin::SkinDocument skin;
    HWND window = nullptr;
    std::unique_ptr<frame::MainFrame> mainFrame;

    Frame() {
        testapi::resetUser();
        registry.forbidSave();
        const std::string directory = std::string(DEFAULT_SKIN_DIR);
        skin.setSkinDirectory(directory);
        skin.setPath(directory + "tessivar.xml");
        skin.loadSkin();
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = DefWindowProc;
        windowClass.lpszClassName = "Tessivar Benchmark Frame";
        RegisterClass(&windowClass);
        window = CreateWindowEx(0, windowClass.lpszClassName, "", WS_POPUP | WS_VISIBLE, 30, 30, 640 + 114, 480,
                                nullptr, nullptr, nullptr, nullptr);
        mainFrame = std::make_unique<frame::MainFrame>(skin, registry, window, nullptr);
        mainFrame->setDrawer(114, 100);
        mainFrame->create();
    }
    ~Frame() {
        mainFrame.reset();
        testapi::resetUser();
    }
};

void MainWindowRepaint640x480(benchmark::State& state) {
    Frame frame;
    HDC dc = GetDC(frame.window);
    for (auto _ : state) frame.mainFrame->paintMainWindow(dc);
    ReleaseDC(frame.window, dc);
}
BENCHMARK(MainWindowRepaint640x480)->Unit(benchmark::kMicrosecond);

void DrawerAnimationStep(benchmark::State& state) {
    Frame frame;
    frame::Drawer& drawer = frame.mainFrame->drawer();
    LRESULT result = 0;
    for (auto _ : state) {
        // Open and shut again and again; the tick that ends a run is counted too.
        if (!drawer.animating()) drawer.startAnimation(drawer.open());
        const UINT_PTR timer = drawer.closing() ? frame::Drawer::kClosingTimer : frame::Drawer::kOpeningTimer;
        frame.mainFrame->handle(WM_TIMER, timer, 0, result);
    }
}
BENCHMARK(DrawerAnimationStep)->Unit(benchmark::kMicrosecond);

}  // namespace
