// The toolbar component's exports: type "ToolBar", one ToolbarWindow made at
// the first call that needs it and kept until the library is released.
#include <windows.h>

#include <cstdint>

#include "component_exports.h"
#include "component_global.h"
#include "toolbar_window.h"

namespace {

ComponentGlobal<toolbar::ToolbarWindow> g_toolbar;

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    g_toolbar.dllMain(instance, reason);
    return TRUE;
}

const char* getDllType(void) { return "ToolBar"; }
const char* getPrefName(void) { return "Toolbar"; }
const char* getBuildTime(void) { return "Jan 24 2001"; }

int32_t create(HWND hostWindow, HINSTANCE)
{
    g_toolbar.get().setHost(hostWindow, g_toolbar.module());
    return 1;
}

void setSkin(const char* directory) { g_toolbar.get().setSkinDirectory(directory); }

void setConstraints(int32_t, RECT* rect)
{
    if (rect)
        g_toolbar.get().moveTo(rect->left, rect->top, rect->right, rect->bottom);
}

INT_PTR initControl(int32_t, HWND)
{
    g_toolbar.get().initialize();
    return 1;
}

void unload(void) {}

}  // extern "C"

// These two keep C++ linkage, as the toolbar always had them: a host that
// looks exports up by their plain names does not find them.
int getNumPrefEntries() { return 2; }

void showPrefs(bool show, HWND parent, char* page) { g_toolbar.get().showPrefs(show, parent, page); }
