// Benchmarks: the staged start-up with the recording libraries, headless,
// routed events sent from a network thread through a host window, and the
// preferences opened over every component's pages.
#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

#include <benchmark/benchmark.h>

#include <windows.h>

#include "component_registry.h"
#include "prefs_dialog.h"
#include "recorder.h"
#include "route_hub.h"
#include "startup_stages.h"
#include "testapi/user.h"
#include "win32_services.h"

namespace {

namespace fs = std::filesystem;

// A main window without a skin or splash: what the stages and the hub ask
// of it answers at once.
struct HeadlessWindow : StartupView, HostActions {
    SIZE bodySize() override { return {640, 480}; }
    // Gives every control the same visible rectangle, 200 wide and 20 high, so no name passed by
    // the stages can fail a lookup here.
    Placement mainControl(const char*) override { return {true, {10, 5, 210, 25}}; }
    bool drawerControlVisible(const char*) override { return true; }
    void stageDone(int) override {}
    void hideSplash() override {}
    void addFontResource() override {}
    HFONT createDrawerFont() override { return nullptr; }
    void createScrollControls() override {}
    void setDrawerScrollPosition(int) override {}
    void setDrawerScrollRange(int) override {}
    void attachFavorites(ComponentRecord&, int32_t) override {}
    void favoritesListEvent(int32_t, INT_PTR) override {}
    void addToConnectionManager(ComponentRecord&) override {}
    HWND openPreferencesHidden() override { return nullptr; }
    void openPreferences() override {}
    void showHostPage(const std::string&) override {}
    void showHelp(const std::string&) override {}
    void runConnectionManager() override {}
    void destroyMainWindow() override {}
    void setTopmost(bool) override {}
    void toggleMainWindowShown() override {}
};

// Swaps each slash for a backslash and ends the path with one, so callers append a file name
// directly: "/tmp/x" becomes "\tmp\x\". A path that already ends in a separator would get two.
std::string windowsPath(const fs::path& native) {
    std::string path = native.string();
    for (char& c : path)
        if (c == '/') c = '\\';
    return path + "\\";
}

// A program directory holding the recording libraries, the IRC engine
// listed in Component.ini.
struct Program {
    // The process id keeps two benchmark processes running at once out of each other's files.
    // Within one process every Program uses this same directory, so two of them must not be alive
    // together.
    fs::path root = fs::temp_directory_path() / ("tessivar_host_bench_" + std::to_string(::getpid()));
    HostContext context;
    Program() {
        // Clears what a run with the same process id left behind if it ended before its
        // destructor; copy_file would throw on a file that already exists.
        fs::remove_all(root);
        // WritePrivateProfileString creates the file but not its directories, so users/global has
        // to exist before Component.ini is written below.
        fs::create_directories(root / "users" / "global");
        // copy_file throws for anything but a regular file, so RECORDING_DIR must hold no
        // subdirectories.
        for (const auto& entry : fs::directory_iterator(RECORDING_DIR))
            fs::copy_file(entry.path(), root / entry.path().filename());
        context.paths.programDir = windowsPath(root);
        context.paths.globalDir = context.paths.programDir + "users\\global\\";
        context.paths.settingsDir = context.paths.programDir + "users\\default\\";
        context.paths.skinDir = context.paths.programDir + "skins\\Default\\";
        std::string ini = context.paths.globalDir + "Component.ini";
        // Number counts the entries that follow, and their numbering starts at 00, so one entry
        // means Number=1 and Component00.
        WritePrivateProfileString("Components", "Number", "1", ini.c_str());
        WritePrivateProfileString("Components", "Component00 Filename",
                                  (context.paths.programDir + "connect.dll").c_str(), ini.c_str());
    }
    ~Program() { fs::remove_all(root); }
};

void StartupToStageSix(benchmark::State& state) {
    Program program;
    Win32Services services;
    HeadlessWindow window;
    for (auto _ : state) {
        state.PauseTiming();
        recorderClear();
        auto registry = std::make_unique<ComponentRegistry>(services);
        registry->forbidSave();
        // A copy for each iteration, so whatever the start-up writes into the context is gone
        // before the next one begins.
        HostContext context = program.context;
        state.ResumeTiming();
        {
            // The inner scope destroys the stages before registry.reset(), since they are built on
            // *registry. Their construction and destruction therefore count in the measured time.
            StartupStages stages(*registry, context, services, window);
            benchmark::DoNotOptimize(stages.startComponents());
        }
        // Releasing the libraries belongs to the exit, not the start-up.
        state.PauseTiming();
        registry.reset();
        // The timer has to run again here, because the next iteration opens with PauseTiming.
        state.ResumeTiming();
    }
}
BENCHMARK(StartupToStageSix)->Unit(benchmark::kMillisecond);

struct HubWindow {
    // Unpacks a routed event: wParam carries the header's address and lParam the payload's. What
    // the hub returns becomes the result of the sender's SendMessage.
    static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        // Null until createHubWindow stores the hub, so the messages sent during CreateWindowEx
        // fall through to DefWindowProc.
        auto* hub = reinterpret_cast<RouteHub*>(GetWindowLongPtr(window, GWLP_USERDATA));
        if (message == WM_ROUTE_EVENT && hub)
            return hub->routeEvent(reinterpret_cast<const RouteHeader*>(wParam), reinterpret_cast<void*>(lParam));
        return DefWindowProc(window, message, wParam, lParam);
    }
};

// The registry, context and hub of a started set of recording libraries.
struct StartedHub {
    // The order of these members matters. Each one is built from those above it, and destruction
    // runs backwards, so the hub and the stages go before the registry, and the directory with the
    // libraries is deleted last.
    Program program;
    Win32Services services;
    HeadlessWindow actions;
    ComponentRegistry registry{services};
    HostContext context = program.context;
    StartupStages stages{registry, context, services, actions};
    RouteHub hub{registry, context, actions};
    StartedHub() {
        registry.forbidSave();
        stages.startComponents();
    }
};

// The window belongs to the calling thread, which must handle its messages. It keeps a bare
// pointer to the hub, so it has to be destroyed before the hub is.
HWND createHubWindow(RouteHub& hub) {
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = &HubWindow::proc;
    windowClass.lpszClassName = "Tessivar Benchmark Hub";
    // Later calls in the same process find the class already registered and this one fails; the
    // first registration still serves, so the result is not looked at.
    RegisterClass(&windowClass);
    HWND created = CreateWindowEx(0, windowClass.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  nullptr, nullptr);
    SetWindowLongPtr(created, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&hub));
    return created;
}

// The same send from the GUI thread itself: what the hub and the receiver cost.
void RoutedEventsOnTheGuiThread(benchmark::State& state) {
    StartedHub started;
    HWND window = createHubWindow(started.hub);
    RouteHeader header = makeRouteHeader("talk", TALK_TEXT_LINE, 0);
    for (auto _ : state) {
        // Within one thread SendMessage calls the window procedure directly, so this benchmark
        // needs no message loop.
        benchmark::DoNotOptimize(SendMessage(window, WM_ROUTE_EVENT, reinterpret_cast<WPARAM>(&header), 0));
        if (state.iterations() % 4096 == 0) recorderClear();
    }
    // One iteration is one event, which makes the reported item rate events per second.
    state.SetItemsProcessed(state.iterations());
    DestroyWindow(window);
}
BENCHMARK(RoutedEventsOnTheGuiThread);

// The roles are swapped: the benchmark's own thread plays the network and the new thread owns the
// window. Each send blocks until the other thread has taken and answered it, so the time includes
// two thread switches.
void RoutedEventsFromANetworkThread(benchmark::State& state) {
    StartedHub started;
    std::atomic<HWND> window{nullptr};
    std::thread gui([&] {
        // Created on this thread because a window's messages are delivered to the thread that made
        // it.
        HWND created = createHubWindow(started.hub);
        // Published after createHubWindow has returned, when the hub pointer is already in place,
        // so the waiting thread cannot send to a window without a hub.
        window = created;
        MSG message;
        while (GetMessage(&message, nullptr, 0, 0) > 0) DispatchMessage(&message);
        // A window can be destroyed only by the thread that created it, hence here and not after
        // the join.
        DestroyWindow(created);
    });
    while (!window) std::this_thread::yield();

    RouteHeader header = makeRouteHeader("talk", TALK_TEXT_LINE, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(SendMessage(window, WM_ROUTE_EVENT, reinterpret_cast<WPARAM>(&header), 0));
        if (state.iterations() % 4096 == 0) recorderClear();
    }
    state.SetItemsProcessed(state.iterations());
    // PostQuitMessage would act on the calling thread's queue. Posting WM_QUIT to the window
    // reaches the other thread's queue, where GetMessage returns 0 and ends the loop.
    PostMessage(window, WM_QUIT, 0, 0);
    // Must come before the function returns, since the thread uses started.hub.
    gui.join();
}
// The sending thread is blocked for much of each event, so its CPU time would leave out the work
// done on the window's thread; wall-clock time covers both.
BENCHMARK(RoutedEventsFromANetworkThread)->UseRealTime();

struct NoTray : PrefsHost {
    void setSystemTray(bool) override {}
};

// Opening the preferences as a person sees it: dialog 105 with the tree of
// the host's pages and of the eleven components, ten of them with pages of
// their own, and the General page, painted.
void PreferencesOpenWithTenComponentsPages(benchmark::State& state) {
    StartedHub started;
    NoTray host;
    PrefsDialog preferences(PrefsEnvironment{started.registry, started.context, started.services, host});
    HWND owner = createHubWindow(started.hub);
    HINSTANCE instance = GetModuleHandle(nullptr);
    for (auto _ : state) {
        preferences.open(owner, instance);
        // Handled inside the measured time, because the painting waits in the queue when open()
        // returns.
        testapi::pumpMessages();
        state.PauseTiming();
        if (!preferences.opened()) state.SkipWithError("the preferences did not open");
        preferences.close();
        // Works off what closing left in the queue, so it is not charged to the next opening.
        testapi::pumpMessages();
        recorderClear();
        state.ResumeTiming();
    }
    DestroyWindow(owner);
}
BENCHMARK(PreferencesOpenWithTenComponentsPages)->Unit(benchmark::kMillisecond);

}  // namespace
