// Test library: logs its DllMain calls and its unmapping into the test program.
#include <windows.h>

extern "C" void recordModuleEvent(const char* event);

namespace {
HINSTANCE attachedAs;
struct UnmapProbe {
    ~UnmapProbe() { recordModuleEvent("alpha unmapped"); }
} probe;
}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        attachedAs = instance;
        recordModuleEvent("alpha attach");
    } else if (reason == DLL_PROCESS_DETACH) {
        recordModuleEvent("alpha detach");
    }
    return TRUE;
}

extern "C" HINSTANCE alphaInstance() { return attachedAs; }

namespace {
LRESULT CALLBACK alphaWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(window, message, wParam, lParam);
}
}  // namespace

// A window class of this library's own, whose procedure lives in its code.
extern "C" ATOM registerAlphaClass() {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = &alphaWindowProc;
    windowClass.hInstance = attachedAs;
    windowClass.lpszClassName = "AlphaWindow";
    return RegisterClass(&windowClass);
}
