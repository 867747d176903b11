// The IRC engine stand-in (connect.dll, type "connect", version 1): bears
// every export the host and the DCC manager use, never vetoes a wizard
// page, and keeps what it was sent for tests to read.
#include <string>
#include <vector>

#include <windows.h>

#include "connect_test_hooks.h"
#include "route_connect.h"
#include "route_peerdeck.h"

namespace {

struct Engine {
    HWND hostWindow = nullptr;
    int32_t number = -1;
    DccInfoFn info = nullptr;
    bool started = false;
    std::vector<std::string> commands;
    std::vector<std::string> events;
};

Engine& engine() {
    static Engine state;
    return state;
}

}  // namespace

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT const char* getDllType() { return "connect"; }
EXPORT const char* getPrefName() { return "IRC Engine"; }
EXPORT const char* getBuildTime() { return __DATE__; }
EXPORT int32_t getVersion() { return 1; }
EXPORT int32_t create(HWND hostWindow, HINSTANCE) {
    engine().hostWindow = hostWindow;
    return 1;
}
EXPORT void setConstraints(int32_t, RECT*) {}
EXPORT INT_PTR initControl(int32_t, HWND) { return 0; }
EXPORT void setNumber(int32_t number) { engine().number = number; }
EXPORT void setDccPtr(DccInfoFn info) { engine().info = info; }
EXPORT void setWnd(HWND mainWindow) { engine().hostWindow = mainWindow; }
EXPORT void start() { engine().started = true; }
EXPORT void hideAll() {}
EXPORT void fmmTrap(int32_t) {}

EXPORT int32_t sendToEngine(int32_t number, const char* window, const char* line) {
    engine().commands.push_back(std::to_string(number) + "|" + (window ? window : "") + "|" + (line ? line : ""));
    return 0;
}

EXPORT int32_t addCompPtr(int32_t event, void* payload) {
    // The away event carries the state itself, not a record.
    std::string text = std::to_string(event);
    if (event == CONNECT_AWAY) text += ":" + std::to_string(reinterpret_cast<intptr_t>(payload));
    engine().events.push_back(text);
    return 0;
}

EXPORT const char* getMediumName() { return "IRC"; }
EXPORT const char* getMediumDescription() { return "Internet Relay Chat through the outside engine"; }
EXPORT void showConnectionDialog(int32_t, HWND) {}
EXPORT int32_t connectResult(int32_t) { return 0; }
EXPORT int32_t showConnectionWizard(int32_t, HWND) { return 0; }
EXPORT int32_t connectionWizardOk() { return 0; }
EXPORT int32_t connectionWizardCancel() { return 0; }

EXPORT int32_t engineTestCommandCount() { return static_cast<int32_t>(engine().commands.size()); }
EXPORT const char* engineTestCommand(int32_t index) {
    auto& commands = engine().commands;
    return index >= 0 && index < static_cast<int32_t>(commands.size()) ? commands[index].c_str() : nullptr;
}
EXPORT int32_t engineTestEventCount() { return static_cast<int32_t>(engine().events.size()); }
EXPORT const char* engineTestEvent(int32_t index) {
    auto& events = engine().events;
    return index >= 0 && index < static_cast<int32_t>(events.size()) ? events[index].c_str() : nullptr;
}

EXPORT int32_t engineTestDccProgress(int32_t dccId, int32_t bytesSent, int32_t bytesReceived) {
    DccProgressInfo progress{dccId, bytesSent, bytesReceived};
    return engine().info ? engine().info(DCC_INFO_PROGRESS, &progress) : -1;
}

EXPORT int32_t engineTestDccState(int32_t dccId, int32_t state) {
    DccStateInfo report{dccId, state};
    return engine().info ? engine().info(DCC_INFO_STATE, &report) : -1;
}
