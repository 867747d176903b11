// A second process for the FindWindow tests: it announces a minimised
// "tessivar" window and reports on standard output when another process
// brings it forward.
#include <unistd.h>

#include <cstdio>

#include "windows.h"

namespace {

bool g_ready = false;

LRESULT CALLBACK helperProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE && g_ready) {
        std::printf("activated %s\n", IsIconic(hwnd) ? "iconic" : "restored");
        std::fflush(stdout);
        PostQuitMessage(0);
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

int main() {
    alarm(30);  // never outlive a test that went wrong
    WNDCLASS wc{};
    wc.lpfnWndProc = helperProc;
    wc.lpszClassName = "tessivar";
    RegisterClass(&wc);
    HWND hwnd = CreateWindowEx(0, "tessivar", "Tessivar", WS_POPUP | WS_VISIBLE, 30, 30, 640, 480, nullptr, nullptr,
                               nullptr, nullptr);
    ShowWindow(hwnd, SW_MINIMIZE);
    g_ready = true;
    std::printf("ready\n");
    std::fflush(stdout);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
    DestroyWindow(hwnd);
    return 0;
}
