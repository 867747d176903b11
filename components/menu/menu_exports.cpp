// The menu component's exports: type "menu", one MenuBar made at the first
// call that needs it and kept until the library is released.
#include <windows.h>

#include <cstdint>

#include "component_exports.h"
#include "component_global.h"
#include "menu_bar.h"
#include "route_menu.h"

namespace {

ComponentGlobal<menu::MenuBar> g_bar;

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    g_bar.dllMain(instance, reason);
    return TRUE;
}

const char* getDllType(void) { return "menu"; }
const char* getPrefName(void) { return "Menu"; }
const char* getBuildTime(void) { return "Jan 24 2001"; }

int32_t create(HWND hostWindow, HINSTANCE)
{
    g_bar.get().setHost(hostWindow, g_bar.module());
    return 1;
}

void setSkin(const char* directory) { g_bar.get().setSkinDirectory(directory); }

void setConstraints(int32_t, RECT* rect)
{
    if (rect)
        g_bar.get().moveTo(rect->left, rect->top, rect->right, rect->bottom);
}

INT_PTR initControl(int32_t, HWND)
{
    g_bar.get().initialize();
    return 0;
}

int32_t addCompPtr(int32_t event, void* payload)
{
    if (event != MENU_OPEN_BY_KEY)
        return 0;
    return g_bar.get().openByKey(static_cast<int>(reinterpret_cast<INT_PTR>(payload))) ? 1 : 0;
}

void unload(void) {}

}  // extern "C"
