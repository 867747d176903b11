// How fast the buddy list loads, follows presence and paints: buddy.dll
// and list.dll in a host window that routes their events as the host
// program does, with the default skin and a BuddyList.dat of 5,000 buddies.
#include <benchmark/benchmark.h>
#include <strings.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "component_exports.h"
#include "geometry/skin_geometry.h"
#include "model/skin_document.h"
#include "revision/buddy_revision.h"
#include "route_buddy.h"
#include "testapi/user.h"
#include "windows.h"
#include "xml/xml_tree.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kGroups = 20;
constexpr int kBuddiesPerGroup = 250;
constexpr int kBuddies = kGroups * kBuddiesPerGroup;

std::string keyOf(int buddy)
{
    return "1:buddy" + std::to_string(buddy) + ":Buddy " + std::to_string(buddy);
}

fs::path userRoot(const char* name)
{
    return fs::temp_directory_path() / ("buddy_benchmark_" + std::to_string(::getpid())) / name;
}

std::string windowsForm(const fs::path& directory)
{
    std::string path = directory.string() + "/";
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

// A user directory holding a buddy list of 20 groups of 250 buddies, one
// AIM entry each, in the Win32 form the host hands out.
std::string fullUserDirectory()
{
    const fs::path root = userRoot("full");
    fs::create_directories(root);
    std::ofstream file(root / "BuddyList.dat", std::ios::binary);
    file << "TESSIVAR_BUDDYLIST\r\n1 1\r\n" << kGroups << "\r\n";
    for (int group = 0; group < kGroups; ++group) {
        file << "Group " << group << "\r\n" << kBuddiesPerGroup << "\r\n";
        for (int i = 0; i < kBuddiesPerGroup; ++i) {
            const int buddy = group * kBuddiesPerGroup + i;
            file << "Buddy " << buddy << "\r\n1\r\n1\r\n" << keyOf(buddy) << "\r\nBuddy " << buddy << "\r\n";
        }
    }
    return windowsForm(root);
}

// A user directory whose buddy list has no groups yet.
std::string emptyUserDirectory()
{
    const fs::path root = userRoot("empty");
    fs::create_directories(root);
    std::ofstream(root / "BuddyList.dat", std::ios::binary) << "TESSIVAR_BUDDYLIST\r\n1 1\r\n0\r\n";
    return windowsForm(root);
}

AddCompPtrFn g_listAddCompPtr = nullptr;
AddCompPtrFn g_buddyAddCompPtr = nullptr;
// The longest a routed buddy event held the GUI thread, in microseconds.
std::atomic<long long> g_longestEvent{0};

// How long the GUI thread leaves a posted message waiting, as it would a
// person's click: a prober thread posts one at a time and the host window
// notes the longest wait from post to handling, in microseconds.
constexpr UINT kProbeMessage = WM_APP + 7;
std::atomic<long long> g_probePosted{0};  // steady-clock microseconds; 0 when none is waiting
std::atomic<long long> g_longestWait{0};

long long nowMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

LRESULT CALLBACK hostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kProbeMessage) {
        const long long waited = nowMicroseconds() - g_probePosted.exchange(0);
        if (waited > g_longestWait)
            g_longestWait = waited;
        return 0;
    }
    if (message != WM_ROUTE_EVENT)
        return DefWindowProc(window, message, wParam, lParam);
    const auto* header = reinterpret_cast<const RouteHeader*>(wParam);
    void* payload = reinterpret_cast<void*>(lParam);
    if (strcasecmp(header->target, "list") == 0)
        return g_listAddCompPtr(header->event, payload);
    if (strcasecmp(header->target, "buddy") == 0) {
        const auto start = Clock::now();
        const LRESULT result = g_buddyAddCompPtr(header->event, payload);
        const long long spent =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
        if (spent > g_longestEvent)
            g_longestEvent = spent;
        return result;
    }
    return 0;  // no chat mediums
}

template <typename Function>
Function exportOf(HMODULE module, const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The two libraries loaded and the buddy list set up as the start-up stages do.
class BuddyHost {
public:
    enum class List { Full, Empty };

    explicit BuddyHost(List list = List::Full)
    {
        static const std::string full = fullUserDirectory();
        const std::string userDirectory = list == List::Full ? full : emptyUserDirectory();
        static const bool registered = [] {
            WNDCLASS windowClass{};
            windowClass.lpfnWndProc = hostProcedure;
            windowClass.lpszClassName = "BuddyBenchmarkHost";
            return RegisterClass(&windowClass) != 0;
        }();
        (void)registered;
        m_host = CreateWindowEx(0, "BuddyBenchmarkHost", "host", WS_POPUP, 600, 0, 300, 300, nullptr, nullptr,
                                nullptr, nullptr);
        m_list = LoadLibrary(TESSIVAR_PROGRAM_DIR "/list.dll");
        m_buddy = LoadLibrary(TESSIVAR_PROGRAM_DIR "/buddy.dll");
        g_listAddCompPtr = exportOf<AddCompPtrFn>(m_list, "addCompPtr");
        g_buddyAddCompPtr = exportOf<AddCompPtrFn>(m_buddy, "addCompPtr");
        exportOf<CreateFn>(m_list, "create")(m_host, nullptr);
        m_userDirectory = userDirectory;
    }
    ~BuddyHost()
    {
        FreeLibrary(m_buddy);
        FreeLibrary(m_list);
        DestroyWindow(m_host);
        testapi::pumpMessages();
    }

    // setConfig to initControl, then the first paint.
    void start()
    {
        exportOf<SetConfigFn>(m_buddy, "setConfig")(m_userDirectory.c_str());
        exportOf<SetSkinFn>(m_buddy, "setSkin")(DEFAULT_SKIN_DIR);
        exportOf<CreateFn>(m_buddy, "create")(m_host, nullptr);
        RECT place{30, 30, 230, 630};
        exportOf<SetConstraintsFn>(m_buddy, "setConstraints")(0, &place);
        exportOf<InitControlFn>(m_buddy, "initControl")(0, m_host);
        testapi::pumpMessages();
        m_window = FindWindow("Buddy List : Tessivar", "Buddy List : Tessivar");
    }

    HWND host() const { return m_host; }
    HWND window() const { return m_window; }
    // Entries in BuddyList.dat as saved.
    int savedEntries() const
    {
        std::string path = m_userDirectory + "BuddyList.dat";
        for (char& c : path)
            if (c == '\\')
                c = '/';
        std::ifstream file(path);
        int entries = 0;
        for (std::string line; std::getline(file, line);)
            entries += line.rfind("1:buddy", 0) == 0;
        return entries;
    }

private:
    HWND m_host = nullptr;
    HWND m_window = nullptr;
    HMODULE m_list = nullptr;
    HMODULE m_buddy = nullptr;
    std::string m_userDirectory;
};

// Runs send on a thread of its own, as a medium's network thread routes its
// events, while this (the GUI) thread serves the queue; returns once send
// is done and what it left queued is served.
template <typename Send>
void sendFromANetworkThread(const BuddyHost& host, Send send)
{
    std::atomic<bool> done{false};
    std::thread network([&] {
        send();
        done = true;
        PostMessage(host.host(), WM_NULL, 0, 0);
    });
    while (!done) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        testapi::pumpMessages();
    }
    network.join();
    testapi::pumpMessages();
}

void routeToBuddy(const BuddyHost& host, int32_t event, void* record)
{
    RouteHeader header = makeRouteHeader("buddy", event, 0);
    SendMessage(host.host(), WM_ROUTE_EVENT, reinterpret_cast<WPARAM>(&header), reinterpret_cast<LPARAM>(record));
}

void loadAndShowFiveThousandBuddies(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        {
            BuddyHost host;
            state.ResumeTiming();
            host.start();
            state.PauseTiming();
            if (!host.window())
                state.SkipWithError("no buddy list window");
        }
        state.ResumeTiming();
    }
}
BENCHMARK(loadAndShowFiveThousandBuddies)->Unit(benchmark::kMillisecond)->Iterations(5);

// 10,000 events from another thread, as a medium's network thread routes
// them: every buddy signs on, then every buddy goes away. Timed until the
// last row is painted. The counters are the longest the GUI thread spent in
// one event and the longest a posted message waited for it.
void presenceEventsFromANetworkThread(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        BuddyHost host;
        host.start();
        g_longestEvent = 0;
        g_longestWait = 0;
        std::atomic<bool> probing{true};
        std::thread prober([&] {
            while (probing) {
                if (g_probePosted == 0) {
                    g_probePosted = nowMicroseconds();
                    PostMessage(host.host(), kProbeMessage, 0, 0);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        state.ResumeTiming();
        sendFromANetworkThread(host, [&] {
            for (int pass = 0; pass < 2; ++pass) {
                for (int buddy = 0; buddy < kBuddies; ++buddy) {
                    const std::string key = keyOf(buddy);
                    const int32_t event = pass == 0 ? BUDDY_SIGNED_ON : BUDDY_AWAY;
                    BuddyEvent record{1, key.c_str(), "AIM - me", nullptr, nullptr, 1, event, 0};
                    routeToBuddy(host, event, &record);
                }
            }
        });
        state.PauseTiming();
        probing = false;
        prober.join();
        testapi::pumpMessages();
        g_probePosted = 0;
        state.counters["longest_event_ms"] = static_cast<double>(g_longestEvent) / 1000.0;
        state.counters["longest_wait_ms"] = static_cast<double>(g_longestWait) / 1000.0;
        state.ResumeTiming();
    }
}
BENCHMARK(presenceEventsFromANetworkThread)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A medium filing 5,000 buddies of a server-side list from its network
// thread (buddy event 3), into a buddy list that starts empty; timed until
// the rows are painted and BuddyList.dat holds them all.
void newEntriesFromANetworkThread(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        BuddyHost host(BuddyHost::List::Empty);
        host.start();
        state.ResumeTiming();
        sendFromANetworkThread(host, [&] {
            for (int buddy = 0; buddy < kBuddies; ++buddy) {
                const std::string key = keyOf(buddy);
                const std::string name = "Buddy " + std::to_string(buddy);
                const std::string group = "Group " + std::to_string(buddy / kBuddiesPerGroup);
                BuddyEntryRecord record{group.c_str(), "Imported", key.c_str(), 1, name.c_str()};
                routeToBuddy(host, BUDDY_NEW_ENTRY, &record);
            }
        });
        // The last write waits for its turn (at most half a second).
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (host.savedEntries() != kBuddies && Clock::now() < deadline) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            testapi::pumpMessages();
        }
        if (host.savedEntries() != kBuddies) {
            state.SkipWithError("not every entry saved");
            break;
        }
    }
}
BENCHMARK(newEntriesFromANetworkThread)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// One paint of the whole window: its frame, the widgets and the list's
// visible rows.
void paintTheWindow(benchmark::State& state)
{
    BuddyHost host;
    host.start();
    for (auto _ : state) {
        InvalidateRect(host.window(), nullptr, FALSE);
        EnumChildWindows(
            host.window(),
            [](HWND child, LPARAM) {
                InvalidateRect(child, nullptr, FALSE);
                return TRUE;
            },
            0);
        testapi::pumpMessages();
    }
}
BENCHMARK(paintTheWindow)->Unit(benchmark::kMillisecond);

// buddy.xml and peerdeck.xml read with the buddy list's revision (the DCC
// manager reads its file with it too), every background resolved.
void loadBuddyAndDccSkins(benchmark::State& state)
{
    skin::xml::XmlSession session;
    for (auto _ : state) {
        for (const char* name : {"buddy.xml", "peerdeck.xml"}) {
            skin::SkinDocument document(buddy::skinRevision());
            document.setSkinDirectory(DEFAULT_SKIN_DIR);
            document.setPath(std::string(DEFAULT_SKIN_DIR) + name);
            if (document.loadSkin() != 0)
                state.SkipWithError(name);
            for (const auto& component : document.components)
                for (const skin::SkinBackground& background : component->backgrounds)
                    if (background.rect)
                        benchmark::DoNotOptimize(skin::resolveRect(*background.rect, 150, 236));
        }
    }
}
BENCHMARK(loadBuddyAndDccSkins)->Unit(benchmark::kMicrosecond);

}  // namespace
