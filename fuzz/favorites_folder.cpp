// A Favorites folder as a user's disk may hold it: files and folders with
// whatever names the input gives, read into the favorites tree and walked
// by double clicks on the rows it lists. Every row names something inside
// the folder, and every entry opened through the shell lies inside it.
#include <stddef.h>
#include <stdint.h>

#include <fuzzer/FuzzedDataProvider.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "favorites_component.h"
#include "favorites_list.h"
#include "fuzz_support.h"
#include "testapi/shell.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> g_rows;

LRESULT CALLBACK listProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_FAVORITES_CLEAR) g_rows.clear();
    if (message == WM_FAVORITES_ADD) g_rows.push_back(reinterpret_cast<const FavoritesEntry*>(wParam)->text);
    return message == WM_FAVORITES_CLEAR || message == WM_FAVORITES_ADD ? 0
                                                                         : DefWindowProc(window, message, wParam, lParam);
}

std::string windowsPath(std::string path) {
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static HWND list = [] {
        WNDCLASS listClass{};
        listClass.lpfnWndProc = listProcedure;
        listClass.lpszClassName = "favorites fuzz list";
        RegisterClass(&listClass);
        return CreateWindowEx(0, "favorites fuzz list", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr);
    }();
    const fs::path settings = fs::path(fuzz::scratchDirectory()) / "settings";
    const fs::path folder = settings / "Favorites";
    std::error_code ignored;
    fs::remove_all(settings, ignored);
    fs::create_directories(folder);

    // Each name a file or a folder, below the folder made last or the top.
    FuzzedDataProvider input(data, size);
    std::vector<fs::path> folders{folder};
    for (int i = 0, n = input.ConsumeIntegralInRange<int>(0, 24); i < n && input.remaining_bytes() > 0; ++i) {
        const bool isFolder = input.ConsumeBool();
        const fs::path& parent = folders[input.ConsumeIntegralInRange<size_t>(0, folders.size() - 1)];
        std::string name = input.ConsumeRandomLengthString(64);
        std::erase(name, '/');
        std::erase(name, '\0');
        if (name.empty() || name == "." || name == "..") continue;
        if (isFolder) {
            if (fs::create_directory(parent / name, ignored)) folders.push_back(parent / name);
        } else if (FILE* file = fopen((parent / name).c_str(), "wb")) {
            fclose(file);
        }
    }
    std::vector<uint8_t> clicks = input.ConsumeRemainingBytes<uint8_t>();

    testapi::resetShell();
    const std::string top = windowsPath(folder.string()) + "\\";
    {
        favorites::Favorites tree;
        tree.setSettingsDirectory((windowsPath(settings.string()) + "\\").c_str());
        tree.setList(list);
        tree.refresh();
        for (uint8_t click : clicks) {
            for (const std::string& row : g_rows)
                if (row.empty() || row == "." || row == ".." || row.find_first_of("\\/") != std::string::npos)
                    __builtin_trap();
            if (g_rows.empty()) break;
            const std::string text = g_rows[click % g_rows.size()];
            tree.doubleClick(text.c_str());
        }
    }
    for (const testapi::ShellExecuteRecord& opened : testapi::shellExecutions())
        if (opened.file.compare(0, top.size(), top) != 0 || opened.file.find("\\..\\") != std::string::npos)
            __builtin_trap();
    fs::remove_all(settings, ignored);
    return 0;
}
