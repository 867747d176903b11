// Routing of WM_ROUTE_EVENT and the host's command messages.
#include "route_hub.h"

#include <cstring>

#include "resource_ids.h"
#include "route_connect.h"
#include "route_menu.h"
#include "route_talk.h"

namespace {

// Texts from other components are compared within their record's bounds.
std::string bounded(const char* text, size_t limit) {
    // strnlen stops at the limit, so a text that fills its field without a terminator is not read
    // past the end. Null becomes an empty string.
    return text ? std::string(text, strnlen(text, limit)) : std::string();
}

// Carries a plain number in the payload pointer; the result must not be dereferenced.
void* value(INT_PTR plain) { return reinterpret_cast<void*>(plain); }

}  // namespace

// The hub keeps references only, so the registry, the context and the actions must outlive it.
RouteHub::RouteHub(ComponentRegistry& registry, HostContext& context, HostActions& actions)
    : m_registry(registry), m_context(context), m_actions(actions) {}

// Tries the fixed target names first, then the host's own "tessivar", and last looks the word up
// as a component type. An event that finds no receiver answers 0, which a receiver may also
// answer.
LRESULT RouteHub::routeEvent(const RouteHeader* header, void* payload) {
    if (!header) return 0;
    std::string target = bounded(header->target, sizeof header->target);
    const char* word = target.c_str();
    int32_t event = header->event;
    // The context's function pointers can be null, so an event for an unbound component is dropped
    // with the answer 0.
    auto bound = [&](AddCompPtrFn fn) -> LRESULT { return fn ? fn(event, payload) : 0; };

    if (sameWord(word, "talk")) return bound(m_context.talkAddCompPtr);
    if (sameWord(word, "buddy")) return bound(m_context.buddyAddCompPtr);
    if (sameWord(word, "peerdeck")) return bound(m_context.peerdeckAddCompPtr);
    if (sameWord(word, "connect")) {
        // Number -1 addresses all connect components that are not pending. The answer is how many
        // were called, not what they answered: with three such records, one of them pending, it is
        // 2.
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
        // Any other number goes to the first connect record that carries it and is not pending,
        // and that record's own answer is returned.
        for (int i = 0; i < m_registry.count(); ++i) {
            ComponentRecord* record = m_registry.record(i);
            if (!record->pending() && record->isType("connect") && record->number == header->number)
                return record->addCompPtr(event, payload);
        }
        return 0;
    }
    if (sameWord(word, "tessivar")) {
        if (event == TESSIVAR_OPEN_PREFERENCES) return preferencesRequest(static_cast<const PrefsRequest*>(payload));
        if (event == TESSIVAR_SHOW_HELP) {
            // The payload is a topic within the help file: "intro.htm" becomes the help file's
            // path followed by "::/intro.htm".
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
    // The dialog is opened before the loop because its window is handed to the components' page
    // calls.
    HWND dialog = m_actions.openPreferencesHidden();
    for (int i = 0; i < m_registry.count(); ++i) {
        ComponentRecord* record = m_registry.record(i);
        if (record->pending()) continue;
        // A record with a label is matched by that label alone; its path counts only when it has
        // none. Both comparisons are exact, letter case included.
        if (const char* label = record->prefName()) {
            if (component == label) record->showPrefs2(dialog, entry.c_str(), request->a, request->b);
        } else if (component == record->path()) {
            record->showPrefs2(dialog, entry.c_str(), request->a, request->b);
        } else {
            record->showPrefs(false, dialog, nullptr);
        }
    }
    // "General" names the host's own pages, so this runs in addition to the loop over the
    // components.
    if (sameWord(component.c_str(), "General")) m_actions.showHostPage(entry);
    // The answer is 15 whether or not a page matched; only a null request gives 0.
    return 15;
}

int32_t RouteHub::talk(TalkEventNumber event, void* payload) {
    return m_context.talkAddCompPtr ? m_context.talkAddCompPtr(event, payload) : 0;
}

void RouteHub::connectionManagerThenFocus() {
    // The focus event goes out after the connection manager call has returned, so the order of
    // these two lines matters.
    m_actions.runConnectionManager();
    talk(TALK_TAKE_FOCUS, nullptr);
}

void RouteHub::toggleBuddyList() {
    if (m_context.buddyToggleVisible) m_context.buddyToggleVisible();
}

void RouteHub::openHelpFile() { m_actions.showHelp(m_context.paths.helpFile); }

// Items are recognised by their caption, ampersand included, so changing a caption in the menu
// means changing it here too. Unknown menus and items are ignored.
void RouteHub::menuCommand(const char* menuName, const char* itemText) {
    std::string menu = bounded(menuName, MAX_PATH);
    std::string item = bounded(itemText, MAX_PATH);
    auto is = [](const std::string& a, const char* b) { return sameWord(a.c_str(), b); };
    // These arrays live on this stack frame, so a receiver may use the pointer only during the
    // call.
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
            // Both captions send the same event, so the item's text goes along as the payload to
            // tell them apart. It cannot be null here, since it has just matched.
            talk(TALK_ARRANGE_WINDOWS, const_cast<char*>(itemText));
        }
    } else if (is(menu, "dcc")) {
        if (is(item, "&Send")) talk(TALK_SEND_FILE, sendFile);
        else if (is(item, "&Chat")) talk(TALK_DCC_CHAT, chat);
        else if (is(item, "&EChat")) {
            // The third word is all that differs between the payloads of "&Chat" and "&EChat".
            chat[2] = 1;
            talk(TALK_DCC_CHAT, chat);
        }
    } else if (is(menu, "Help")) {
        openHelpFile();
    }
}

// Buttons are recognised by their tip text, so a changed tip must be changed here as well. The
// payloads match those of the corresponding menu items.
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
    else if (is("Private Message")) talk(TALK_PRIVATE_MESSAGE, nullptr);
    else if (is("Join a Channel")) talk(TALK_JOIN_CHANNEL, nullptr);
    else if (is("Send a File")) talk(TALK_SEND_FILE, sendFile);
    else if (is("DCC Chat")) talk(TALK_DCC_CHAT, chat);
    else if (is("Encrypted DCC Chat")) {
        chat[2] = 1;
        talk(TALK_DCC_CHAT, chat);
    } else if (is("List Channels")) engine("/list");
    else if (is("Finger")) engine("/finger");
    else if (is("Help")) openHelpFile();
}

void RouteHub::setAlwaysOnTop(bool onTop) {
    // The window, the context flag and the components' variable are set together. ID_ALWAYS_ON_TOP
    // toggles from the context flag, so a change that bypassed this method would make the next
    // toggle go the wrong way.
    m_actions.setTopmost(onTop);
    m_context.alwaysOnTop = onTop;
    for (int i = 0; i < m_registry.count(); ++i)
        m_registry.record(i)->setVariableBool("always_on_top", onTop);
}

void RouteHub::command(int id) {
    // The letter itself is the payload, not a pointer to it.
    auto menu = [&](INT_PTR letter) {
        if (m_context.menuAddCompPtr) m_context.menuAddCompPtr(MENU_OPEN_BY_KEY, value(letter));
    };
    // The host routes to itself so that the broadcast counts as any other.
    auto away = [&](INT_PTR state) {
        // Number -1 makes routeEvent take its broadcast branch, so the connect components that are
        // not pending get the state, 1 for away and 0 for back.
        RouteHeader header = makeRouteHeader("connect", CONNECT_AWAY, -1);
        routeEvent(&header, value(state));
    };
    switch (id) {
    case ID_ALWAYS_ON_TOP: setAlwaysOnTop(!m_context.alwaysOnTop); break;
    case ID_TRAY_SHOW: m_actions.toggleMainWindowShown(); break;
    case ID_TRAY_BUDDY_LIST: toggleBuddyList(); break;
    case ID_MENU_FILE: menu('F'); break;
    case ID_EXIT: m_actions.destroyMainWindow(); break;
    case ID_MENU_TOOLS: menu('T'); break;
    case ID_MENU_HELP: menu('H'); break;
    case ID_MENU_DCC: menu('D'); break;
    case ID_CONNECTION_MANAGER: connectionManagerThenFocus(); break;
    case ID_POPUP_PREFERENCES: m_actions.openPreferences(); break;
    case ID_HELP: openHelpFile(); break;
    case ID_NEXT_WINDOW: talk(TALK_NEXT_WINDOW, nullptr); break;
    case ID_AWAY: away(1); break;
    case ID_BACK: away(0); break;
    default: break;
    }
}

void RouteHub::relayAddStuff(const int32_t* r) {
    if (!r) return;
    // The array needs at least 11 words, as r[10] is read. Word 6 is left out here because it goes
    // to engineFmmTrap below; word 9 is not passed on.
    if (m_context.talkAddStuff) m_context.talkAddStuff(r[0], r[1], r[2], r[3], r[4], r[5], r[7], r[8], r[10]);
    if (m_context.engineFmmTrap) m_context.engineFmmTrap(r[6]);
}

void RouteHub::relayAddPtr(const int32_t* r, void* pointer) {
    if (!r) return;
    // Here the first two words go with the pointer and the third to engineFmmTrap, so the array
    // needs at least three.
    if (m_context.talkAddPtr) m_context.talkAddPtr(r[0], r[1], pointer);
    if (m_context.engineFmmTrap) m_context.engineFmmTrap(r[2]);
}
