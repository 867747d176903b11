// Routing of WM_ROUTE_EVENT and the host's command messages.
#include "route_hub.h"

#include <cstdio>
#include <cstring>

namespace {

// Texts from other components are compared within their record's bounds.
std::string bounded(const char* text, size_t limit) {
    return text ? std::string(text, strnlen(text, limit)) : std::string();
}

void* value(intptr_t plain) { return reinterpret_cast<void*>(plain); }

}  // namespace

RouteHub::RouteHub(ComponentRegistry& registry, HostContext& context, HostActions& actions)
    : m_registry(registry), m_context(context), m_actions(actions) {}

LRESULT RouteHub::routeEvent(const RouteHeader* header, void* payload) {
    if (!header) return 0;
    std::string target = bounded(header->target, sizeof header->target);
    const char* word = target.c_str();
    int32_t event = header->event;
    auto bound = [&](AddCompPtrFn fn) -> LRESULT { return fn ? fn(event, payload) : 0; };

    if (sameWord(word, "talk")) return bound(m_context.talkAddCompPtr);
    if (sameWord(word, "buddy")) return bound(m_context.buddyAddCompPtr);
    if (sameWord(word, "peerdeck")) return bound(m_context.peerdeckAddCompPtr);
    if (sameWord(word, "connect")) {
        if (header->number == -1) {
            int reached = 0;
            for (int i = 0; i < m_registry.count(); ++i) {
                ComponentRecord* record = m_registry.record(i);
                if (record->pending() || !record->isType("connect")) continue;
                record->addCompPtr(event, payload);
                ++reached;
            }
            return reached;
        }
        for (int i = 0; i < m_registry.count(); ++i) {
            ComponentRecord* record = m_registry.record(i);
            if (!record->pending() && record->isType("connect") && record->number == header->number)
                return record->addCompPtr(event, payload);
        }
        return 0;
    }
    if (sameWord(word, "tessivar")) {
        if (event == 0) return preferencesRequest(static_cast<const PrefsRequest*>(payload));
        if (event == 1) {
            std::string topic = bounded(static_cast<const char*>(payload), MAX_PATH);
            m_actions.showHelp(m_context.paths.helpFile + "::/" + topic);
            return 1;
        }
        return 0;
    }
    ComponentRecord* receiver = m_registry.findByType(word);
    return receiver ? receiver->addCompPtr(event, payload) : 0;
}

LRESULT RouteHub::preferencesRequest(const PrefsRequest* request) {
    if (!request) return 0;
    std::string component = bounded(request->component, sizeof request->component);
    std::string entry = bounded(request->entry, sizeof request->entry);
    HWND dialog = m_actions.openPreferencesHidden();
    for (int i = 0; i < m_registry.count(); ++i) {
        ComponentRecord* record = m_registry.record(i);
        if (record->pending()) continue;
        if (const char* label = record->prefName()) {
            if (component == label) record->showPrefs2(dialog, entry.c_str(), request->a, request->b);
        } else if (component == record->path()) {
            record->showPrefs2(dialog, entry.c_str(), request->a, request->b);
        } else {
            record->showPrefs(false, dialog, nullptr);
        }
    }
    if (sameWord(component.c_str(), "General")) m_actions.showHostPage(entry);
    return 15;
}

int32_t RouteHub::talk(int32_t event, void* payload) {
    return m_context.talkAddCompPtr ? m_context.talkAddCompPtr(event, payload) : 0;
}

void RouteHub::connectionManagerThenFocus() {
    m_actions.runConnectionManager();
    talk(200, nullptr);
}

void RouteHub::toggleBuddyList() {
    if (m_context.buddyToggleVisible) m_context.buddyToggleVisible();
}

void RouteHub::openHelpFile() { m_actions.showHelp(m_context.paths.helpFile); }

void RouteHub::menuCommand(const char* menuName, const char* itemText) {
    std::string menu = bounded(menuName, MAX_PATH);
    std::string item = bounded(itemText, MAX_PATH);
    auto is = [](const std::string& a, const char* b) { return sameWord(a.c_str(), b); };
    int32_t sendFile[2] = {0, -1};
    int32_t chat[3] = {0, -1, 0};
    if (is(menu, "file")) {
        if (is(item, "E&xit")) m_actions.destroyMainWindow();
        else if (is(item, "&Preferences")) m_actions.openPreferences();
        else if (is(item, "&Connect")) connectionManagerThenFocus();
    } else if (is(menu, "tools")) {
        if (is(item, "&Buddy List")) toggleBuddyList();
        else if (is(item, "&DCC Manager")) {
            if (m_context.peerdeckToggleVisible) m_context.peerdeckToggleVisible();
        } else if (is(item, "&Cascade Windows") || is(item, "&Tile Windows")) {
            talk(300, const_cast<char*>(itemText));
        }
    } else if (is(menu, "dcc")) {
        if (is(item, "&Send")) talk(10, sendFile);
        else if (is(item, "&Chat")) talk(11, chat);
        else if (is(item, "&EChat")) {
            chat[2] = 1;
            talk(11, chat);
        }
    } else if (is(menu, "Help")) {
        openHelpFile();
    }
}

void RouteHub::toolbarCommand(const char* tipText) {
    std::string tip = bounded(tipText, MAX_PATH);
    auto is = [&](const char* text) { return sameWord(tip.c_str(), text); };
    int32_t sendFile[2] = {0, -1};
    int32_t chat[3] = {0, -1, 0};
    auto engine = [&](const char* line) {
        if (m_context.engineSendToEngine) m_context.engineSendToEngine(-1, "Console", line);
    };
    if (is("Buddy List")) toggleBuddyList();
    else if (is("Connect")) connectionManagerThenFocus();
    else if (is("Private Message")) talk(1, nullptr);
    else if (is("Join a Channel")) talk(2, nullptr);
    else if (is("Send a File")) talk(10, sendFile);
    else if (is("DCC Chat")) talk(11, chat);
    else if (is("Encrypted DCC Chat")) {
        chat[2] = 1;
        talk(11, chat);
    } else if (is("List Channels")) engine("/list");
    else if (is("Finger")) engine("/finger");
    else if (is("Help")) openHelpFile();
}

void RouteHub::setAlwaysOnTop(bool onTop) {
    m_actions.setTopmost(onTop);
    m_context.alwaysOnTop = onTop;
    for (int i = 0; i < m_registry.count(); ++i)
        m_registry.record(i)->setVariableBool("always_on_top", onTop);
}

void RouteHub::command(int id) {
    auto menu = [&](intptr_t letter) {
        if (m_context.menuAddCompPtr) m_context.menuAddCompPtr(1, value(letter));
    };
    auto away = [&](intptr_t state) {
        RouteHeader header{};
        std::snprintf(header.target, sizeof header.target, "connect");
        header.event = 34;
        header.number = -1;
        routeEvent(&header, value(state));
    };
    switch (id) {
    case 1000: setAlwaysOnTop(!m_context.alwaysOnTop); break;
    case 3000: m_actions.toggleMainWindowShown(); break;
    case 3001: toggleBuddyList(); break;
    case 40001: menu('F'); break;
    case 40002: m_actions.destroyMainWindow(); break;
    case 40003: menu('T'); break;
    case 40004: menu('H'); break;
    case 40005: menu('D'); break;
    case 40006: connectionManagerThenFocus(); break;
    case 40010: m_actions.openPreferences(); break;
    case 40012: openHelpFile(); break;
    case 40015: talk(201, nullptr); break;
    case 40016: away(1); break;
    case 40017: away(0); break;
    default: break;
    }
}

void RouteHub::relayAddStuff(const int32_t* r) {
    if (!r) return;
    if (m_context.talkAddStuff) m_context.talkAddStuff(r[0], r[1], r[2], r[3], r[4], r[5], r[7], r[8], r[10]);
    if (m_context.engineFmmTrap) m_context.engineFmmTrap(r[6]);
}

void RouteHub::relayAddPtr(const int32_t* r, void* pointer) {
    if (!r) return;
    if (m_context.talkAddPtr) m_context.talkAddPtr(r[0], r[1], pointer);
    if (m_context.engineFmmTrap) m_context.engineFmmTrap(r[2]);
}
