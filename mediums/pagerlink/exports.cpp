// The pagerlink component's exports: type "connect", version 2. One medium
// per process (medium::MediumComponent), from start to unload; the host
// calls every export on its GUI thread.
#include <windows.h>

#include <string>

#include "component_exports.h"
#include "connect_events.h"
#include "core.h"
#include "dialogs.h"
#include "medium_component.h"
#include "menu_resources.h"
#include "network_thread.h"
#include "pages/connection_pages.h"
#include "pages/preference_pages.h"
#include "pagerlink_resource_ids.h"
#include "route_connect.h"

namespace {

using namespace yahoo;

// What the medium makes at start and frees at unload (medium_component.h).
// Destroyed last to first: the thread stops before the windows go, and
// they before the core.
struct PagerParts {
    explicit PagerParts(const medium::ComponentPlace& place)
        : sink(place.hostWindow, place.module),
          core(settings, &sink, place.number),
          pageContext{core, place.module, place.hostWindow},
          dialogs(core, place.module, place.hostWindow),
          preferences(pageContext),
          connectionPage(pageContext),
          wizardPage(pageContext),
          buddyWizardPage(pageContext, wizardPage),
          thread(core, runNetworkThread) {}

    // The menus are loaded before the thread starts, so that a session
    // created at once already has its console menu.
    void begin() {
        PagerMenus& menus = core.menus();
        menus.console = loadedMenus.popup(pageContext.module, IDM_CONSOLE);
        menus.buddyRow = loadedMenus.popup(pageContext.module, IDM_BUDDY_ROW);
        menus.buddyRowAlert = loadedMenus.popup(pageContext.module, IDM_BUDDY_ROW_ALERT);
    }

    // The sessions still up sent their logoff; the pages and dialogs are
    // destroyed, then the menus.
    void end() {
        dialogs.destroyAll();
        PagerCore::Guard guard(core);
        loadedMenus.destroy();
        core.menus() = PagerMenus{};
    }

    void onEvent(int32_t event, void* payload);
    void showSelfEvent(const SelfEventRecord& record);

    PagerSettings settings;
    medium::HostWindowSink sink;
    PagerCore core;
    PageContext pageContext;
    PagerDialogs dialogs;
    PreferencePages preferences;
    ConnectionPage connectionPage;
    WizardPage wizardPage;
    BuddyWizardPage buddyWizardPage;
    NetworkThread thread;
    medium::MenuResources loadedMenus;
};

void PagerParts::onEvent(int32_t event, void* payload) {
    if (event == CONNECT_AWAY) {
        onAway(core, reinterpret_cast<intptr_t>(payload));
        return;
    }
    if (!payload) return;
    switch (event) {
    case CONNECT_ENTRY_ANNOUNCED: onEntryAnnounced(core, *static_cast<BuddyEntryRecord*>(payload)); break;
    case CONNECT_ENTRY_REMOVED: onEntryRemoved(core, *static_cast<BuddyEntryRecord*>(payload)); break;
    case CONNECT_CONSOLE_CLOSED: onConsoleClosed(core, *static_cast<MessageRecord*>(payload)); break;
    case CONNECT_TYPED_MESSAGE: onTypedMessage(core, *static_cast<MessageRecord*>(payload)); break;
    case CONNECT_CONVERSATION_CLOSED: onConversationClosed(core, *static_cast<MessageRecord*>(payload)); break;
    case CONNECT_SELF_EVENT: showSelfEvent(*static_cast<SelfEventRecord*>(payload)); break;
    case CONNECT_MEDIUM_COMMAND: onMediumCommand(core, dialogs, *static_cast<MediumCommandRecord*>(payload)); break;
    case CONNECT_LIST_BUTTON: onListButton(core, dialogs, *static_cast<ListButtonRecord*>(payload)); break;
    default: break;
    }
}

void PagerParts::showSelfEvent(const SelfEventRecord& record) {
    // A box no session asks for has no owner.
    if (medium::showSelfMessageBox(record.cid == -1 ? nullptr : pageContext.hostWindow, record)) return;
    if (record.action != SELF_BUDDY_ALERT || !record.text) return;
    // The record lives on the sender's stack, which the reply releases.
    std::string id = record.text;
    int32_t cid = record.cid, kind = record.value;
    ReplyMessage(0);
    {
        PagerCore::Guard guard(core);
        if (!core.findSessionById(guard, cid)) return;
    }
    dialogs.showBuddyAlert(id, kind);
}

using PagerComponent = medium::MediumComponent<PagerParts>;

// From the library's load (which gives the module handle) to its release.
PagerComponent* g_component = nullptr;

PagerComponent& component() { return *g_component; }
PagerParts* parts() { return g_component->parts(); }

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH && !g_component) g_component = new PagerComponent(module);
    if (reason == DLL_PROCESS_DETACH && g_component) {
        g_component->released();
        delete g_component;
        g_component = nullptr;
    }
    return TRUE;
}

const char* getDllType(void) { return "connect"; }
int32_t getVersion(void) { return 2; }
const char* getBuildTime(void) { return "Jan 26 2001"; }
const char* getMediumName(void) { return "Y!"; }
const char* getMediumDescription(void) { return "Yahoo! Messenger"; }
const char* getPrefName(void) { return "Yahoo! Messenger"; }

void setConfig(const char* settingsDir) { component().setConfig(settingsDir); }
void setSkin(const char*) {}
void setGlobal(const char*) {}
void setConstraints(int32_t, RECT*) {}
INT_PTR initControl(int32_t, HWND) { return 0; }

int32_t create(HWND hostWindow, HINSTANCE) {
    component().create(hostWindow);
    return 1;
}

void setNumber(int32_t componentNumber) { component().setNumber(componentNumber); }
void start(void) { component().start(); }
void hideAll(void) { component().hideAll(); }
void unload(void) { component().unload(); }

// ---- Preference pages --------------------------------------------------------

int32_t getNumPrefEntries(void) { return PreferencePages::kEntries; }

PrefEntry* getPrefEntries(void) { return component().getPrefEntries(); }

int32_t showPrefs(int32_t, HWND prefsDialog, const char* page) {
    return parts() ? parts()->preferences.show(prefsDialog, page) : 0;
}

void prefOk(void) { component().prefOk(); }
void prefApply(void) { component().prefApply(); }
void prefCancel(void) { component().prefCancel(); }

// ---- Pages of the Connection Manager and the wizards ---------------------------

int32_t showConnectionDialog(int32_t show, HWND dialog) {
    return parts() ? parts()->connectionPage.show(show != 0, dialog) : 0;
}

int32_t connectResult(int32_t chosen) { return component().connectResult(chosen); }
int32_t showConnectionWizard(int32_t show, HWND wizard) { return component().showConnectionWizard(show, wizard); }

int32_t connectionWizardOk(void) {
    if (parts()) parts()->wizardPage.ok();
    return 0;
}

int32_t connectionWizardCancel(void) { return component().connectionWizardCancel(); }

// Only the first four arguments are read: the medium imports no old lists.
int32_t buddyWizardShow(int32_t mode, HWND dialog, const char* group, const char* buddy, int32_t, int32_t,
                        const char*) {
    return parts() ? parts()->buddyWizardPage.show(mode, dialog, group, buddy) : 0;
}

int32_t buddyWizardOk(void) {
    if (parts()) parts()->buddyWizardPage.destroy();
    return 0;
}

void buddyWizardCancel(void) {
    if (parts()) parts()->buddyWizardPage.destroy();
}

// ---- Routed events ---------------------------------------------------------------

int32_t addCompPtr(int32_t event, void* payload) { return component().addCompPtr(event, payload); }

}  // extern "C"
