// WinMain's steps, in their order.
#include "host_program.h"

#include <malloc.h>
#include <strings.h>

#include <sstream>

#include <windows.h>

#include "component_registry.h"
#include "host_settings.h"
#include "host_window.h"
#include "resource_ids.h"
#include "skin_chooser.h"
#include "uninstaller.h"

namespace {

// Every window and off-screen bitmap keeps its pixels in one large block.
// The allocator gives such blocks their own mappings, returned when freed,
// but raises that threshold to the size of each one freed (a window's first
// surface or a paint buffer is soon freed), and from then on every block of
// that size or less lands in the heap, whose pages stay resident after it
// goes.
// Pinning the threshold at its usual value keeps freed surfaces out of the
// resident set.
void keepLargeBlocksMapped() {
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

std::string programDirectory() {
    char path[MAX_PATH + 1] = {};
    GetModuleFileName(nullptr, path, sizeof path);
    std::string full = path;
    size_t cut = full.find_last_of('\\');
    return cut == std::string::npos ? std::string() : full.substr(0, cut + 1);
}

HostPaths pathsFor(const std::string& programDir) {
    HostPaths paths;
    paths.programDir = programDir;
    paths.helpFile = programDir + "tessivar.chm";
    paths.skinsRoot = programDir + "skins\\";
    std::string users = programDir + "users\\";
    paths.globalDir = users + "global\\";
    paths.settingsDir = users + "default\\";
    paths.settingsFile = paths.settingsDir + "tessivar.ini";
    return paths;
}

}  // namespace

bool hasUninstallSwitch(const std::string& commandLine) {
    std::istringstream tokens(commandLine);
    std::string token;
    while (tokens >> token) {
        const char* word = token.c_str();
        if (*word == '/' || *word == '-') ++word;
        if (strcasecmp(word, "uninstall") == 0) return true;
    }
    return false;
}

int runTessivar(const HostStart& start, HostServices& services) {
    keepLargeBlocksMapped();

    if (HWND other = FindWindow("tessivar", "Tessivar")) {
        bool openAnother = services.messageBox(
            nullptr,
            "Open a new copy of Tessivar?\n\n(You do not need to open two copies of Tessivar to connect \n"
            "to multiple servers in a chat medium.  Tessivar includes multiserver \nsupport for all mediums)",
            "There is another version of Tessivar already running.", HostServices::BoxButtons::YesNo);
        if (!openAnother) {
            SetForegroundWindow(other);
            return 0;
        }
    }

    // The registry lives until the process ends: its destruction saves
    // Component.ini and releases every library, after the window is gone.
    ComponentRegistry registry(services);
    const std::string programDir = start.programDir.empty() ? programDirectory() : start.programDir;
    if (hasUninstallSwitch(start.commandLine)) {
        registry.forbidSave();
        runUninstall(start.instance, programDir, services);
        return 0;
    }

    HostContext context;
    context.paths = pathsFor(programDir);
    CreateDirectory((context.paths.programDir + "users\\").c_str(), nullptr);
    CreateDirectory(context.paths.globalDir.c_str(), nullptr);
    CreateDirectory(context.paths.settingsDir.c_str(), nullptr);

    HostSettings settings(services, context.paths.settingsFile);
    std::string skinDir = settings.skin();
    if (skinDir == "-1" && !chooseSkin(nullptr, start.instance, context.paths.skinsRoot, skinDir)) {
        services.messageBox(nullptr, "No skins found, exiting.", "Please reinstall", HostServices::BoxButtons::Ok);
        return -1;
    }
    context.paths.skinDir = skinDir;
    settings.setSkin(skinDir);

    HostWindow window(services, registry, context);
    HostWindow::registerClass(start.instance);
    if (!window.create(start.instance, start.showCommand)) return 0;

    HACCEL accelerators = LoadAccelerators(start.instance, MAKEINTRESOURCE(IDR_ACCELERATORS));
    MSG message;
    while (GetMessage(&message, nullptr, 0, 0) > 0) {
        // A message the table translated is dispatched as well.
        if (!TranslateAccelerator(window.window(), accelerators, &message)) TranslateMessage(&message);
        DispatchMessage(&message);
    }
    return static_cast<int>(message.wParam);
}
