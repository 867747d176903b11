// The switchlink component's exports: type "connect", version 2. One medium
// per process, from start to unload; the host calls every export on its GUI
// thread.
#include <windows.h>

#include <memory>
#include <string>

#include "component_exports.h"
#include "core.h"
#include "events.h"
#include "network_thread.h"
#include "route_connect.h"
#include "self_message_box.h"

namespace {

using namespace msn;

// Connects the host's plain C calls to one medium that start builds and unload or process detach
// destroys. The directory, window and number are kept in globals because they arrive before a
// medium exists, and start reads them, so they must be set by then. Member order matters: the core
// refers to the settings and the sink, and the thread to the core, so each is built after what it
// uses and destroyed before it. Routed events enter through addCompPtr and go on to the core.
struct Medium {
    Medium(HWND hostWindow, int32_t number) : sink(hostWindow), core(settings, &sink, number), thread(core, runNetworkThread) {}
    MsnSettings settings;
    medium::HostWindowSink sink;
    MsnCore core;
    NetworkThread thread;
};

HWND g_hostWindow = nullptr;
int32_t g_number = 0;
std::string g_configDirectory;
std::unique_ptr<Medium> g_medium;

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
const char* getBuildTime(void) { return "Jan 28 2001"; }
const char* getMediumName(void) { return "MSN"; }
const char* getMediumDescription(void) { return "MSN Messenger"; }
const char* getPrefName(void) { return "MSN"; }

// Copied into a string, so the caller's buffer is not needed later; null becomes an empty
// directory.
void setConfig(const char* settingsDir) { g_configDirectory = settingsDir ? settingsDir : ""; }
void setSkin(const char*) {}
void setGlobal(const char*) {}
void setConstraints(int32_t, RECT*) {}
INT_PTR initControl(int32_t, HWND) { return 0; }

// Only remembers the window; a medium that already runs keeps the one it was built with.
int32_t create(HWND hostWindow, HINSTANCE) {
    g_hostWindow = hostWindow;
    return 1;
}

void setNumber(int32_t componentNumber) {
    g_number = componentNumber;
    // A running medium is told at once; otherwise start passes the stored number on.
    if (g_medium) g_medium->core.outbox().setComponentNumber(componentNumber);
}

void start(void) {
    // A second start leaves the running medium untouched.
    if (g_medium) return;
    g_medium = std::make_unique<Medium>(g_hostWindow, g_number);
    // Loaded before the thread starts, so nothing else can be using the settings and no guard is
    // needed.
    g_medium->settings.loadSettings(g_configDirectory);
    g_medium->thread.start();
}

void hideAll(void) {
    if (!g_medium) return;
    MsnCore::Guard guard(g_medium->core);  // the thread may be adding reverse users
    g_medium->settings.saveSettings(g_configDirectory);
}

// Saves nothing itself; hideAll does that. The thread is stopped first because it works on the
// core that reset destroys.
void unload(void) {
    if (!g_medium) return;
    g_medium->thread.stop();
    g_medium.reset();
}

int32_t addCompPtr(int32_t event, void* payload) {
    if (!payload || !g_medium) return 0;
    MsnCore& core = g_medium->core;
    // The event number alone decides the payload's type, so the caller must pass the matching
    // record. Unlisted events are ignored, and the result is 0 either way.
    switch (event) {
    case CONNECT_ENTRY_ANNOUNCED: onEntryAnnounced(core, *static_cast<BuddyEntryRecord*>(payload)); break;
    case CONNECT_ENTRY_REMOVED: onEntryRemoved(core, *static_cast<BuddyEntryRecord*>(payload)); break;
    case CONNECT_TYPED_MESSAGE: onTypedMessage(core, *static_cast<MessageRecord*>(payload)); break;
    case CONNECT_TYPING: onTyping(core, *static_cast<MessageRecord*>(payload)); break;
    case CONNECT_OPEN_CONVERSATION: onOpenConversation(core, *static_cast<OpenConversationRecord*>(payload)); break;
    case CONNECT_CONVERSATION_CLOSED: onConversationClosed(core, *static_cast<MessageRecord*>(payload)); break;
    case CONNECT_SELF_EVENT: {
        // A box no session asks for has no owner.
        auto& record = *static_cast<SelfEventRecord*>(payload);
        medium::showSelfMessageBox(record.cid == -1 ? nullptr : g_hostWindow, record);
        break;
    }
    default: break;
    }
    return 0;
}

}  // extern "C"
