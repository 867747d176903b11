// The conversation stand-in (talk.dll, type "talk"): every export the host
// calls, each console and conversation shown as a plain child window of the
// main window with its lines and an input line.
#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_set>

#include <windows.h>

#include "component_exports.h"
#include "talk_state.h"
#include "talk_test_hooks.h"

namespace {

// Shows a TalkState model as child windows and turns what the user does in them back into model
// calls. Host events enter through addCompPtr, which updates the model first and then creates or
// repaints windows to match. Keys, clicks and closes go the other way: the window procedure finds
// the model window behind the handle and calls the model, which sends its events to the host
// synchronously. The host has to call create before windows can appear or events can be delivered.
// The model and the window maps carry no lock, so the test hooks are marshalled to the thread that
// owns the hook window.
constexpr int kLineHeight = 14;
const char* const kWindowClass = "Tessivar Talk Window";
const char* const kHookClass = "Tessivar Talk Hooks";
// Runs the std::function<void()> in lParam on the hook window's thread.
constexpr UINT kRunHook = WM_APP + 1;

// The maps tie window handles to model keys: consoles by (medium, cid), conversations by window
// id. A null handle in them means the window could not be made yet, and showWindows tries again on
// the next event.
struct Talk {
    HWND hostWindow = nullptr;
    HINSTANCE instance = nullptr;
    RECT area{20, 50, 620, 426};
    std::unique_ptr<TalkState> state;
    std::map<HWND, std::string> input;  // the input line of each window
    std::map<std::pair<int32_t, int32_t>, HWND> consoles;
    std::map<int32_t, HWND> conversations;
    // A hidden window on the thread the host loaded the stand-in on, where
    // the model and the windows live; the test hooks run there.
    std::atomic<HWND> hooks{nullptr};
    // Every text the hooks have handed out, kept until the stand-in is
    // released so a caller's pointer stays valid; guarded by handedOutLock.
    std::mutex handedOutLock;
    std::unordered_set<std::string> handedOut;
};

// Built on first use, which is DllMain's attach call, so the module instance is already stored
// when create registers window classes.
Talk& talk() {
    static Talk global;
    return global;
}

// SendMessage returns only after the host has handled the event, so the header and payload may
// live on the sender's stack. Without a host window nothing is sent and the result is 0.
LRESULT routeToHost(RouteHeader& header, void* payload) {
    HWND host = talk().hostWindow;
    return host ? SendMessage(host, WM_ROUTE_EVENT, reinterpret_cast<WPARAM>(&header), reinterpret_cast<LPARAM>(payload))
                : 0;
}

void notifyHost(UINT message) {
    if (HWND host = talk().hostWindow) SendMessage(host, message, 0, 0);
}

// The model is created on first use without a lock, so the first call has to come from the model's
// thread like later ones.
TalkState& state() {
    if (!talk().state) talk().state = std::make_unique<TalkState>(&routeToHost, &notifyHost);
    return *talk().state;
}

// The model window a child window shows.
const TalkWindow* modelOf(HWND window) {
    for (const auto& [key, hwnd] : talk().consoles)
        if (hwnd == window) return state().console(key.first, key.second);
    for (const auto& [id, hwnd] : talk().conversations)
        if (hwnd == window) return state().conversation(id);
    // Null is a normal answer: a window has no map entry while CreateWindowEx is still running or
    // after it was closed, yet it can receive messages then. Callers check for it.
    return nullptr;
}

void paint(HWND window) {
    PAINTSTRUCT paintStruct;
    HDC dc = BeginPaint(window, &paintStruct);
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (const TalkWindow* model = modelOf(window)) {
        int visible = (client.bottom - 2 * kLineHeight) / kLineHeight;
        int first = std::max(0, static_cast<int>(model->lines.size()) - visible);
        int y = 0;
        TextOut(dc, 2, y, model->title.c_str(), static_cast<int>(model->title.size()));
        for (size_t i = first; i < model->lines.size(); ++i) {
            y += kLineHeight;
            TextOut(dc, 2, y, model->lines[i].c_str(), static_cast<int>(model->lines[i].size()));
        }
        std::string prompt = "> " + talk().input[window];
        TextOut(dc, 2, client.bottom - kLineHeight, prompt.c_str(), static_cast<int>(prompt.size()));
    }
    // BeginPaint and EndPaint run even without a model, because the update region must be
    // validated or Windows keeps sending WM_PAINT.
    EndPaint(window, &paintStruct);
}

// Edits the input line that paint shows after the prompt. Only a conversation passes typing on to
// the model; a console collects keys and drops them on Enter.
void typed(HWND window, char key) {
    const TalkWindow* model = modelOf(window);
    if (!model) return;
    std::string& line = talk().input[window];
    bool conversation = model->kind == TalkWindow::Kind::Conversation;
    if (key == '\r') {
        // The text is copied and the line cleared before typeLine, since that call enters the
        // host, which may echo the message and cause a repaint before it returns.
        std::string text = line;
        line.clear();
        if (conversation && !text.empty()) state().typeLine(model->windowId, text);
    } else if (key == '\b') {
        // Removes one byte, and does nothing on an empty line.
        if (!line.empty()) line.pop_back();
    } else if (static_cast<unsigned char>(key) >= ' ') {
        line += key;
        if (conversation) state().typing(model->windowId);
    }
    InvalidateRect(window, nullptr, TRUE);
}

// Runs before DestroyWindow on WM_CLOSE. The map entry goes first, so that an event the host sends
// back while handling the close no longer finds this handle.
void closed(HWND window) {
    const TalkWindow* model = modelOf(window);
    if (!model) return;
    if (model->kind == TalkWindow::Kind::Conversation) {
        int32_t id = model->windowId;
        talk().conversations.erase(id);
        state().closeConversation(id);
    } else {
        // The key is copied out because it is needed twice, for the map and for the model.
        std::pair<int32_t, int32_t> key{model->medium, model->cid};
        talk().consoles.erase(key);
        state().closeConsole(key.first, key.second);
    }
    talk().input.erase(window);
}

// The medium's menu attached to the window, at the pointer; the command
// chosen goes back to the medium.
void showMenu(HWND window, LPARAM position) {
    const TalkWindow* model = modelOf(window);
    if (!model || !model->menu) return;
    // The casts to short keep the sign of the coordinates, which can be negative on a screen left
    // of or above the primary one or when the mouse is captured.
    POINT at{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
    // TrackPopupMenu expects screen coordinates, while the mouse message gives client ones.
    ClientToScreen(window, &at);
    TalkWindow shown = *model;  // the model may change while the menu is open
    // With TPM_RETURNCMD the choice comes back as the return value instead of a WM_COMMAND
    // message; 0 means the menu was dismissed.
    int command = TrackPopupMenu(model->menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, window, nullptr);
    if (command) state().chooseCommand(shown, command, window);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: paint(window); return 0;
    case WM_CHAR: typed(window, static_cast<char>(wParam)); return 0;
    case WM_LBUTTONDOWN:  // a click brings the window forward and gives it the keyboard
        BringWindowToTop(window);
        SetFocus(window);
        if (const TalkWindow* model = modelOf(window)) state().seen(*model);
        return 0;
    case WM_RBUTTONUP: showMenu(window, lParam); return 0;
    case WM_CLOSE:
        closed(window);
        // Destroying comes after closed, which still needs the handle to look up the model.
        DestroyWindow(window);
        return 0;
    default: return DefWindowProc(window, message, wParam, lParam);
    }
}

// Returns null until create has supplied a host window, as a child window needs a parent.
HWND makeWindow(const std::string& title, size_t index) {
    Talk& global = talk();
    if (!global.hostWindow) return nullptr;
    WNDCLASS known;
    // The class is registered once per module instance; later windows find it here.
    if (!GetClassInfo(global.instance, kWindowClass, &known)) {
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = &windowProc;
        windowClass.hInstance = global.instance;
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kWindowClass;
        RegisterClass(&windowClass);
    }
    // Cascaded inside the conversation area the host gave.
    int offset = static_cast<int>(index % 8) * 16;
    int width = std::max(100, static_cast<int>(global.area.right - global.area.left) - 8 * 16);
    int height = std::max(60, static_cast<int>(global.area.bottom - global.area.top) - 8 * 16);
    return CreateWindowEx(0, kWindowClass, title.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | WS_CAPTION,
                          global.area.left + offset, global.area.top + offset, width, height, global.hostWindow,
                          nullptr, global.instance, nullptr);
}

// After the model changed: new windows get shown, changed ones repainted.
void showWindows() {
    Talk& global = talk();
    for (const TalkWindow& model : state().windows()) {
        // Closed windows stay in the model, so without this check a window the user closed would
        // come back on the next event.
        if (!model.open) continue;
        // Indexing inserts a null handle for a new key, so the count passed to makeWindow below
        // already includes the window being made: the first one gets index 1.
        HWND* slot = model.kind == TalkWindow::Kind::Console ? &global.consoles[{model.medium, model.cid}]
                                                              : &global.conversations[model.windowId];
        if (!*slot) *slot = makeWindow(model.title, global.consoles.size() + global.conversations.size());
        if (*slot) InvalidateRect(*slot, nullptr, TRUE);
    }
}

std::optional<std::string> lineOf(const TalkWindow* window, int32_t index) {
    // The negative check comes before the cast comparison, and the result is a copy, so it may
    // leave the model's thread.
    if (!window || index < 0 || index >= static_cast<int32_t>(window->lines.size())) return std::nullopt;
    return window->lines[index];
}

LRESULT CALLBACK hookProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The function in lParam lives on the stack of the thread that sent the message, which is safe
    // to use only because SendMessage blocks that thread until this procedure returns.
    if (message != kRunHook) return DefWindowProc(window, message, wParam, lParam);
    (*reinterpret_cast<std::function<void()>*>(lParam))();
    return 0;
}

void makeHookWindow() {
    Talk& global = talk();
    // A repeated create keeps the existing hook window and so the model's thread; a new one is
    // made only when the handle is no longer valid.
    if (HWND made = global.hooks.load(); made && IsWindow(made)) return;
    WNDCLASS hookClass{};
    hookClass.lpfnWndProc = &hookProc;
    hookClass.hInstance = global.instance;
    hookClass.lpszClassName = kHookClass;
    RegisterClass(&hookClass);
    global.hooks = CreateWindowEx(0, kHookClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, global.instance, nullptr);
}

// Tests call the hooks from their own thread. Each hook runs on the model's
// thread instead, as the user's input in a window would, so the model and the
// windows are only ever touched there; the caller gets copies.
template <typename Result>
Result onModelThread(const std::function<Result()>& run) {
    HWND hooks = talk().hooks.load();
    // Runs directly when the caller is already on the model's thread, or when create has not made
    // the hook window yet.
    if (!hooks || GetWindowThreadProcessId(hooks, nullptr) == GetCurrentThreadId()) return run();
    // Value-initialized, so the caller gets 0 or an empty optional if the message is not
    // delivered.
    Result result{};
    std::function<void()> call = [&] { result = run(); };
    SendMessage(hooks, kRunHook, 0, reinterpret_cast<LPARAM>(&call));
    return result;
}

// A text for the caller, valid until the stand-in is released. (No
// thread-local copy: a released library's thread storage outlives it.)
const char* handedOut(const std::optional<std::string>& text) {
    if (!text) return nullptr;
    Talk& global = talk();
    const std::lock_guard lock(global.handedOutLock);
    // The set stores its strings in nodes, so rehashing does not move them and earlier pointers
    // stay valid. Equal texts share one entry.
    return global.handedOut.insert(*text).first->c_str();
}

}  // namespace

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) talk().instance = instance;
    return TRUE;
}

EXPORT const char* getDllType() { return "talk"; }
EXPORT const char* getPrefName() { return "Conversations"; }
EXPORT const char* getBuildTime() { return __DATE__; }
// The calling thread becomes the model's thread, because the hook window is created on it. The
// host's instance argument is ignored in favour of the one from DllMain.
EXPORT int32_t create(HWND hostWindow, HINSTANCE) {
    talk().hostWindow = hostWindow;
    makeHookWindow();
    return 1;
}
EXPORT void setConstraints(int32_t, RECT*) {}
EXPORT INT_PTR initControl(int32_t, HWND) { return 0; }
EXPORT void setYoureOn(int32_t) {}
// Affects only windows made afterwards; those already shown are not moved.
EXPORT void setMConstraints(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    talk().area = {left, top, right, bottom};
}
EXPORT void setListResults(UpdateListFn) {}
EXPORT void setFmmTrap(FmmTrapFn) {}
EXPORT void setSendToEngine(SendToEngineFn) {}
EXPORT void addStuff(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {}
EXPORT void addPtr(int32_t, int32_t, void*) {}
EXPORT int32_t statusUpdate(HWND, int32_t, int32_t, INT_PTR, INT_PTR) { return 0; }
EXPORT void hideAll() {}

// Runs on the caller's thread without marshalling, so the host has to call it on the thread that
// called create. The result is saved before the windows are refreshed, since for an opened
// conversation it is the new window id.
EXPORT int32_t addCompPtr(int32_t event, void* payload) {
    int32_t result = state().addCompPtr(event, payload);
    showWindows();
    return result;
}

EXPORT int32_t talkTestConversation(int32_t medium, int32_t cid, const char* name) {
    // Building a string from a null pointer is not allowed, so null becomes empty here; the
    // separate check of name below keeps a null from matching a window whose name is empty.
    std::string wanted = name ? name : "";
    return onModelThread<int32_t>([&]() -> int32_t {
        for (const TalkWindow& window : state().windows())
            if (window.kind == TalkWindow::Kind::Conversation && window.open && window.medium == medium &&
                window.cid == cid && name && strcasecmp(window.name.c_str(), wanted.c_str()) == 0)
                return window.windowId;
        return -1;
    });
}
EXPORT const char* talkTestConsoleLine(int32_t medium, int32_t cid, int32_t index) {
    return handedOut(onModelThread<std::optional<std::string>>([&] { return lineOf(state().console(medium, cid), index); }));
}
EXPORT const char* talkTestConversationLine(int32_t windowId, int32_t index) {
    return handedOut(onModelThread<std::optional<std::string>>([&] { return lineOf(state().conversation(windowId), index); }));
}
// Goes straight to the model and bypasses the window's input line, so unlike Enter in the window
// it also routes an empty text.
EXPORT INT_PTR talkTestType(int32_t windowId, const char* text) {
    std::string line = text ? text : "";
    return onModelThread<INT_PTR>([&] { return state().typeLine(windowId, line); });
}
EXPORT INT_PTR talkTestTyping(int32_t windowId) {
    return onModelThread<INT_PTR>([&] { return state().typing(windowId); });
}
EXPORT INT_PTR talkTestClose(int32_t windowId) {
    return onModelThread<INT_PTR>([&] {
        // DestroyWindow does not send WM_CLOSE, so closed does not run and the map entry and the
        // model are handled here. Indexing an unknown id adds a null entry, which the erase
        // removes again.
        if (HWND window = talk().conversations[windowId]) DestroyWindow(window);
        talk().conversations.erase(windowId);
        return state().closeConversation(windowId);
    });
}
EXPORT INT_PTR talkTestCloseConsole(int32_t medium, int32_t cid) {
    return onModelThread<INT_PTR>([&] {
        if (HWND window = talk().consoles[{medium, cid}]) DestroyWindow(window);
        talk().consoles.erase({medium, cid});
        return state().closeConsole(medium, cid);
    });
}
EXPORT const char* talkTestNote(int32_t index) {
    return handedOut(onModelThread<std::optional<std::string>>([&]() -> std::optional<std::string> {
        const auto& notes = state().notes();
        if (index < 0 || index >= static_cast<int32_t>(notes.size())) return std::nullopt;
        return notes[index];
    }));
}
EXPORT HWND talkTestWindow(int32_t windowId, int32_t medium, int32_t cid) {
    return onModelThread<HWND>([&]() -> HWND {
        // Any negative id selects the console lookup. It uses find rather than indexing, so that
        // asking for an unknown window leaves no empty slot behind.
        if (windowId >= 0) {
            auto found = talk().conversations.find(windowId);
            return found == talk().conversations.end() ? nullptr : found->second;
        }
        auto found = talk().consoles.find({medium, cid});
        return found == talk().consoles.end() ? nullptr : found->second;
    });
}
