// The favorites component's exports: type "favorites", one record made at
// the first call that needs it and kept until the library is released.
#include <windows.h>

#include <cstdint>

#include "component_exports.h"
#include "component_global.h"
#include "favorites_component.h"

namespace {

ComponentGlobal<favorites::Favorites> g_favorites;

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    g_favorites.dllMain(instance, reason);
    return TRUE;
}

const char* getDllType(void) { return "favorites"; }
const char* getPrefName(void) { return "Favorites"; }
const char* getBuildTime(void) { return "Dec 22 2000"; }

void setConfig(const char* settingsDirectory) { g_favorites.get().setSettingsDirectory(settingsDirectory); }

INT_PTR initControl(int32_t, HWND)
{
    g_favorites.get().loadImages(g_favorites.module());
    return 0;
}

int32_t create(HWND, HINSTANCE) { return 1; }
void setConstraints(int32_t, RECT*) {}
void unload(void) {}

void setList(HWND list) { g_favorites.get().setList(list); }
void refreshList(void) { g_favorites.get().refresh(); }
int32_t onDblClick(const char* text) { return g_favorites.get().doubleClick(text); }

// The conversation component's list-results callback, and its counterpart:
// both take their arguments and do nothing.
void updateList(int32_t, int32_t, int32_t, int32_t) {}
void killList(int32_t) {}

}  // extern "C"
