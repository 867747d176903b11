// The conversation stand-in's model: consoles by (medium, CID), conversation
// windows with unique ids, the lines each shows, and the connect events
// typed input turns into. It copies everything it keeps.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "route_connect.h"

struct TalkWindow {
    enum class Kind { Console, Conversation };
    Kind kind = Kind::Console;
    int32_t windowId = -1;  // conversations only
    int32_t cid = 0;
    int32_t medium = 0;
    int32_t componentNumber = 0;  // where this window's connect events go
    std::string name;             // login (console) or window name (conversation)
    std::string title;
    std::vector<std::string> lines;
    bool open = true;
    HMENU menu = nullptr;  // the medium's menu attached to the window
    bool unseen = false;   // a message came that the user has not looked at
};

class TalkState {
public:
    // Delivers a routed event to the host; the stand-in sends synchronously.
    using RouteSender = std::function<LRESULT(RouteHeader& header, void* payload)>;
    // Tells the host window a message arrived or was seen
    // (WM_MESSAGE_ARRIVED, WM_MESSAGE_SEEN).
    using HostNotifier = std::function<void(UINT message)>;
    explicit TalkState(RouteSender send, HostNotifier notify = nullptr);

    // addCompPtr: every event from the host and the chat mediums.
    int32_t addCompPtr(int32_t event, void* payload);

    TalkWindow* console(int32_t medium, int32_t cid);
    TalkWindow* conversation(int32_t windowId);
    const std::deque<TalkWindow>& windows() const { return m_windows; }
    // Host commands and events that only get recorded, oldest first.
    const std::vector<std::string>& notes() const { return m_notes; }

    // What the user does in a window; each routes its connect event to the
    // console's component number.
    LRESULT typeLine(int32_t windowId, const std::string& text);  // CONNECT_TYPED_MESSAGE
    LRESULT typing(int32_t windowId);                             // CONNECT_TYPING
    LRESULT closeConversation(int32_t windowId);                  // CONNECT_CONVERSATION_CLOSED
    LRESULT closeConsole(int32_t medium, int32_t cid);            // CONNECT_CONSOLE_CLOSED
    // A command chosen in the window's attached menu: CONNECT_MEDIUM_COMMAND.
    LRESULT chooseCommand(const TalkWindow& window, int32_t command, HWND shown);
    // The user looked at the window: its messages are seen.
    void seen(const TalkWindow& window);

private:
    TalkWindow* conversationNamed(int32_t medium, int32_t cid, const char* name);
    TalkWindow& conversationFor(int32_t medium, int32_t cid, const char* name, int32_t windowId);
    LRESULT routeMessage(ConnectEventNumber event, const TalkWindow& window, const std::string& text);
    void note(const std::string& text) { m_notes.push_back(text); }

    RouteSender m_send;
    HostNotifier m_notify;
    std::deque<TalkWindow> m_windows;  // stable addresses as windows are added
    std::vector<std::string> m_notes;
    int32_t m_nextWindowId = 1;
};
