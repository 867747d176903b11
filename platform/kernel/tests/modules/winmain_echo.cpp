// Test program written with WinMain: prints what it was given.
#include <windows.h>

#include <cstdio>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int) {
    std::printf("self=%d previous=%d\ncmd=[%s]\nfull=[%s]\n", instance == GetModuleHandle(nullptr), previous != nullptr,
                commandLine, GetCommandLine());
    return 3;
}
