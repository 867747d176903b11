// The recording chat medium (medium number 3): every record it gets from
// the buddy list goes into the shared recorder, as one line of text.
#include <stdint.h>

#include <cstring>
#include <map>
#include <string>

#include "component_exports.h"
#include "recorder.h"
#include "route_buddy.h"
#include "route_connect.h"
#include "test_medium_hooks.h"
#include "windows.h"

namespace {

// Exports a C interface that turns calls from the buddy list into lines of the shared recorder.
// create stores the host window, which must happen before anything is routed back to the buddy
// list. Answers and optional reactions come from g_settings, which testMediumSet fills. The wizard
// functions share the page's group and buddy: buddyWizardShow stores them and buddyWizardOk builds
// an entry from them.
constexpr int32_t kMedium = 3;
HWND g_host = nullptr;
// Nothing here clears the map, so a value stays in force until testMediumSet writes the same name
// again.
std::map<std::string, int32_t> g_settings;
std::string g_pageGroup, g_pageBuddy;

// A name never set reads as 0, so every optional reaction is off and every configurable answer is
// 0 by default.
int32_t setting(const char* name)
{
    auto found = g_settings.find(name);
    return found == g_settings.end() ? 0 : found->second;
}

// Building a std::string from a null pointer is undefined. The marker also keeps a missing text
// apart from an empty one in the log.
std::string text(const char* value)
{
    return value ? value : "(null)";
}

void log(const std::string& line)
{
    recorderLog(line.c_str());
}

// An entry alice of medium 3 under Friends and Alice reads "Friends|Alice|3:alice|3|alice".
std::string entryLine(const BuddyEntryRecord& record)
{
    return text(record.group) + "|" + text(record.buddy) + "|" + text(record.buddyKey) + "|" +
           std::to_string(record.medium) + "|" + text(record.displayName);
}

// SendMessage returns only after the host has handled the message, so the header on this stack
// frame and the caller's payload may be passed by pointer.
LRESULT route(const char* target, int32_t event, void* payload)
{
    RouteHeader header = makeRouteHeader(target, event, 0);
    return SendMessage(g_host, WM_ROUTE_EVENT, reinterpret_cast<WPARAM>(&header), reinterpret_cast<LPARAM>(payload));
}

// With rekey_bare set, key "bob" shown as "Bob" becomes "3:bob" shown as "Re Bob". The new key
// contains a colon, so an announcement of it would not be re-keyed again.
void announced(const BuddyEntryRecord& record)
{
    log("medium.announced " + entryLine(record));
    if (!setting("rekey_bare") || !record.buddyKey || std::strchr(record.buddyKey, ':'))
        return;
    // Both strings are named locals because the event below keeps only their c_str() pointers,
    // which must stay valid until route returns.
    const std::string newKey = "3:" + std::string(record.buddyKey);
    const std::string display = "Re " + text(record.displayName);
    BuddyEvent rekey{-1, record.buddyKey, nullptr, display.c_str(), newKey.c_str(), record.medium, BUDDY_REKEY, 0};
    route("buddy", BUDDY_REKEY, &rekey);
    // The record must still hold what the buddy list sent.
    log("medium.after-rekey " + entryLine(record));
}

}  // namespace

// C linkage keeps the names unmangled so that they can be looked up by name, and default
// visibility exports them even when the library is built with hidden symbols.
#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT const char* getDllType() { return "connect"; }
EXPORT int32_t getVersion() { return 2; }
EXPORT const char* getMediumName() { return "Test Medium"; }
EXPORT const char* getPrefName() { return "Test Medium"; }
EXPORT int32_t create(HWND host, HINSTANCE) { g_host = host; return 1; }
EXPORT void setNumber(int32_t) {}
EXPORT void start() {}

EXPORT void testMediumSet(const char* name, int32_t value)
{
    g_settings[name] = value;
}

// The event number decides which record type the payload is cast to, so the two must agree. A null
// payload and an event not listed are ignored without a log line, and the answer is 0 in every
// case.
EXPORT int32_t addCompPtr(int32_t event, void* payload)
{
    if (!payload)
        return 0;
    switch (event) {
    case CONNECT_ENTRY_ANNOUNCED:
        announced(*static_cast<BuddyEntryRecord*>(payload));
        break;
    case CONNECT_ENTRY_REMOVED:
        log("medium.removed " + entryLine(*static_cast<BuddyEntryRecord*>(payload)));
        break;
    case CONNECT_MEDIUM_COMMAND: {
        const auto& record = *static_cast<MediumCommandRecord*>(payload);
        // The window handle is logged only as present or absent, because its value can differ from
        // run to run.
        log("medium.command " + std::to_string(record.command) + " medium=" + std::to_string(record.medium) +
            " key=" + text(record.buddyKey) + " cid=" + std::to_string(record.cid) +
            " window=" + std::to_string(record.window) + " name=" + text(record.name) +
            (record.buddyWindow ? " from-window" : " no-window"));
        break;
    }
    case CONNECT_LIST_BUTTON: {
        const auto& record = *static_cast<ListButtonRecord*>(payload);
        log("medium.button " + text(record.action) + " " + text(record.button) + " medium=" +
            std::to_string(record.medium) + " key=" + text(record.buddyKey) + " cid=" + std::to_string(record.cid));
        break;
    }
    default:
        break;
    }
    return 0;
}

EXPORT int32_t buddyWizardShow(int32_t mode, HWND dialog, const char* group, const char* buddy, int32_t import,
                               int32_t override, const char* path)
{
    log("medium.wizardShow " + std::to_string(mode) + (dialog ? " dialog " : " none ") + text(group) + " " +
        text(buddy) + " " + std::to_string(import) + " " + std::to_string(override) + " " + text(path));
    // Mode 0 returns before the page is stored, so going back leaves the group and buddy of an
    // earlier call in place.
    if (mode == 0)
        return setting("wizard_back");
    // The texts are copied because buddyWizardOk needs them in a later call. A null argument is
    // stored as "(null)".
    g_pageGroup = text(group);
    g_pageBuddy = text(buddy);
    return 0;
}

// wizard_adds and wizard_ok are independent, so a test can add an entry and still answer 0. For
// page buddy "dave" the entry gets key "3:dave" and display name "dave", and it is routed before
// this function returns.
EXPORT int32_t buddyWizardOk()
{
    log("medium.wizardOk");
    if (setting("wizard_adds")) {
        const std::string key = "3:" + g_pageBuddy;
        BuddyEntryRecord record{g_pageGroup.c_str(), g_pageBuddy.c_str(), key.c_str(), kMedium, g_pageBuddy.c_str()};
        route("buddy", BUDDY_NEW_ENTRY, &record);
    }
    return setting("wizard_ok");
}

EXPORT void buddyWizardCancel()
{
    log("medium.wizardCancel");
}

// A lookup by name does not check signatures, so these lines stop the build when an export no
// longer matches the function type its callers use.
static_assert(std::is_same_v<decltype(&buddyWizardShow), BuddyWizardShowFn>);
static_assert(std::is_same_v<decltype(&buddyWizardOk), BuddyWizardOkFn>);
static_assert(std::is_same_v<decltype(&buddyWizardCancel), BuddyWizardCancelFn>);
static_assert(std::is_same_v<decltype(&testMediumSet), TestMediumSetFn>);
