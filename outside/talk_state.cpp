// The conversation stand-in's consoles, conversations and input routing.
#include "talk_state.h"

#include <strings.h>

#include <cstring>

namespace {

// Keeps the windows of the conversation model and translates in both directions: addCompPtr
// applies incoming events to them, and the user-action methods build connect events and pass them
// to the sender. Both share one deque, from which entries are never removed; closing only clears
// the open flag, so ids are not reused and old lines stay readable. Incoming text is copied, with
// null read as empty and anything past 4096 bytes cut off. Outgoing records only borrow their
// strings, so the sender must finish with them before it returns.
std::string copy(const char* text) { return text ? std::string(text, strnlen(text, 4096)) : std::string(); }

}  // namespace

// The notifier may be empty and is checked before each call. The sender is called unchecked, so it
// has to be callable.
TalkState::TalkState(RouteSender send, HostNotifier notify) : m_send(std::move(send)), m_notify(std::move(notify)) {}

// Finds closed consoles too, which lets a reopened one take up its old entry and lines.
TalkWindow* TalkState::console(int32_t medium, int32_t cid) {
    for (TalkWindow& window : m_windows)
        if (window.kind == TalkWindow::Kind::Console && window.medium == medium && window.cid == cid) return &window;
    return nullptr;
}

// Finds closed conversations too, so the methods that route events check the open flag themselves.
TalkWindow* TalkState::conversation(int32_t windowId) {
    for (TalkWindow& window : m_windows)
        if (window.kind == TalkWindow::Kind::Conversation && window.windowId == windowId) return &window;
    return nullptr;
}

// Only open windows match, and case is ignored. A name whose window was closed is therefore free,
// and opening it again gives a new id. A null name matches nothing.
TalkWindow* TalkState::conversationNamed(int32_t medium, int32_t cid, const char* name) {
    for (TalkWindow& window : m_windows)
        if (window.kind == TalkWindow::Kind::Conversation && window.open && window.medium == medium &&
            window.cid == cid && name && strcasecmp(window.name.c_str(), name) == 0)
            return &window;
    return nullptr;
}

// The id takes precedence over the name; the name serves senders that do not know the id.
TalkWindow& TalkState::conversationFor(int32_t medium, int32_t cid, const char* name, int32_t windowId) {
    if (TalkWindow* known = conversation(windowId)) return *known;
    if (TalkWindow* named = conversationNamed(medium, cid, name)) return *named;
    // A message for a window never opened opens one, as the user would expect.
    OpenConversationRecord open{cid, name, medium, 0, 0};
    addCompPtr(TALK_OPEN_CONVERSATION, &open);
    // The name lookup above found nothing, so the open event has just appended a window and the
    // last entry is the new one.
    return m_windows.back();
}

int32_t TalkState::addCompPtr(int32_t event, void* payload) {
    switch (event) {
    case TALK_OPEN_CONSOLE: {
        auto* record = static_cast<ConsoleRecord*>(payload);
        if (!record) return 0;
        TalkWindow* window = console(record->medium, record->cid);
        if (!window) {
            // Adding at the end of a deque leaves references to existing elements valid, so
            // pointers held by callers survive this.
            m_windows.push_back({});
            window = &m_windows.back();
        }
        window->kind = TalkWindow::Kind::Console;
        window->cid = record->cid;
        window->medium = record->medium;
        window->componentNumber = record->componentNumber;
        window->name = copy(record->loginName);
        window->title = copy(record->title);
        // A console that was closed becomes visible again here, with its earlier lines still in
        // place.
        window->open = true;
        return 0;
    }
    case TALK_SESSION_DOWN: {
        auto* record = static_cast<ConsoleRecord*>(payload);
        if (TalkWindow* window = record ? console(record->medium, record->cid) : nullptr)
            window->lines.push_back("*** Session down");
        return 0;
    }
    case TALK_INCOMING_MESSAGE:
    case TALK_INCOMING_ACTION:
    case TALK_OWN_MESSAGE:
    case TALK_OWN_ACTION: {
        // The echoes (23, 33) leave the seventh field unwritten: never read it.
        auto* record = static_cast<MessageRecord*>(payload);
        if (!record) return 0;
        TalkWindow& window = conversationFor(record->medium, record->cid, record->name, record->windowId);
        bool own = event == TALK_OWN_MESSAGE || event == TALK_OWN_ACTION;
        bool action = event == TALK_INCOMING_ACTION || event == TALK_OWN_ACTION;
        // An incoming line carries the window's name, not the record's, so a message found by id
        // is shown under the name the window was opened with.
        std::string who = own ? "me" : window.name;
        // In a window named ann, an incoming message "hi" becomes "<ann> hi", and an own action
        // "waves" becomes "* me waves".
        window.lines.push_back(action ? "* " + who + " " + copy(record->text) : "<" + who + "> " + copy(record->text));
        if (!own) {
            // Set before the notification, because the host handles that synchronously and may
            // call back in. Own messages are echoes and leave the flag alone.
            window.unseen = true;
            if (m_notify) m_notify(WM_MESSAGE_ARRIVED);
        }
        return 0;
    }
    case TALK_TEXT_LINE: {
        auto* record = static_cast<TextLineRecord*>(payload);
        if (!record) return 0;
        // A name decides first, then an id other than -1, and with neither the line goes to the
        // console. A name or id that matches no window drops the line; unlike a message, it opens
        // nothing.
        TalkWindow* window = record->name            ? conversationNamed(record->medium, record->cid, record->name)
                             : record->windowId != -1 ? conversation(record->windowId)
                                                      : console(record->medium, record->cid);
        if (window) window->lines.push_back(copy(record->text));
        return 0;
    }
    case TALK_OPEN_CONVERSATION: {
        auto* record = static_cast<OpenConversationRecord*>(payload);
        if (!record) return -1;
        // Opening is idempotent while the window is open: the same name on the same medium and cid
        // returns the existing id.
        if (TalkWindow* open = conversationNamed(record->medium, record->cid, record->name)) return open->windowId;
        TalkWindow window;
        window.kind = TalkWindow::Kind::Conversation;
        window.windowId = m_nextWindowId++;
        window.cid = record->cid;
        window.medium = record->medium;
        window.name = copy(record->name);
        window.title = window.name;
        TalkWindow* owner = console(record->medium, record->cid);
        // Taken from the console once, at opening, so the console should be opened first; without
        // one the events carry component number 0.
        window.componentNumber = owner ? owner->componentNumber : 0;
        m_windows.push_back(window);
        return window.windowId;
    }
    case TALK_STATUS_INDICATOR: {
        auto* record = static_cast<StatusIndicatorRecord*>(payload);
        if (TalkWindow* window = record ? console(record->medium, record->cid) : nullptr)
            window->lines.push_back("[status " + std::to_string(record->kind) + "] " + copy(record->text));
        return 0;
    }
    case TALK_ITEM_MENU: {
        auto* record = static_cast<TalkItemMenuRecord*>(payload);
        if (!record) return 0;
        note("menu " + std::to_string(record->medium) + " " + std::to_string(record->cid) + " " + copy(record->name));
        // The console flag wins over the window id, and the name is used only when the id is
        // negative. The note above is written even if no window is found.
        TalkWindow* window = record->flags == ITEM_MENU_CONSOLE ? console(record->medium, record->cid)
                             : record->window >= 0              ? conversation(record->window)
                                                                : conversationNamed(record->medium, record->cid,
                                                                                    record->name);
        // Only the handle is kept and nothing here destroys the menu, so it must stay valid as
        // long as it is attached.
        if (window) window->menu = record->menu;
        return 0;
    }
    case TALK_PRIVATE_MESSAGE: note("private message"); return 0;
    case TALK_JOIN_CHANNEL: note("join channel"); return 0;
    case TALK_SEND_FILE: note("send file"); return 0;
    case TALK_DCC_CHAT: {
        auto* words = static_cast<int32_t*>(payload);
        // The payload is read as an array of 32-bit words, whose third word selects the encrypted
        // form. A null payload counts as a plain chat.
        note(words && words[2] ? "encrypted dcc chat" : "dcc chat");
        return 0;
    }
    case TALK_TAKE_FOCUS: note("focus"); return 0;
    case TALK_NEXT_WINDOW: note("next window"); return 0;
    case TALK_ARRANGE_WINDOWS: note("arrange " + copy(static_cast<const char*>(payload))); return 0;
    default: return 0;
    }
}

// The record points into the window and the text, so both must outlive the send.
LRESULT TalkState::routeMessage(ConnectEventNumber event, const TalkWindow& window, const std::string& text) {
    RouteHeader header = makeRouteHeader("connect", event, window.componentNumber);
    // Every field is filled: the MSN medium reads the window id in 22, 25 and 28.
    MessageRecord record{window.cid, window.name.c_str(), text.c_str(), window.medium, "aim-query",
                         window.windowId, 0};
    return m_send(header, &record);
}

LRESULT TalkState::typeLine(int32_t windowId, const std::string& text) {
    TalkWindow* window = conversation(windowId);
    if (!window || !window->open) return 0;
    return routeMessage(CONNECT_TYPED_MESSAGE, *window, text);
}

LRESULT TalkState::typing(int32_t windowId) {
    TalkWindow* window = conversation(windowId);
    return window && window->open ? routeMessage(CONNECT_TYPING, *window, "") : 0;
}

// The flag is cleared before routing, so a second close, even one made while the host handles this
// event, returns 0 and sends nothing.
LRESULT TalkState::closeConversation(int32_t windowId) {
    TalkWindow* window = conversation(windowId);
    if (!window || !window->open) return 0;
    window->open = false;
    return routeMessage(CONNECT_CONVERSATION_CLOSED, *window, "");
}

LRESULT TalkState::chooseCommand(const TalkWindow& window, int32_t command, HWND shown) {
    if (!window.open || command == 0) return 0;
    // Medium commands go where the console's events go, naming the window
    // and, for a conversation, giving its id.
    RouteHeader header = makeRouteHeader("connect", CONNECT_MEDIUM_COMMAND, window.componentNumber);
    // The window may be a copy taken before the menu opened; its name is borrowed from that copy
    // for the duration of the send.
    MediumCommandRecord record{window.cid, window.medium, window.name.c_str(), window.windowId, 0, 0, command,
                               window.name.c_str(), shown};
    return m_send(header, &record);
}

void TalkState::seen(const TalkWindow& window) {
    // Looks up the model's own entry, since the argument is const and may be a copy.
    TalkWindow* seenWindow = window.kind == TalkWindow::Kind::Console ? console(window.medium, window.cid)
                                                                       : conversation(window.windowId);
    // Only the change from unseen to seen is reported, so repeated clicks do not notify the host
    // again.
    if (!seenWindow || !seenWindow->unseen) return;
    seenWindow->unseen = false;
    if (m_notify) m_notify(WM_MESSAGE_SEEN);
}

// Closes the console alone; its conversations stay open and keep their component number. The
// record carries -1 as window id, because a console has none.
LRESULT TalkState::closeConsole(int32_t medium, int32_t cid) {
    TalkWindow* window = console(medium, cid);
    if (!window || !window->open) return 0;
    window->open = false;
    RouteHeader header = makeRouteHeader("connect", CONNECT_CONSOLE_CLOSED, window->componentNumber);
    MessageRecord record{window->cid, window->name.c_str(), "", window->medium, "aim-console", -1, 0};
    return m_send(header, &record);
}
