// The DCC manager with 500 transfers, loaded as the host loads it: listing
// them, and the repaint of the list that its 200 ms timer brings while they
// run, with the column texts of the rows on screen rebuilt each time.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <windows.h>

#include "component_exports.h"
#include "route_peerdeck.h"

namespace {

constexpr int kTransfers = 500;
constexpr UINT_PTR kRepaintTimer = 1000;

int32_t acceptCommand(int32_t, const char*, const char*)
{
    return 0;
}

// What the message loop does when the queue is empty: paint.
void serveMessages()
{
    MSG message;
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&message);
}

// peerdeck.dll with its window up and the transfers started.
class Deck {
public:
    Deck()
    {
        setenv("TESSIVAR_HEADLESS", "1", 0);
        const std::filesystem::path settings = std::filesystem::temp_directory_path() / "peerdeck_benchmark";
        std::filesystem::create_directories(settings);
        m_module = LoadLibrary(PEERDECK_DLL);
        const std::string settingsDir = settings.string() + "/";
        get<SetConfigFn>("setConfig")(settingsDir.c_str());
        get<SetSkinFn>("setSkin")(DEFAULT_SKIN_DIR);
        get<CreateFn>("create")(nullptr, nullptr);
        RECT place{30, 30, 30 + 640, 30 + 480};
        get<SetConstraintsFn>("setConstraints")(0, &place);
        get<InitControlFn>("initControl")(0, nullptr);
        get<SetSendToEngineFn>("setSendToEngine")(&acceptCommand);
        window = FindWindow("peerdeck manager for tessivar", nullptr);
        list = FindWindowEx(window, nullptr, "manager list for peerdeck", nullptr);
    }
    ~Deck() { FreeLibrary(m_module); }

    template <class Fn>
    Fn get(const char* name)
    {
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(m_module, name)));
    }

    void startTransfers()
    {
        auto addCompPtr = get<AddCompPtrFn>("addCompPtr");
        auto info = get<DccInfoFn>("info");
        for (int id = 1; id <= kTransfers; ++id) {
            const std::string file = "file" + std::to_string(id) + ".zip";
            DccEvent started{id, 1, DCC_SEND_STARTED, 1, 0, 1000000, "peer", file.c_str()};
            addCompPtr(PEERDECK_OFFER, &started);
            DccStateInfo connected{id, 0};
            info(DCC_INFO_STATE, &connected);
            serveMessages();
        }
    }

    HWND window = nullptr;
    HWND list = nullptr;

private:
    HMODULE m_module = nullptr;
};

void listFiveHundredTransfers(benchmark::State& state)
{
    for (auto _ : state) {
        Deck deck;
        deck.startTransfers();
        benchmark::DoNotOptimize(deck.list);
    }
}
BENCHMARK(listFiveHundredTransfers)->Unit(benchmark::kMillisecond);

// One tick of the repaint timer after every transfer on screen moved on.
void repaintFiveHundredTransfers(benchmark::State& state)
{
    Deck deck;
    deck.startTransfers();
    auto info = deck.get<DccInfoFn>("info");
    int32_t sent = 0;
    for (auto _ : state) {
        state.PauseTiming();
        sent += 1000;
        for (int id = 1; id <= 20; ++id) {
            DccProgressInfo progress{id, sent % 1000000, 0};
            info(DCC_INFO_PROGRESS, &progress);
        }
        state.ResumeTiming();
        SendMessage(deck.list, WM_TIMER, kRepaintTimer, 0);
        serveMessages();
    }
}
BENCHMARK(repaintFiveHundredTransfers)->Unit(benchmark::kMillisecond);

// Every transfer reports once, then the list paints.
void progressOfFiveHundredTransfers(benchmark::State& state)
{
    Deck deck;
    deck.startTransfers();
    auto info = deck.get<DccInfoFn>("info");
    int32_t sent = 0;
    for (auto _ : state) {
        sent = (sent + 1000) % 1000000;
        for (int id = 1; id <= kTransfers; ++id) {
            DccProgressInfo progress{id, sent, 0};
            info(DCC_INFO_PROGRESS, &progress);
        }
        serveMessages();
    }
}
BENCHMARK(progressOfFiveHundredTransfers)->Unit(benchmark::kMillisecond);

}  // namespace
