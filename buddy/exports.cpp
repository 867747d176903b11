// The buddy list's exports: component type "BuddyList", one window object
// per process from setConfig until the library is released.
#include <windows.h>

#include <memory>
#include <type_traits>

#include "component_exports.h"
#include "dialogs/prefs_pages.h"
#include "window/buddy_window.h"

namespace {

// Set when the library is attached and handed to each window object, which needs it to load
// dialogs from this library.
HINSTANCE g_module = nullptr;
// Null until setConfig. The exports that use it test it first, so a call that comes too early does
// nothing or gives a fixed result.
std::unique_ptr<buddy::BuddyListWindow> g_window;

}  // namespace

extern "C" {

// Declared ahead because setConfig passes its address to the window as the list callback.
void statusUpdate(HWND listWindow, int32_t listId, int32_t event, INT_PTR value, INT_PTR extra);

// Releasing the library destroys the window object here, while the library's code is still mapped.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_module = instance;
    else if (reason == DLL_PROCESS_DETACH)
        g_window.reset();
    return TRUE;
}

const char* getDllType(void)
{
    return "BuddyList";
}

const char* getPrefName(void)
{
    return "Buddy List";
}

const char* getBuildTime(void)
{
    return "Jan 24 2001";
}

// The old object is destroyed before the new one is built; the assignment alone would build the
// new one first and have both alive for a while. Calls such as setSkin and create must come after
// this one, since their arguments are dropped while there is no object.
void setConfig(const char* settingsDir)
{
    g_window.reset();
    g_window = std::make_unique<buddy::BuddyListWindow>(g_module, settingsDir ? settingsDir : "");
    g_window->setListCallback(&statusUpdate);
}

void setSkin(const char* skinDir)
{
    if (g_window)
        g_window->setSkinDirectory(skinDir ? skinDir : "");
}

// Gives 1 whether or not there was a window object to take the host.
int32_t create(HWND hostWindow, HINSTANCE hostInstance)
{
    if (g_window)
        g_window->setHost(hostWindow, hostInstance);
    return 1;
}

void setConstraints(int32_t, RECT* rect)
{
    if (g_window && rect)
        g_window->moveTo(rect->left, rect->top, rect->right, rect->bottom);
}

// Both arguments are ignored: the host window comes from create and the place from setConstraints,
// so both go before this call.
INT_PTR initControl(int32_t, HWND)
{
    return g_window ? g_window->initialise() : 0;
}

// No single entries are offered; the settings are on the page that showPrefs brings up.
int32_t getNumPrefEntries(void)
{
    return 0;
}

PrefEntry* getPrefEntries(void)
{
    return nullptr;
}

int32_t showPrefs(int32_t show, HWND prefsDialog, const char*)
{
    return g_window ? g_window->pages().show(show != 0, prefsDialog) : 0;
}

// Acts only when a is 2 and can only show the page; hiding goes through hidePrefs or showPrefs
// with 0.
void showPrefs2(HWND prefsDialog, const char*, int32_t a, int32_t)
{
    if (g_window && a == 2)
        g_window->pages().show(true, prefsDialog);
}

void hidePrefs(void)
{
    if (g_window)
        g_window->pages().hide();
}

void prefApply(void)
{
    if (g_window)
        g_window->pages().apply();
}

void prefOk(void)
{
    if (g_window)
        g_window->pages().ok();
}

void prefCancel(void)
{
    if (g_window)
        g_window->pages().cancel();
}

// Without a window object the event number itself is handed back as the result.
int32_t addCompPtr(int32_t event, void* record)
{
    return g_window ? g_window->addCompPtr(event, record) : event;
}

// The list calls this plain function, which passes the event on to the one window object; the
// list's handle and id are not needed for that.
void statusUpdate(HWND, int32_t, int32_t event, INT_PTR value, INT_PTR extra)
{
    if (g_window)
        g_window->listEvent(event, value, extra);
}

// Any nonzero value counts as true. The result is 1 when there is no window object.
int32_t setVariableBool(const char* name, int32_t value)
{
    return g_window ? g_window->setVariableBool(name, value != 0) : 1;
}

// The count is returned as given, even when no object was there to take the modules.
int32_t setComponents(int32_t count, HMODULE* modules)
{
    if (g_window)
        g_window->setMediumModules(count, modules);
    return count;
}

// The host's list factory is kept; the list is made by a routed event instead.
INT_PTR setGetList(MakeListFn makeList)
{
    return reinterpret_cast<INT_PTR>(makeList);
}

// Gives 1 only if the window object exists and itself reports true; makeTopWindow does the same.
int32_t toggleVisible(void)
{
    return g_window && g_window->toggleVisible() ? 1 : 0;
}

int32_t makeTopWindow(void)
{
    return g_window && g_window->makeTop() ? 1 : 0;
}

void hideAll(void)
{
    if (g_window)
        g_window->hideAll();
}

// Frees nothing: the window object stays until the next setConfig or until the library is
// detached.
void unload(void)
{
}

}  // extern "C"

// A caller casts what GetProcAddress returns to these types, and nothing checks that cast.
// Comparing each listed export with its type here turns a changed signature into a build error
// instead of a bad call at run time.
static_assert(std::is_same_v<decltype(&getDllType), GetDllTypeFn>);
static_assert(std::is_same_v<decltype(&setConfig), SetConfigFn>);
static_assert(std::is_same_v<decltype(&setSkin), SetSkinFn>);
static_assert(std::is_same_v<decltype(&create), CreateFn>);
static_assert(std::is_same_v<decltype(&setConstraints), SetConstraintsFn>);
static_assert(std::is_same_v<decltype(&initControl), InitControlFn>);
static_assert(std::is_same_v<decltype(&getNumPrefEntries), GetNumPrefEntriesFn>);
static_assert(std::is_same_v<decltype(&getPrefEntries), GetPrefEntriesFn>);
static_assert(std::is_same_v<decltype(&showPrefs), ShowPrefsFn>);
static_assert(std::is_same_v<decltype(&showPrefs2), ShowPrefs2Fn>);
static_assert(std::is_same_v<decltype(&prefApply), PrefApplyFn>);
static_assert(std::is_same_v<decltype(&prefOk), PrefOkFn>);
static_assert(std::is_same_v<decltype(&prefCancel), PrefCancelFn>);
static_assert(std::is_same_v<decltype(&addCompPtr), AddCompPtrFn>);
static_assert(std::is_same_v<decltype(&statusUpdate), ListEventCallback>);
static_assert(std::is_same_v<decltype(&setVariableBool), SetVariableBoolFn>);
static_assert(std::is_same_v<decltype(&setComponents), SetComponentsFn>);
static_assert(std::is_same_v<decltype(&setGetList), SetGetListFn>);
static_assert(std::is_same_v<decltype(&toggleVisible), ToggleVisibleFn>);
static_assert(std::is_same_v<decltype(&hideAll), HideAllFn>);
static_assert(std::is_same_v<decltype(&unload), UnloadFn>);
