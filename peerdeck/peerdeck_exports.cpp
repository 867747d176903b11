// peerdeck.dll, the DCC manager (type "Peerdeck"): one static object from
// load to release, holding the window, the records and the engine's link.
#include <windows.h>

#include <strings.h>

#include <cstring>

#include "component_exports.h"
#include "engine/dcc_controller.h"
#include "window/dcc_manager_window.h"

namespace {

// Holds the whole component in one heap object and passes the host's calls on to its window,
// controller, dialogs, nick store and engine link. Process attach builds the object through
// deck(), and process detach deletes it. Directory strings may be null and count as empty.
// initControl initialises the window before it hands that window to the dialogs as their owner.
struct Peerdeck {
    peerdeck::EngineLink engine;
    peerdeck::NickStore nicks;
    peerdeck::OfferDialogs dialogs;
    peerdeck::DccManagerWindow window{engine};
    // Declared last because it is built from the members above: they are constructed in
    // declaration order and destroyed in reverse, so the controller goes before what it was given.
    peerdeck::DccController controller{window.list(), engine, nicks, dialogs};
};

HINSTANCE g_module = nullptr;
Peerdeck* g_peerdeck = nullptr;

Peerdeck& deck()
{
    if (!g_peerdeck)
        g_peerdeck = new Peerdeck;
    return *g_peerdeck;
}

// Counts the terminating zero: a directory of 6 characters gives 7, and null gives 1.
int32_t keptLength(const char* directory)
{
    return static_cast<int32_t>((directory ? std::strlen(directory) : 0) + 1);
}

}  // namespace

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        g_module = instance;
        // The first call of deck(), so the object is constructed here, during attach.
        deck().window.setModule(instance);
        deck().dialogs.setModule(instance);
    } else if (reason == DLL_PROCESS_DETACH) {
        delete g_peerdeck;
        // Cleared so that deck() can't hand out the deleted object.
        g_peerdeck = nullptr;
    }
    return TRUE;
}

EXPORT const char* getDllType(void) { return "Peerdeck"; }
EXPORT const char* getPrefName(void) { return "DCC Control"; }
EXPORT const char* getBuildTime(void) { return "Jan 24 2001"; }

EXPORT int32_t setConfig(const char* userDirectory)
{
    deck().window.setUserDirectory(userDirectory ? userDirectory : "");
    // The name is appended without a separator, so the directory must end in a backslash; null
    // leaves the bare file name.
    deck().nicks.setIniPath(std::string(userDirectory ? userDirectory : "") + "peerdeck.ini");
    return keptLength(userDirectory);
}

EXPORT int32_t setSkin(const char* skinDirectory)
{
    deck().window.setSkinDirectory(skinDirectory ? skinDirectory : "");
    return keptLength(skinDirectory);
}

EXPORT int32_t create(HWND hostWindow, HINSTANCE)
{
    deck().window.setHostWindow(hostWindow);
    return 1;
}

EXPORT void setConstraints(int32_t, RECT* rect)
{
    // The window gets the right and bottom edges, not a width and height.
    if (rect)
        deck().window.moveTo(rect->left, rect->top, rect->right, rect->bottom);
}

EXPORT INT_PTR initControl(int32_t, HWND)
{
    Peerdeck& component = deck();
    component.window.initialise();
    component.dialogs.setOwner(component.window.window());
    return 0;
}

EXPORT int32_t setVariableBool(const char* name, int32_t value)
{
    // The name is matched without regard to case; other names change nothing and return 0 as well.
    if (name && strcasecmp(name, "always_on_top") == 0)
        deck().window.setAlwaysOnTop(value != 0);
    return 0;
}

EXPORT int32_t toggleVisible(void)
{
    deck().window.toggleVisible();
    return 0;
}

EXPORT void hideAll(void)
{
    deck().window.hideAll();
}

EXPORT int32_t addCompPtr(int32_t event, void* record)
{
    // The cast is unchecked: the record must be a DccEvent for whichever event number comes with
    // it.
    return deck().controller.handleEvent(event, static_cast<DccEvent*>(record));
}

EXPORT int32_t info(int32_t kind, void* record)
{
    return deck().controller.handleInfo(kind, record);
}

EXPORT void setSendToEngine(SendToEngineFn sendToEngine)
{
    deck().engine.setSendToEngine(sendToEngine);
}

// Exported only under type-decorated (C++) names, which the host never looks
// up; unload is the same empty function under its plain name.
int32_t getNumPrefEntries() { return 0; }
void showPrefs() {}
EXPORT void unload(void) { showPrefs(); }
