// Test library: logs its DllMain calls; refuses to attach when asked to.
#include <windows.h>

#include <cstdlib>

extern "C" void recordModuleEvent(const char* event);

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        recordModuleEvent("beta attach");
        return std::getenv("TESTMOD_BETA_REFUSE") ? FALSE : TRUE;
    }
    if (reason == DLL_PROCESS_DETACH) recordModuleEvent("beta detach");
    return TRUE;
}

extern "C" int betaValue() { return 7; }
