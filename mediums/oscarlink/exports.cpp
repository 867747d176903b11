// The oscarlink component's exports: type "connect", version 2. One medium
// per process (OscarComponent), from start to unload; the host calls every
// export on its GUI thread.
#include <windows.h>

#include "component_exports.h"
#include "oscar_component.h"

namespace {

using oscar::OscarComponent;

// From the library's load (which gives the module handle) to its release.
OscarComponent* g_component = nullptr;

// Does not check the pointer, which is set only between process attach and detach. Exports that
// return constants do not come through here and need no component.
OscarComponent& component() { return *g_component; }

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    // DllMain is also called for thread attach and detach; those match neither test and leave the
    // component alone.
    if (reason == DLL_PROCESS_ATTACH && !g_component) g_component = new OscarComponent(module);
    if (reason == DLL_PROCESS_DETACH && g_component) {
        // Runs while the component is still whole; the destructor follows at once.
        g_component->released();
        delete g_component;
        g_component = nullptr;
    }
    // Returning FALSE on process attach would make the library's load fail.
    return TRUE;
}

const char* getDllType(void) { return "connect"; }
int32_t getVersion(void) { return 2; }
const char* getBuildTime(void) { return "Jan 26 2001"; }
const char* getMediumName(void) { return "AIM/ICQ"; }
const char* getMediumDescription(void) { return "AOL Instant Messenger and ICQ"; }
const char* getPrefName(void) { return "AIM/ICQ"; }
// A fixed count for the array getPrefEntries returns, so the two must change together.
int32_t getNumPrefEntries(void) { return 6; }
PrefEntry* getPrefEntries(void) { return component().getPrefEntries(); }

void setConfig(const char* settingsDir) { component().setConfig(settingsDir); }
// This call and the two below it are accepted and dropped; initControl likewise creates nothing
// and answers 0.
void setSkin(const char*) {}
void setGlobal(const char*) {}
void setConstraints(int32_t, RECT*) {}
INT_PTR initControl(int32_t, HWND) { return 0; }

// The instance argument is unused, because the component already received its module handle in
// DllMain. The answer is 1 whatever create does.
int32_t create(HWND hostWindow, HINSTANCE) {
    component().create(hostWindow);
    return 1;
}

void setNumber(int32_t componentNumber) { component().setNumber(componentNumber); }
void start(void) { component().start(); }
void hideAll(void) { component().hideAll(); }
void unload(void) { component().unload(); }

// The component's own result goes back to the host, unlike exports such as showPrefs and
// prefApply, which answer a fixed 0.
int32_t addCompPtr(int32_t event, void* payload) { return component().addCompPtr(event, payload); }

// The first argument is ignored; only the parent window and the page name reach the component.
int32_t showPrefs(int32_t, HWND parent, const char* page) {
    component().showPrefs(parent, page);
    return 0;
}
void prefOk(void) { component().prefOk(); }
int32_t prefApply(void) {
    component().prefApply();
    return 0;
}
void prefCancel(void) { component().prefCancel(); }

int32_t showConnectionDialog(int32_t show, HWND parent) { return component().showConnectionDialog(show, parent); }
int32_t connectResult(int32_t ok) { return component().connectResult(ok); }
int32_t showConnectionWizard(int32_t show, HWND parent) { return component().showConnectionWizard(show, parent); }
int32_t connectionWizardOk(void) { return component().connectionWizardOk(); }
int32_t connectionWizardCancel(void) { return component().connectionWizardCancel(); }

int32_t buddyWizardShow(int32_t mode, HWND dialog, const char* group, const char* buddy, int32_t import,
                        int32_t keepGroups, const char* path) {
    return component().buddyWizardShow(mode, dialog, group, buddy, import, keepGroups, path);
}
// OK and Cancel both end in buddyWizardEnd, so the component cannot tell from that call which
// button was pressed.
int32_t buddyWizardOk(void) {
    component().buddyWizardEnd();
    return 0;
}
void buddyWizardCancel(void) { component().buddyWizardEnd(); }

}  // extern "C"
