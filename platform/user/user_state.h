// The window manager's shared state: classes, windows, thread queues and
// input state, all guarded by one mutex. Window procedures are never called
// with the mutex held.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "internal/region.h"
#include "internal/surface.h"
#include "testapi/user.h"
#include "winuser.h"

namespace platform::user {

using Lock = std::unique_lock<std::mutex>;

DWORD currentThreadId();

struct WindowClass {
    std::string name;
    HINSTANCE instance = nullptr;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int windowExtra = 0;
    HICON icon = nullptr;
    HICON smallIcon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    LPCSTR menuName = nullptr;
    ATOM atom = 0;
    std::vector<unsigned char> extra;
};

struct ThreadQueue;

// A message sent from one thread to a window of another; the sender waits
// until `done` (set by finishSent only).
struct SentMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result = 0;
    bool done = false;
    std::shared_ptr<ThreadQueue> sender;
};

struct ThreadQueue {
    DWORD threadId = 0;
    bool alive = true;
    std::condition_variable wake;
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SentMessage>> incoming;
    std::deque<std::function<void()>> tasks;  // run by the thread itself while it pumps
    // Device input waiting to be routed: one entry becomes messages each time
    // the thread has fetched the input messages before it, as Win32 turns
    // raw input into messages only as the thread reads them.
    std::deque<std::function<void()>> rawInput;
    bool quitPosted = false;
    int quitCode = 0;
    int waiting = 0;                     // how many waits of this thread are blocked
    UINT arrived = 0;                    // QS_* kinds queued since the thread last looked at its queue
    uint64_t lookedAtMs = 0;             // when it last looked (timers due later are new)
    std::atomic<uint64_t> signals{0};  // counts wake-ups, so a waiter sees one that came after it looked
    DWORD lastMessageTime = 0;
    POINT lastMessagePos{};
    // With the desktop, a sleeping thread waits on this eventfd beside the
    // display connection; wakeQueue writes it while sleepsOnFd.
    int wakeFd = -1;
    bool sleepsOnFd = false;
    ~ThreadQueue();
};

enum class Placement { Normal, Minimized, Maximized };

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> windowClass;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;  // the desktop for top-level windows
    HWND owner = nullptr;
    UINT_PTR id = 0;
    HMENU menu = nullptr;
    HMENU systemMenu = nullptr;
    LONG_PTR userData = 0;
    std::vector<unsigned char> extra;
    std::string text;
    RECT rect{};  // in the parent's client coordinates
    RECT normalRect{};
    Placement placement = Placement::Normal;
    std::vector<HWND> children;  // front to back
    DWORD threadId = 0;
    std::shared_ptr<ThreadQueue> queue;
    Surface surface;
    Region update;
    bool erase = false;
    std::optional<Region> shape;
    bool destroying = false;
};

struct State {
    std::mutex mutex;
    std::unordered_map<HWND, std::unique_ptr<Window>> windows;
    std::vector<std::shared_ptr<WindowClass>> classes;
    std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
    Window desktop;
    ATOM nextAtom = 0xC000;
    int screenWidth = 1024;
    int screenHeight = 768;
    std::optional<RECT> workArea;
    HWND focus = nullptr;
    HWND active = nullptr;
    HWND capture = nullptr;
    HWND menuKeys = nullptr;  // the popup menu that takes the keys while it is tracked
    POINT cursorPos{};
    UINT doubleClickTime = 500;
    unsigned char keys[256] = {};
    HWND leaveTracked = nullptr;  // TrackMouseEvent(TME_LEAVE)
    struct Drag {
        HWND hwnd = nullptr;
        int hitCode = HTNOWHERE;
        POINT start{};
        RECT startRect{};  // in the parent's client coordinates
    } drag;
    struct Click {
        HWND hwnd = nullptr;
        UINT message = 0;
        uint64_t timeMs = 0;
        POINT pt{};
    } lastClick;
};

State& state();

std::shared_ptr<WindowClass> findClass(State& s, LPCSTR name, HINSTANCE instance);

void insertAtTop(State& s, Window& parent, Window& w);
// Owned windows stay in front of their owner when it comes forward.
void raiseOwned(State& s, HWND owner, int depth);
HWND windowAt(POINT screenPoint, int* hitCode);
void setWindowTextRecord(HWND hwnd, LPCSTR text);
int windowTextRecord(HWND hwnd, LPSTR buffer, int bufferSize);
int windowTextLengthRecord(HWND hwnd);
bool requestRemoteForeground(HWND hwnd);

// Looks a live window up; the mutex must be held. The desktop is found too.
Window* lookup(State& s, HWND hwnd);

// The calling thread's queue, created on first use.
std::shared_ptr<ThreadQueue> currentQueue(State& s);

// Wakes the queue's thread if it waits for a message (after a state change
// that may produce one, such as a post, a send or an invalidation) and
// records the QS_* kinds that arrived; the mutex must be held.
void wakeQueue(ThreadQueue& queue, UINT arrivedKinds = 0);

// The QS_* kind of a posted message: keyboard, mouse move or button, hot
// key, or a plain posted message.
UINT postedKind(UINT message);

// Releases a sender with the result, once: later calls do nothing. The
// mutex must be held.
void finishSent(SentMessage& sent, LRESULT result);

// The QS_* kinds in the calling thread's queue now, and those that arrived
// since it last looked (GetMessage, PeekMessage, WaitMessage); the mutex
// must be held.
UINT queuedKinds(State& s, ThreadQueue& queue);
UINT arrivedKinds(State& s, ThreadQueue& queue);

// Blocks the queue's own thread until something may have arrived for it (a
// post, a send, a wake-up, or a timer that the filter lets through falling
// due), or for at most limitMs of real time; the mutex is held on entry and
// on return. `seen` is the signal count read before the caller looked.
void waitForMessage(State& s, ThreadQueue& queue, Lock& lock, uint64_t seen, HWND filter = nullptr,
                    UINT minMessage = 0, UINT maxMessage = 0, std::optional<uint64_t> limitMs = std::nullopt);

// Blocks the queue's own thread until a wakeQueue after the signal count
// `seen` (read before the caller checked its conditions), or the deadline;
// the mutex is held on entry and on return.
void waitForSignal(ThreadQueue& queue, Lock& lock, uint64_t seen, std::optional<uint64_t> timeoutMs);

// waitForSignal's sleep with the desktop: on the queue's eventfd and the
// display connection together (display_wait.cpp).
void sleepOnDisplay(ThreadQueue& queue, Lock& lock, uint64_t seen, std::optional<uint64_t> timeoutMs);
void signalWakeFd(ThreadQueue& queue);

// Device input for the thread that owns hwnd (see ThreadQueue::rawInput).
void queueRawInput(HWND hwnd, std::function<void()> route);

std::vector<HWND> topLevelWindows();  // front to back

// Geometry, with the mutex held.
RECT nonClientInsets(DWORD style, DWORD exStyle, bool hasMenu);
RECT clientInsets(const Window& w);
POINT screenOrigin(State& s, const Window& w);        // window's top-left on the screen
POINT clientScreenOrigin(State& s, const Window& w);  // client's top-left on the screen
int clientWidth(const Window& w);
int clientHeight(const Window& w);
bool isVisible(State& s, const Window& w);  // the window and all its ancestors
Window* rootOf(State& s, Window* w);
bool isDescendant(State& s, HWND ancestor, HWND hwnd);

// Sends a message, on this thread or to the owning thread (which serves it
// while it pumps). Returns 0 for a dead window or a dead thread.
LRESULT send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
bool post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Runs a task on the thread that owns hwnd (at once when that is the caller).
void runOnOwner(HWND hwnd, std::function<void()> task);

// Serves one message of the calling thread's queue, if there is one.
enum class Pumped { None, Message, Quit };
Pumped pumpOne();

// The window manager's reactions to state changes, from other files.
void activate(HWND hwnd, bool fromMouse);
void releaseWindowState(State& s, HWND hwnd);  // focus, capture, tracking: mutex held
void activateAnotherWindow(HWND leaving);
void killWindowTimers(State& s, HWND hwnd);
void killThreadTimers(State& s, DWORD threadId);
bool nextTimerMessage(State& s, ThreadQueue& queue, HWND filter, UINT minMessage, UINT maxMessage, bool remove,
                      MSG* msg);
// The earliest due time, later than afterMs, of the thread's timers that the
// filter lets through.
std::optional<uint64_t> nextTimerDue(State& s, DWORD threadId, HWND filter, UINT minMessage, UINT maxMessage,
                                     uint64_t afterMs = 0);
void resetTimers();
void resetInput();
void resetMenus();
void resetPopupMenus();
void resetAccelerators();
void resetMessageBoxes();
bool messageMatchesFilter(State& s, HWND msgHwnd, UINT message, HWND filter, UINT minMessage, UINT maxMessage);
void startMove(HWND hwnd, int hitCode);

// Input as a device reports it (test injection and the desktop's events):
// routed as Win32 routes it, to be pumped by the owning threads.
void mouseMoveInput(POINT screenPoint);
void mouseButtonInput(testapi::MouseButton button, bool down);
void mouseWheelInput(int delta);
void mouseLeftInput(HWND root);  // the pointer left this top-level window
// The scan code goes into the key messages' lParam (bits 16-23).
void keyInput(int virtualKey, bool down, unsigned scanCode);
void destroyMenuOfWindow(HMENU menu);

// While a popup menu is tracked its window takes the keyboard, whatever has
// the focus (null: the focus has it again).
void setMenuKeyTarget(HWND menuWindow);
// The window's system menu at the screen point; a choice comes as WM_SYSCOMMAND.
void trackSystemMenu(HWND hwnd, POINT at);
// Enables the system menu's items as the window's state and styles allow.
void updateSystemMenu(HWND hwnd, HMENU menu);

}  // namespace platform::user
