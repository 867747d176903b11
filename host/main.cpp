// The host program's WinMain.
#include <windows.h>

#include "host_program.h"
#include "win32_services.h"

// Packs WinMain's arguments into a HostStart, turning a null command line into an empty string,
// and returns runTessivar's result as the exit code.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int showCommand) {
    Win32Services services;
    HostStart start;
    start.instance = instance;
    start.commandLine = commandLine ? commandLine : "";
    start.showCommand = showCommand;
    return runTessivar(start, services);
}
