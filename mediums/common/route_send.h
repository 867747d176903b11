// The one way a chat medium reaches the conversation component, the buddy
// list and itself: routed records sent synchronously through the host.
#pragma once

#include <stdarg.h>
#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <string>

#include "route.h"
#include "route_connect.h"
#include "route_talk.h"
#include "windef.h"

namespace medium {

// Delivers one routed event and returns the receiver's answer. The header and
// record live only for the call.
class RouteSink {
public:
    virtual ~RouteSink() = default;
    virtual LRESULT deliver(RouteHeader& header, void* record) = 0;
    // Runs `sends`, which deliver events one after another, on the thread
    // deliver() delivers them on; here by default.
    virtual void deliverTogether(const std::function<void()>& sends) { sends(); }
};

// The sink every medium uses outside tests: a synchronous WM_ROUTE_EVENT to
// the host's main window, which delivers the event on the GUI thread.
//
// Made on the GUI thread with the medium's module, it also keeps a hidden
// window there, through which deliverTogether hands a whole run of sends
// from another thread over at once: one thread switch there and back for a
// roster of thousands of buddies instead of one per buddy, and the buddy
// list painted once they are all in rather than after each. The events and
// their order are the same.
class HostWindowSink : public RouteSink {
public:
    explicit HostWindowSink(HWND hostWindow, HINSTANCE module = nullptr);
    ~HostWindowSink() override;
    HostWindowSink(const HostWindowSink&) = delete;
    HostWindowSink& operator=(const HostWindowSink&) = delete;

    LRESULT deliver(RouteHeader& header, void* record) override;
    void deliverTogether(const std::function<void()>& sends) override;

private:
    HWND m_hostWindow;
    HWND m_handOver = nullptr;  // of the GUI thread; null: each send goes over by itself
};

// Longest line printToConsole and printToWindow send, without the NUL.
constexpr size_t kTextLineLimit = 4095;

// A console or window line from the caller's own format, cut at
// kTextLineLimit bytes.
std::string formatTextLine(const char* format, va_list values) __attribute__((format(printf, 1, 0)));

// Builds each record zero-filled and hands it to the sink; without a sink
// nothing is sent and every answer is 0. Format texts are always the
// caller's own: received text goes in as a "%s" argument.
class MediumRoutes {
public:
    explicit MediumRoutes(RouteSink* sink = nullptr) : m_sink(sink) {}
    void setSink(RouteSink* sink) { m_sink = sink; }

    LRESULT route(const char* target, int32_t event, int32_t number, void* record);
    // Runs sends made through these routes as the sink delivers them together.
    void together(const std::function<void()>& sends);

    // Talk events 20 and 21 ("aim-console" windows).
    void openConsole(int32_t cid, const char* login, int32_t componentNumber, int32_t medium, const char* title);
    void sessionDown(int32_t cid, const char* login, int32_t componentNumber, int32_t medium, const char* title);

    // Talk events 22 and 32 (incoming) or 23 and 33 (echoes of the user's own).
    void sendMessage(TalkEventNumber event, int32_t cid, const char* name, const char* text, int32_t medium,
                     int32_t windowId);

    // Talk event 24 into the session's console, or into a named window.
    void printToConsole(int32_t cid, int32_t medium, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    void printToWindow(int32_t cid, bool isIcq, const char* windowName, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    void sendTextLine(int32_t cid, int32_t medium, const char* windowName, const char* text);
    // For a medium that names its conversation windows by id.
    void sendTextLineToWindow(int32_t cid, int32_t medium, int32_t windowId, const char* text);

    // Talk event 27; the answer is the new window's id.
    int32_t openConversation(int32_t cid, const char* name, int32_t medium, bool detached, bool byUser);

    // Talk event 31.
    void setStatusIndicator(int32_t cid, int32_t medium, StatusIndicatorKind kind, const char* extra,
                            const char* text);

    // Event 100 to "talk" and to "buddy". The buddy list's window is always
    // sent as -1; a conversation window is named, or (MSN) given by its id.
    void setTalkItemMenu(int32_t cid, int32_t medium, const char* name, int32_t window, int32_t flags, HMENU menu);
    void setBuddyItemMenu(int32_t cid, int32_t medium, const char* name, int32_t window, int32_t flags, HMENU menu);

    // Buddy events 0, 1 and 5-8 (presence; `idle` is read by event 7 only).
    void sendBuddyEvent(int32_t cid, const char* buddyKey, const char* connectionLabel, int32_t medium,
                        int32_t event, int32_t idle);
    // Buddy event 9: the entry of `buddyKey` is known as `newKey` and shown
    // as `displayName` from now on.
    void sendRekey(const char* buddyKey, const char* displayName, const char* newKey, int32_t medium);
    // Buddy event 3: an entry the medium found (a server-side list item) for
    // the buddy list to add under `group`.
    void sendNewBuddyEntry(const char* group, const char* buddy, const char* buddyKey, int32_t medium,
                           const char* displayName);

    // CONNECT_SELF_EVENT to the medium's own component number, sent and
    // answered synchronously, so that the GUI thread creates a dialog: `a`
    // becomes the text, `b` the value, `c` the second text.
    void sendSelfEvent(int32_t ownNumber, int32_t cid, int32_t action, const char* a, int32_t b, const char* c);

private:
    // Formats into the zero-filled line buffer, cut at its end, and sends it.
    void sendFormattedLine(int32_t cid, int32_t medium, const char* windowName, const char* format, va_list values)
        __attribute__((format(printf, 5, 0)));
    void sendConsoleRecord(TalkEventNumber event, int32_t cid, const char* login, int32_t componentNumber,
                           int32_t medium, const char* title);

    RouteSink* m_sink;
};

}  // namespace medium
