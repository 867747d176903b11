// The logo component's exports: type "logo", one LogoWindow made at the
// first call that needs it and kept until the library is released.
#include <windows.h>

#include <cstdint>

#include "component_exports.h"
#include "component_global.h"
#include "logo_window.h"

namespace {

ComponentGlobal<logo::LogoWindow> g_logo;

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    g_logo.dllMain(instance, reason);
    return TRUE;
}

const char* getDllType(void) { return "logo"; }
const char* getPrefName(void) { return "Animated Logo"; }
const char* getBuildTime(void) { return "Jan 24 2001"; }

int32_t create(HWND hostWindow, HINSTANCE)
{
    g_logo.get().setHost(hostWindow, g_logo.module());
    return 1;
}

void setSkin(const char* directory) { g_logo.get().setSkinDirectory(directory); }

void setConstraints(int32_t, RECT* rect)
{
    if (rect)
        g_logo.get().moveTo(rect->left, rect->top, rect->right, rect->bottom);
}

INT_PTR initControl(int32_t, HWND)
{
    g_logo.get().initialize();
    return 0;
}

void minimizeControl(int32_t paused) { g_logo.get().minimizeControl(paused != 0); }

// The page name is not looked at: the logo has one page.
int32_t showPrefs(int32_t show, HWND parent, const char*)
{
    g_logo.get().showPrefs(show != 0, parent);
    return 0;
}

void prefApply(void) { g_logo.get().prefApply(); }
void prefOk(void) { g_logo.get().prefOk(); }
void prefCancel(void) { g_logo.get().prefCancel(); }
void unload(void) {}

}  // extern "C"
