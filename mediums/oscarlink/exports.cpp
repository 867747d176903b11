// The oscarlink component's exports: type "connect", version 2. One medium
// per process, from start to unload; the host calls every export on its GUI
// thread.
#include <windows.h>

#include <memory>
#include <string>

#include "component_exports.h"
#include "connect_events.h"
#include "core.h"
#include "network_thread.h"
#include "route_buddy.h"
#include "route_connect.h"
#include "self_events.h"

namespace {

using namespace oscar;

struct Medium {
    explicit Medium(HWND hostWindow, int32_t number) : sink(hostWindow), core(settings, &sink, number), thread(core) {}
    OscarSettings settings;
    medium::HostWindowSink sink;
    OscarCore core;
    NetworkThread thread;
};

HWND g_hostWindow = nullptr;
int32_t g_number = 0;
std::string g_configDirectory;
std::unique_ptr<Medium> g_medium;

// "1:name:display name": the name becomes a known buddy of its medium.
void onEntryAnnounced(const BuddyEntryRecord& record) {
    if (!g_medium || !record.buddyKey || (record.medium != MEDIUM_AIM && record.medium != MEDIUM_ICQ)) return;
    std::string key = record.buddyKey;
    size_t first = key.find(':');
    size_t second = first == std::string::npos ? std::string::npos : key.find(':', first + 1);
    if (second == std::string::npos || atoi(key.substr(0, first).c_str()) != 1) return;
    std::string name = key.substr(first + 1, second - first - 1);
    OscarCore::Guard guard(g_medium->core);
    g_medium->core.addKnownBuddy(guard, name, key.substr(second + 1), key, record.medium);
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_DETACH && g_medium) {
        // Saved once the thread is gone, so nothing changes a profile meanwhile.
        g_medium->thread.stop();
        g_medium->settings.saveSettings(g_configDirectory);
        g_medium.reset();
    }
    return TRUE;
}

const char* getDllType(void) { return "connect"; }
int32_t getVersion(void) { return 2; }
const char* getBuildTime(void) { return "Jan 26 2001"; }
const char* getMediumName(void) { return "AIM/ICQ"; }
const char* getMediumDescription(void) { return "AOL Instant Messenger and ICQ"; }
const char* getPrefName(void) { return "AIM/ICQ"; }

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
    g_medium = std::make_unique<Medium>(g_hostWindow, g_number);
    g_medium->settings.setDefaultSettings();
    g_medium->settings.loadSettings(g_configDirectory);
    g_medium->thread.start();
}

void hideAll(void) {
    if (!g_medium) return;
    OscarCore::Guard guard(g_medium->core);  // the thread may be writing list stamps
    g_medium->settings.saveSettings(g_configDirectory);
}

void unload(void) {
    if (!g_medium) return;
    g_medium->thread.stop();
    g_medium.reset();
}

int32_t addCompPtr(int32_t event, void* payload) {
    if (!g_medium) return 0;
    if (event == CONNECT_AWAY) onAwayCommand(g_medium->core, reinterpret_cast<intptr_t>(payload));
    if (!payload) return 0;
    if (event == CONNECT_TYPED_MESSAGE) onTypedMessage(g_medium->core, *static_cast<MessageRecord*>(payload));
    if (event == CONNECT_CONVERSATION_CLOSED)
        onConversationClosed(g_medium->core, *static_cast<MessageRecord*>(payload));
    if (event == CONNECT_ENTRY_ANNOUNCED) onEntryAnnounced(*static_cast<BuddyEntryRecord*>(payload));
    if (event == CONNECT_SELF_EVENT) showSelfMessageBox(g_hostWindow, *static_cast<SelfEventRecord*>(payload));
    return 0;
}

}  // extern "C"
