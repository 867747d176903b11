// tessivar.xml as a downloaded skin may hold it, read by the host's reader
// revision into the main window's frame: the body and drawer shaped,
// painted and laid out, then dragged, resized, animated, maximised and
// restored where the input says, with stored drawer values out of range.
#include <stddef.h>
#include <stdint.h>

#include <fuzzer/FuzzedDataProvider.h>
#include <windows.h>

#include <memory>

#include "component_registry.h"
#include "frame/main_frame.h"
#include "fuzz_support.h"
#include "win32_services.h"

namespace {

frame::MainFrame* g_frame = nullptr;

LRESULT CALLBACK frameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (g_frame && g_frame->handle(message, wParam, lParam, result)) return result;
    return DefWindowProc(window, message, wParam, lParam);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Win32Services services;
    static ComponentRegistry registry(services);  // no components: the frame lays out only itself
    static const bool registered = [] {
        registry.forbidSave();
        WNDCLASS frameClass{};
        frameClass.style = CS_DBLCLKS;
        frameClass.lpfnWndProc = frameProcedure;
        frameClass.lpszClassName = "main frame fuzz";
        return RegisterClass(&frameClass) != 0;
    }();
    (void)registered;
    static const UINT kMessages[] = {WM_MOUSEMOVE,     WM_LBUTTONDOWN,  WM_LBUTTONUP,          WM_LBUTTONDBLCLK,
                                     WM_TIMER,         WM_NCHITTEST,    WM_MAXIMIZE_INTERFACE, WM_RESTORE_INTERFACE,
                                     WM_SETCURSOR,     WM_PAINT};
    FuzzedDataProvider input(data, size);
    const int width = input.ConsumeIntegralInRange<int>(0, 1200);
    const int height = input.ConsumeIntegralInRange<int>(0, 900);
    const int drawer = input.ConsumeIntegral<int>();
    const int separator = input.ConsumeIntegral<int>();
    const std::vector<fuzz::InputStep> steps = fuzz::consumeSteps(input, 16);
    fuzz::useDefaultSkinBitmaps();
    fuzz::writeScratchFile("tessivar.xml", input.ConsumeRemainingBytesAsString());

    skin::SkinDocument skin;
    skin.setSkinDirectory(fuzz::scratchDirectory() + "/");
    skin.setPath(fuzz::scratchDirectory() + "/tessivar.xml");
    if (skin.loadSkin() != 0) return 0;
    HWND window = CreateWindowEx(0, "main frame fuzz", "", WS_POPUP | WS_VISIBLE, 30, 30, width, height, nullptr,
                                 nullptr, nullptr, nullptr);
    {
        frame::MainFrame mainFrame(skin, registry, window, nullptr);
        const int drawerWidth = mainFrame.setDrawer(drawer, separator);
        SetWindowPos(window, nullptr, 0, 0, width + drawerWidth, height, SWP_NOMOVE | SWP_NOZORDER);
        mainFrame.create();
        g_frame = &mainFrame;
        mainFrame.relayout();
        for (const fuzz::InputStep& step : steps) {
            const UINT message = kMessages[step.kind % std::size(kMessages)];
            const WPARAM wParam = message == WM_TIMER ? 1001 + (step.kind & 1) : 0;
            if (message == WM_PAINT)
                UpdateWindow(window);
            else
                SendMessage(window, message, wParam, MAKELPARAM(step.x, step.y));
            // The drawer stays between its closed tab and its widest.
            const int kept = mainFrame.drawerWidth();
            if (kept < mainFrame.tabWidth() || (kept > 200 && kept != mainFrame.tabWidth())) __builtin_trap();
        }
        ReleaseCapture();
        fuzz::pumpMessages();
        g_frame = nullptr;
    }
    DestroyWindow(window);
    fuzz::pumpMessages();
    return 0;
}
