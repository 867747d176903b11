// The IRC engine stand-in (connect.dll, type "connect", version 1): bears
// every export the host and the DCC manager use, never vetoes a wizard
// page, and keeps what it was sent for tests to read.
#include <cstdio>
#include <string>
#include <vector>

#include <windows.h>

#include "connect_test_hooks.h"
#include "route_connect.h"
#include "route.h"
#include "route_peerdeck.h"

namespace {

// A file offered to the DCC manager and, once answered, where it goes.
struct FileOffer {
    int32_t dccId = 0;
    std::string nick;
    std::string file;
    // Empty until the offer is answered; noteAnswer() and engineTestReceive() both take emptiness
    // to mean unanswered.
    std::string localPath;
    // The running total over all simulated receives, since progress is reported as a total and not
    // per call.
    int32_t received = 0;
};

// Everything the exports record or need later. The two logs and the offers only grow while the
// library is loaded.
struct Engine {
    HWND hostWindow = nullptr;
    int32_t number = -1;
    // Null until setDccPtr() is called; the test hooks that report through it return -1 until
    // then.
    DccInfoFn info = nullptr;
    bool started = false;
    std::vector<std::string> commands;
    std::vector<std::string> events;
    std::vector<FileOffer> offers;
};

Engine& engine() {
    // Built on first use, so an export can be called without any set-up call before it.
    static Engine state;
    return state;
}

}  // namespace

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT const char* getDllType() { return "connect"; }
EXPORT const char* getPrefName() { return "IRC Engine"; }
EXPORT const char* getBuildTime() { return __DATE__; }
EXPORT int32_t getVersion() { return 1; }
EXPORT int32_t create(HWND hostWindow, HINSTANCE) {
    engine().hostWindow = hostWindow;
    return 1;
}
EXPORT void setConstraints(int32_t, RECT*) {}
EXPORT INT_PTR initControl(int32_t, HWND) { return 0; }
EXPORT void setNumber(int32_t number) { engine().number = number; }
EXPORT void setDccPtr(DccInfoFn info) { engine().info = info; }
// Replaces the window given to create(); routed events go to whichever was set last.
EXPORT void setWnd(HWND mainWindow) { engine().hostWindow = mainWindow; }
EXPORT void start() { engine().started = true; }
EXPORT void hideAll() {}
EXPORT void fmmTrap(int32_t) {}

// The next word, or the next quoted text, of a command line.
std::string nextField(const std::string& line, size_t& at) {
    while (at < line.size() && line[at] == ' ') ++at;
    // A quoted field may hold blanks and loses its quotes: "my file.txt" comes back as one field,
    // with `at` just behind the closing quote. An unclosed quote takes the rest of the line.
    if (at < line.size() && line[at] == '"') {
        const size_t end = line.find('"', at + 1);
        std::string field = line.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        at = end == std::string::npos ? line.size() : end + 1;
        return field;
    }
    const size_t end = line.find(' ', at);
    // At the end of the line this gives an empty field, so a command with missing words yields
    // empty strings.
    std::string field = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
    at = end == std::string::npos ? line.size() : end;
    return field;
}

// "/dcc get nick "offered" "local"" and "/dcc resume ..." answer a kept offer.
void noteAnswer(const std::string& line) {
    size_t at = 0;
    if (nextField(line, at) != "/dcc") return;
    const std::string verb = nextField(line, at);
    if (verb != "get" && verb != "resume") return;
    const std::string nick = nextField(line, at);
    const std::string file = nextField(line, at);
    const std::string local = nextField(line, at);
    // Answered offers are passed over, so when the same nick offers the same file twice, the
    // second answer goes to the second offer.
    for (FileOffer& offer : engine().offers)
        if (offer.nick == nick && offer.file == file && offer.localPath.empty()) {
            offer.localPath = local;
            return;
        }
}

EXPORT int32_t sendToEngine(int32_t number, const char* window, const char* line) {
    // Logged as number|window|line with null written as empty: number 2, no window and "/away"
    // give "2||/away".
    engine().commands.push_back(std::to_string(number) + "|" + (window ? window : "") + "|" + (line ? line : ""));
    if (line) noteAnswer(line);
    return 0;
}

EXPORT int32_t addCompPtr(int32_t event, void* payload) {
    // The away event carries the state itself, not a record.
    std::string text = std::to_string(event);
    // The pointer's value is the state, so it is printed as a number and must not be dereferenced.
    if (event == CONNECT_AWAY) text += ":" + std::to_string(reinterpret_cast<intptr_t>(payload));
    engine().events.push_back(text);
    return 0;
}

EXPORT const char* getMediumName() { return "IRC"; }
EXPORT const char* getMediumDescription() { return "Internet Relay Chat through the outside engine"; }
EXPORT int32_t showConnectionDialog(int32_t, HWND) { return 0; }
EXPORT int32_t connectResult(int32_t) { return 0; }
EXPORT int32_t showConnectionWizard(int32_t, HWND) { return 0; }
EXPORT int32_t connectionWizardOk() { return 0; }
EXPORT int32_t connectionWizardCancel() { return 0; }

EXPORT int32_t engineTestCommandCount() { return static_cast<int32_t>(engine().commands.size()); }
EXPORT const char* engineTestCommand(int32_t index) {
    auto& commands = engine().commands;
    // The pointer belongs to the stored string; use it before the next command is logged, as
    // growth of the vector may move the strings. An index out of range gives null.
    return index >= 0 && index < static_cast<int32_t>(commands.size()) ? commands[index].c_str() : nullptr;
}
EXPORT int32_t engineTestEventCount() { return static_cast<int32_t>(engine().events.size()); }
EXPORT const char* engineTestEvent(int32_t index) {
    auto& events = engine().events;
    return index >= 0 && index < static_cast<int32_t>(events.size()) ? events[index].c_str() : nullptr;
}

EXPORT int32_t engineTestDccProgress(int32_t dccId, int32_t bytesSent, int32_t bytesReceived) {
    // The record lives on the stack, so the callback can use it only during the call.
    DccProgressInfo progress{dccId, bytesSent, bytesReceived};
    return engine().info ? engine().info(DCC_INFO_PROGRESS, &progress) : -1;
}

EXPORT int32_t engineTestDccState(int32_t dccId, int32_t state) {
    DccStateInfo report{dccId, state};
    return engine().info ? engine().info(DCC_INFO_STATE, &report) : -1;
}

EXPORT INT_PTR engineTestRoutePeerdeck(int32_t event, DccEvent* record) {
    // Without a host window nothing is routed, and the offer is not kept either.
    if (!engine().hostWindow) return 0;
    if (event == PEERDECK_OFFER && record && record->kind == DCC_FILE_OFFER)
        engine().offers.push_back({static_cast<int32_t>(record->dccId), record->nick ? record->nick : "",
                                   record->file ? record->file : "", {}, 0});
    RouteHeader header = makeRouteHeader("peerdeck", event, 0);
    // SendMessage returns only after the window has handled the message, so passing the address of
    // the local header is valid.
    return SendMessage(engine().hostWindow, WM_ROUTE_EVENT, reinterpret_cast<WPARAM>(&header),
                       reinterpret_cast<LPARAM>(record));
}

EXPORT int32_t engineTestReceive(int32_t dccId, int32_t bytes) {
    for (FileOffer& offer : engine().offers) {
        // Only an answered offer has a path to write to; if none matches, the function ends with
        // -1.
        if (offer.dccId != dccId || offer.localPath.empty()) continue;
        // Append mode lets repeated calls extend the same file, and also a partial file that is
        // being resumed.
        FILE* file = tvFopen(offer.localPath.c_str(), "ab");
        if (!file) return -1;
        const std::string data(static_cast<size_t>(bytes > 0 ? bytes : 0), 'x');
        std::fwrite(data.data(), 1, data.size(), file);
        std::fclose(file);
        offer.received += bytes;
        // Receiving 100 and then 50 bytes reports 100 and then 150.
        DccProgressInfo progress{dccId, 0, offer.received};
        return engine().info ? engine().info(DCC_INFO_PROGRESS, &progress) : -1;
    }
    return -1;
}
