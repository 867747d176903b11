// The pagerlink component's exports: type "connect", version 2. One medium
// per process, from start to unload; the host calls every export on its GUI
// thread.
#include <windows.h>

#include <memory>
#include <string>

#include "component_exports.h"
#include "connect_events.h"
#include "core.h"
#include "dialogs.h"
#include "network_thread.h"
#include "pages/connection_pages.h"
#include "pages/preference_pages.h"
#include "pagerlink_resource_ids.h"
#include "route_connect.h"

namespace {

using namespace yahoo;

// Destroyed last to first: the thread stops before the windows go, and
// they before the core.
struct Medium {
    Medium(HWND hostWindow, HINSTANCE module, int32_t number)
        : sink(hostWindow),
          core(settings, &sink, number),
          pageContext{core, module, hostWindow},
          dialogs(core, module, hostWindow),
          preferences(pageContext),
          connectionPage(pageContext),
          wizardPage(pageContext),
          buddyWizardPage(pageContext, wizardPage),
          thread(core, runNetworkThread) {}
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
};

HINSTANCE g_module = nullptr;
HWND g_hostWindow = nullptr;
int32_t g_number = 0;
std::string g_configDirectory;
std::unique_ptr<Medium> g_medium;

// The menus are loaded before the thread starts, so that a session created
// at once already has its console menu.
void loadMenus(PagerMenus& menus) {
    auto popup = [](int id) {
        HMENU menu = LoadMenu(g_module, MAKEINTRESOURCE(id));
        return menu ? GetSubMenu(menu, 0) : nullptr;
    };
    menus.console = popup(IDM_CONSOLE);
    menus.buddyRow = popup(IDM_BUDDY_ROW);
    menus.buddyRowAlert = popup(IDM_BUDDY_ROW_ALERT);
}

// Stops the thread and frees everything; the sessions still up send their
// logoff, and the pages and dialogs are destroyed. Safe to call more than
// once.
void unloadMedium() {
    if (!g_medium) return;
    g_medium->thread.stop();
    g_medium->dialogs.destroyAll();
    g_medium.reset();
}

void showSelfEvent(const SelfEventRecord& record) {
    // A box no session asks for has no owner.
    if (medium::showSelfMessageBox(record.cid == -1 ? nullptr : g_hostWindow, record)) return;
    if (record.action != SELF_BUDDY_ALERT || !record.text) return;
    // The record lives on the sender's stack, which the reply releases.
    std::string id = record.text;
    int32_t cid = record.cid, kind = record.value;
    ReplyMessage(0);
    {
        PagerCore::Guard guard(g_medium->core);
        if (!g_medium->core.findSessionById(guard, cid)) return;
    }
    g_medium->dialogs.showBuddyAlert(id, kind);
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) g_module = module;
    if (reason == DLL_PROCESS_DETACH && g_medium) {
        // Saved once the thread is gone, so nothing changes a profile meanwhile.
        g_medium->thread.stop();
        g_medium->settings.saveSettings(g_configDirectory);
        unloadMedium();
    }
    return TRUE;
}

const char* getDllType(void) { return "connect"; }
int32_t getVersion(void) { return 2; }
const char* getBuildTime(void) { return "Jan 26 2001"; }
const char* getMediumName(void) { return "Y!"; }
const char* getMediumDescription(void) { return "Yahoo! Messenger"; }
const char* getPrefName(void) { return "Yahoo! Messenger"; }

void setConfig(const char* settingsDir) { g_configDirectory = settingsDir ? settingsDir : ""; }
void setSkin(const char*) {}
void setGlobal(const char*) {}
void setConstraints(int32_t, RECT*) {}
INT_PTR initControl(int32_t, HWND) { return 0; }

int32_t create(HWND hostWindow, HINSTANCE) {
    g_hostWindow = hostWindow;
    return 1;
}

void setNumber(int32_t componentNumber) {
    g_number = componentNumber;
    if (g_medium) g_medium->core.outbox().setComponentNumber(componentNumber);
}

void start(void) {
    if (g_medium) return;
    g_medium = std::make_unique<Medium>(g_hostWindow, g_module, g_number);
    g_medium->settings.loadSettings(g_configDirectory);
    loadMenus(g_medium->core.menus());
    g_medium->thread.start();
}

void hideAll(void) {
    if (!g_medium) return;
    PagerCore::Guard guard(g_medium->core);  // the thread may be adding blocked IDs
    g_medium->settings.saveSettings(g_configDirectory);
}

void unload(void) { unloadMedium(); }

// ---- Preference pages --------------------------------------------------------

int32_t getNumPrefEntries(void) { return PreferencePages::kEntries; }

PrefEntry* getPrefEntries(void) { return g_medium ? g_medium->preferences.entries() : nullptr; }

int32_t showPrefs(int32_t, HWND prefsDialog, const char* page) {
    return g_medium ? g_medium->preferences.show(prefsDialog, page) : 0;
}

void prefOk(void) {
    if (g_medium) g_medium->preferences.ok();
}

void prefApply(void) {
    if (g_medium) g_medium->preferences.apply();
}

void prefCancel(void) {
    if (g_medium) g_medium->preferences.cancel();
}

// ---- Pages of the Connection Manager and the wizards ---------------------------

int32_t showConnectionDialog(int32_t show, HWND dialog) {
    return g_medium ? g_medium->connectionPage.show(show != 0, dialog) : 0;
}

int32_t connectResult(int32_t chosen) { return g_medium ? g_medium->connectionPage.result(chosen) : 2; }

int32_t showConnectionWizard(int32_t show, HWND wizard) {
    return g_medium ? g_medium->wizardPage.show(show == 1, wizard) : 0;
}

int32_t connectionWizardOk(void) {
    if (g_medium) g_medium->wizardPage.ok();
    return 0;
}

int32_t connectionWizardCancel(void) {
    if (g_medium) g_medium->wizardPage.destroy();
    return 0;
}

// Only the first four arguments are read: the medium imports no old lists.
int32_t buddyWizardShow(int32_t mode, HWND dialog, const char* group, const char* buddy, int32_t, int32_t,
                        const char*) {
    return g_medium ? g_medium->buddyWizardPage.show(mode, dialog, group, buddy) : 0;
}

int32_t buddyWizardOk(void) {
    if (g_medium) g_medium->buddyWizardPage.destroy();
    return 0;
}

void buddyWizardCancel(void) {
    if (g_medium) g_medium->buddyWizardPage.destroy();
}

// ---- Routed events ---------------------------------------------------------------

int32_t addCompPtr(int32_t event, void* payload) {
    if (!g_medium) return 0;
    PagerCore& core = g_medium->core;
    PagerUi& ui = g_medium->dialogs;
    if (event == CONNECT_AWAY) {
        onAway(core, reinterpret_cast<intptr_t>(payload));
        return 0;
    }
    if (!payload) return 0;
    switch (event) {
    case CONNECT_ENTRY_ANNOUNCED: onEntryAnnounced(core, *static_cast<BuddyEntryRecord*>(payload)); break;
    case CONNECT_ENTRY_REMOVED: onEntryRemoved(core, *static_cast<BuddyEntryRecord*>(payload)); break;
    case CONNECT_CONSOLE_CLOSED: onConsoleClosed(core, *static_cast<MessageRecord*>(payload)); break;
    case CONNECT_TYPED_MESSAGE: onTypedMessage(core, *static_cast<MessageRecord*>(payload)); break;
    case CONNECT_CONVERSATION_CLOSED: onConversationClosed(core, *static_cast<MessageRecord*>(payload)); break;
    case CONNECT_SELF_EVENT: showSelfEvent(*static_cast<SelfEventRecord*>(payload)); break;
    case CONNECT_MEDIUM_COMMAND: onMediumCommand(core, ui, *static_cast<MediumCommandRecord*>(payload)); break;
    case CONNECT_LIST_BUTTON: onListButton(core, ui, *static_cast<ListButtonRecord*>(payload)); break;
    default: break;
    }
    return 0;
}

}  // extern "C"
