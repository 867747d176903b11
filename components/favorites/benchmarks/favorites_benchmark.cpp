// Benchmark: a Favorites folder of 2,000 entries read and filled into the
// drawer's favorites list, through the built favorites.dll, the host's relay
// window and the built list.dll, headless.
#include <benchmark/benchmark.h>

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "component_exports.h"
#include "frame/drawer_favorites.h"
#include "route_list.h"
#include "testapi/user.h"

namespace {

namespace fs = std::filesystem;

// Times how long a refresh of a large Favorites folder takes, from reading the files to the
// painted list. The setup writes the shortcut files, creates a parent window and a list control,
// points the favorites module at the folder and joins the two through the relay. Only the refresh
// and the message pump that follows it are inside the timed loop.
std::string windowsPath(const fs::path& native) {
    std::string path = native.string();
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

template <class Fn>
Fn exportOf(HMODULE module, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

void FavoritesFolderOf2000EntriesFilled(benchmark::State& state) {
    // The process id keeps runs side by side out of each other's folder, and remove_all clears
    // leftovers that would change the entry count.
    const fs::path settings = fs::temp_directory_path() / ("favorites_bench_" + std::to_string(::getpid()));
    fs::remove_all(settings);
    fs::create_directories(settings / "Favorites");
    for (int i = 0; i < 2000; ++i)
        std::ofstream(settings / "Favorites" / ("site " + std::to_string(i) + ".url")) << "[InternetShortcut]\n";

    testapi::resetUser();
    WNDCLASS parentClass{};
    parentClass.lpfnWndProc = DefWindowProc;
    parentClass.lpszClassName = "Favorites Benchmark Window";
    RegisterClass(&parentClass);
    HWND parent = CreateWindowEx(0, parentClass.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, 754, 480, nullptr,
                                 nullptr, nullptr, nullptr);
    HMODULE list = LoadLibrary((std::string(PROGRAM_DIR) + "/list.dll").c_str());
    HMODULE favorites = LoadLibrary((std::string(PROGRAM_DIR) + "/favorites.dll").c_str());
    if (!list || !favorites) {
        state.SkipWithError("list.dll or favorites.dll not built");
        return;
    }
    auto listAddCompPtr = exportOf<AddCompPtrFn>(list, "addCompPtr");
    exportOf<CreateFn>(list, "create")(parent, nullptr);
    ListCreateRecord create{};
    create.rect = RECT{660, 32, 730, 194};
    create.parent = parent;
    create.textColor = 0xFFC700;
    create.indent = 11;
    create.visible = 1;
    const int32_t listId = listAddCompPtr(LIST_CREATE, &create);
    // The folder goes over in Windows form with a closing backslash, though the files were made
    // through the native path.
    exportOf<SetConfigFn>(favorites, "setConfig")((windowsPath(settings) + "\\").c_str());
    exportOf<InitControlFn>(favorites, "initControl")(0, parent);

    frame::DrawerFavorites relay;
    frame::DrawerFavorites::Component component;
    component.setList = exportOf<SetListFn>(favorites, "setList");
    component.refreshList = exportOf<RefreshListFn>(favorites, "refreshList");
    component.onDblClick = exportOf<OnDblClickFn>(favorites, "onDblClick");
    relay.attach(parent, nullptr, listAddCompPtr, listId, component);  // the first fill
    relay.setShown(true);  // as the open drawer has it
    for (auto _ : state) {
        component.refreshList();
        // Pumping inside the loop charges each refresh with its own messages instead of letting
        // them pile up.
        testapi::pumpMessages();  // the list shown again and painted once
    }
    // The factor has to equal the number of files written above, or the rate per entry is wrong.
    state.SetItemsProcessed(state.iterations() * 2000);

    FreeLibrary(favorites);
    FreeLibrary(list);
    testapi::resetUser();
    fs::remove_all(settings);
}
BENCHMARK(FavoritesFolderOf2000EntriesFilled)->Unit(benchmark::kMillisecond);

}  // namespace
