// Builders and senders of the records a chat medium routes.
#include "route_send.h"

#include <stdarg.h>
#include <stdio.h>

#include <type_traits>

#include "route_buddy.h"
#include "winbase.h"
#include "winuser.h"

namespace medium {

// A text that formats to 5000 bytes comes back as its first 4095: vsnprintf counts the NUL within
// the size it is given. The cut goes by bytes and can split a multi-byte character.
std::string formatTextLine(const char* format, va_list values) {
    char line[kTextLineLimit + 1] = {};
    vsnprintf(line, sizeof line, format, values);
    return line;
}

namespace {

constexpr const char* kHandOverClass = "Tessivar Medium Routes";
constexpr UINT kRunSends = WM_APP;  // lParam: the std::function<void()> to run

// Runs on the thread that created the window, which is what moves the sends to the GUI thread. The
// pointer in lParam stays valid because the sender is blocked in SendMessage until this returns.
LRESULT CALLBACK handOverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != kRunSends) return DefWindowProc(window, message, wParam, lParam);
    (*reinterpret_cast<const std::function<void()>*>(lParam))();
    return 0;
}

}  // namespace

HostWindowSink::HostWindowSink(HWND hostWindow, HINSTANCE module) : m_hostWindow(hostWindow) {
    // A window's procedure runs on the thread that created it, so the hand-over window is of use
    // only if made on the host window's own thread. In every other case m_handOver stays null and
    // deliverTogether runs the sends where it is called.
    if (!module || !hostWindow || GetWindowThreadProcessId(hostWindow, nullptr) != GetCurrentThreadId()) return;
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = &handOverProc;
    windowClass.hInstance = module;
    windowClass.lpszClassName = kHandOverClass;
    RegisterClass(&windowClass);  // once per module; the class goes when the module does
    // A message-only window: it is never shown and gets no broadcast messages, but SendMessage
    // reaches it like any other.
    m_handOver = CreateWindowEx(0, kHandOverClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, module, nullptr);
}

HostWindowSink::~HostWindowSink() {
    // Windows lets only the creating thread destroy a window, so a sink that has a hand-over
    // window must be destroyed on the GUI thread.
    if (m_handOver) DestroyWindow(m_handOver);
}

// SendMessage returns only after the host's window procedure has handled the event, so the header
// and record can live on the caller's stack. Called on the GUI thread itself, it runs that
// procedure directly.
LRESULT HostWindowSink::deliver(RouteHeader& header, void* record) {
    return SendMessage(m_hostWindow, WM_ROUTE_EVENT, reinterpret_cast<WPARAM>(&header),
                       reinterpret_cast<LPARAM>(record));
}

void HostWindowSink::deliverTogether(const std::function<void()>& sends) {
    // On the GUI thread there is no thread switch to save, so the sends run in place.
    if (!m_handOver || GetWindowThreadProcessId(m_handOver, nullptr) == GetCurrentThreadId()) return sends();
    bool ran = false;
    const std::function<void()> run = [&] {
        // Set before the sends start, so that a run once begun is never repeated by the fallback
        // below. The result of SendMessage could not tell: it is 0 on failure and handOverProc
        // answers 0 as well.
        ran = true;
        sends();
    };
    SendMessage(m_handOver, kRunSends, 0, reinterpret_cast<LPARAM>(&run));
    if (!ran) sends();  // the GUI thread is gone: each send finds out by itself, as alone
}

// Without a sink the answer is 0, which callers such as openConversation pass on as if a receiver
// had given it.
LRESULT MediumRoutes::route(const char* target, int32_t event, int32_t number, void* record) {
    if (!m_sink) return 0;
    RouteHeader header = makeRouteHeader(target, event, number);
    return m_sink->deliver(header, record);
}

// The sends run even without a sink, so whatever else they do still happens; only their route()
// calls come to nothing.
void MediumRoutes::together(const std::function<void()>& sends) {
    if (m_sink)
        m_sink->deliverTogether(sends);
    else
        sends();
}

// The record borrows the caller's strings instead of copying them. They need to last only until
// route() returns, since delivery is synchronous; the same holds for the other senders here.
void MediumRoutes::sendConsoleRecord(TalkEventNumber event, int32_t cid, const char* login,
                                     int32_t componentNumber, int32_t medium, const char* title) {
    ConsoleRecord record{};
    record.cid = cid;
    record.loginName = login;
    record.componentNumber = componentNumber;
    record.medium = medium;
    record.windowKind = "aim-console";
    record.title = title;
    route("talk", event, 0, &record);
}

void MediumRoutes::openConsole(int32_t cid, const char* login, int32_t componentNumber, int32_t medium,
                               const char* title) {
    sendConsoleRecord(TALK_OPEN_CONSOLE, cid, login, componentNumber, medium, title);
}

void MediumRoutes::sessionDown(int32_t cid, const char* login, int32_t componentNumber, int32_t medium,
                               const char* title) {
    sendConsoleRecord(TALK_SESSION_DOWN, cid, login, componentNumber, medium, title);
}

void MediumRoutes::sendMessage(TalkEventNumber event, int32_t cid, const char* name, const char* text,
                               int32_t medium, int32_t windowId) {
    // The event alone decides the direction: the two incoming events get the "aim-query" window
    // kind and incoming 1, any other event a null kind and 0. The kind is the same for every
    // medium.
    bool incoming = event == TALK_INCOMING_MESSAGE || event == TALK_INCOMING_ACTION;
    MessageRecord record{};
    record.cid = cid;
    record.name = name;
    record.text = text;
    record.medium = medium;
    record.windowKind = incoming ? "aim-query" : nullptr;
    record.windowId = windowId;
    record.incoming = incoming ? 1 : 0;
    route("talk", event, 0, &record);
}

void MediumRoutes::sendTextLine(int32_t cid, int32_t medium, const char* windowName, const char* text) {
    TextLineRecord record{};
    record.cid = cid;
    record.medium = medium;
    record.name = windowName;
    record.text = text;
    // Zero-filling would leave window id 0, so -1 is set to mark that the line goes by window
    // name, or to the console when the name is null.
    record.windowId = -1;
    route("talk", TALK_TEXT_LINE, 0, &record);
}

// The counterpart of sendTextLine: the name stays null from the zero-filling and the id picks the
// window.
void MediumRoutes::sendTextLineToWindow(int32_t cid, int32_t medium, int32_t windowId, const char* text) {
    TextLineRecord record{};
    record.cid = cid;
    record.medium = medium;
    record.text = text;
    record.windowId = windowId;
    route("talk", TALK_TEXT_LINE, 0, &record);
}

void MediumRoutes::sendFormattedLine(int32_t cid, int32_t medium, const char* windowName, const char* format,
                                     va_list values) {
    // The temporary string lives to the end of this statement, past the synchronous send, so its
    // c_str() is valid throughout. The callee uses up `values`; the caller may only va_end it
    // afterwards.
    sendTextLine(cid, medium, windowName, formatTextLine(format, values).c_str());
}

void MediumRoutes::printToConsole(int32_t cid, int32_t medium, const char* format, ...) {
    va_list values;
    va_start(values, format);
    // The null window name is what directs the line to the session's console.
    sendFormattedLine(cid, medium, nullptr, format, values);
    va_end(values);
}

void MediumRoutes::printToWindow(int32_t cid, bool isIcq, const char* windowName, const char* format, ...) {
    va_list values;
    va_start(values, format);
    sendFormattedLine(cid, isIcq ? MEDIUM_ICQ : MEDIUM_AIM, windowName, format, values);
    va_end(values);
}

int32_t MediumRoutes::openConversation(int32_t cid, const char* name, int32_t medium, bool detached, bool byUser) {
    OpenConversationRecord record{};
    record.cid = cid;
    record.name = name;
    record.medium = medium;
    record.detached = detached ? 1 : 0;
    record.byUser = byUser ? 1 : 0;
    // The receiver's LRESULT is cut to 32 bits to give the window id; without a sink the id is 0,
    // not -1.
    return static_cast<int32_t>(route("talk", TALK_OPEN_CONVERSATION, 0, &record));
}

void MediumRoutes::setStatusIndicator(int32_t cid, int32_t medium, StatusIndicatorKind kind, const char* extra,
                                      const char* text) {
    StatusIndicatorRecord record{};
    record.cid = cid;
    record.medium = medium;
    record.kind = kind;
    record.extra = extra;
    record.text = text;
    route("talk", TALK_STATUS_INDICATOR, 0, &record);
}

namespace {

// Both event-100 records share one layout; each is filled the same way.
template <typename Record>
Record itemMenuRecord(int32_t cid, int32_t medium, const char* name, int32_t window, int32_t flags, HMENU menu) {
    Record record{};
    record.cid = cid;
    record.medium = medium;
    record.window = window;
    record.flags = flags;
    record.menu = menu;
    // The branch not taken is discarded at compile time, so each record type needs only the one
    // name member that is filled for it. A plain if would have to compile both assignments for
    // both types.
    if constexpr (std::is_same_v<Record, BuddyItemMenuRecord>)
        record.buddyKey = name;
    else
        record.name = name;
    return record;
}

}  // namespace

void MediumRoutes::setTalkItemMenu(int32_t cid, int32_t medium, const char* name, int32_t window, int32_t flags,
                                   HMENU menu) {
    TalkItemMenuRecord record = itemMenuRecord<TalkItemMenuRecord>(cid, medium, name, window, flags, menu);
    route("talk", TALK_ITEM_MENU, 0, &record);
}

// The window argument is ignored and left unnamed; it is accepted so that the signature matches
// setTalkItemMenu.
void MediumRoutes::setBuddyItemMenu(int32_t cid, int32_t medium, const char* name, int32_t, int32_t flags,
                                    HMENU menu) {
    BuddyItemMenuRecord record = itemMenuRecord<BuddyItemMenuRecord>(cid, medium, name, -1, flags, menu);
    route("buddy", BUDDY_ITEM_MENU, 0, &record);
}

// The event number goes out twice, in the route header and in the record, and both come from the
// one argument so they cannot differ.
void MediumRoutes::sendBuddyEvent(int32_t cid, const char* buddyKey, const char* connectionLabel, int32_t medium,
                                  int32_t event, int32_t idle) {
    BuddyEvent record{};
    record.cid = cid;
    record.buddyKey = buddyKey;
    record.connectionLabel = connectionLabel;
    record.medium = medium;
    record.event = event;
    record.idle = idle;
    route("buddy", event, 0, &record);
}

void MediumRoutes::sendRekey(const char* buddyKey, const char* displayName, const char* newKey, int32_t medium) {
    BuddyEvent record{};
    // The call takes no session, so the record carries -1 instead of the 0 that zero-filling would
    // leave.
    record.cid = -1;
    record.buddyKey = buddyKey;
    record.displayName = displayName;
    record.newKey = newKey;
    record.medium = medium;
    record.event = BUDDY_REKEY;
    route("buddy", BUDDY_REKEY, 0, &record);
}

void MediumRoutes::sendNewBuddyEntry(const char* group, const char* buddy, const char* buddyKey, int32_t medium,
                                     const char* displayName) {
    BuddyEntryRecord record{};
    record.group = group;
    record.buddy = buddy;
    record.buddyKey = buddyKey;
    record.medium = medium;
    record.displayName = displayName;
    route("buddy", BUDDY_NEW_ENTRY, 0, &record);
}

void MediumRoutes::sendSelfEvent(int32_t ownNumber, int32_t cid, int32_t action, const char* a, int32_t b,
                                 const char* c) {
    SelfEventRecord record{};
    record.action = action;
    record.cid = cid;
    record.value = b;
    record.text = a;
    record.text2 = c;
    // The medium's own component number travels in the header, where the other senders here pass
    // 0. The strings are borrowed, so a receiver that needs them after answering must copy them.
    route("connect", CONNECT_SELF_EVENT, ownNumber, &record);
}

}  // namespace medium
