// What resource lookups, dialog creation and list filling cost.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "fixtures/fixture_ids.h"
#include "windows.h"

namespace {

// The module handle is fetched once before the loop, so only the string lookup and the copy are
// timed.
void loadString(benchmark::State& state) {
    HMODULE self = GetModuleHandle(nullptr);
    char buffer[64];
    for (auto _ : state) benchmark::DoNotOptimize(LoadString(self, IDS_SEVENTEEN, buffer, sizeof buffer));
}
BENCHMARK(loadString);

// Finds a resource by its text name, where the other lookups here use numbers.
void findNamedResource(benchmark::State& state) {
    HMODULE self = GetModuleHandle(nullptr);
    for (auto _ : state) benchmark::DoNotOptimize(FindResource(self, "blob", RT_RCDATA));
}
BENCHMARK(findNamedResource);

// Accepts the default focus and handles nothing else, so the dialog benchmark measures creation
// and not the filling of controls.
INT_PTR CALLBACK quietProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

void createAndDestroyDialog(benchmark::State& state) {
    HMODULE self = GetModuleHandle(nullptr);
    for (auto _ : state) {
        HWND dialog = CreateDialogParam(self, MAKEINTRESOURCE(IDD_LOGIN), nullptr, quietProc, 0);
        DestroyWindow(dialog);
    }
}
BENCHMARK(createAndDestroyDialog);

void fillSortedListBox(benchmark::State& state) {
    HWND list = CreateWindowEx(0, "ListBox", "", WS_POPUP | LBS_SORT, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    std::vector<std::string> names;
    // The multiplier scatters the numbers, so sorted insertion does not always append. 7919 shares
    // no factor with 100000, so names do not repeat: 1 gives 7919, and 13 gives 102947, cut to
    // 2947.
    for (int i = 0; i < state.range(0); ++i) names.push_back("buddy" + std::to_string((i * 7919) % 100000));
    for (auto _ : state) {
        // Each round starts from an empty list; clearing the previous round's entries is part of
        // the measured time.
        SendMessage(list, LB_RESETCONTENT, 0, 0);
        for (const std::string& name : names) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    // Reports the rate per added string, which makes the two list lengths comparable.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    DestroyWindow(list);
}
BENCHMARK(fillSortedListBox)->Arg(100)->Arg(1000);

}  // namespace
