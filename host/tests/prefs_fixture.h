// The preferences dialog of a running program, driven on its GUI thread:
// the tree's items clicked and the pages on show read back.
#pragma once

#include "program_fixture.h"
#include "resource_ids.h"
#include "testapi/comctl.h"
#include "testapi/dialogs.h"

namespace prefs_fixture {

using program_fixture::Lines;
using program_fixture::ProgramDir;

// A running program with the standard components, its preferences dialog
// opened from the system menu.
struct PrefsRun {
    ProgramDir program;
    explicit PrefsRun(const Lines& components = program_fixture::kStandard) : program(components) {
        program.listEngine();
        program.chooseSkin();
    }
    // Runs the program and, on its GUI thread, drive(main, preferences).
    void run(const std::function<void(HWND, HWND)>& drive) {
        EXPECT_EQ(program.run("", [&](HWND main) {
            program.onGui([&] {
                SendMessage(main, WM_SYSCOMMAND, ID_PREFERENCES, 0);
                HWND preferences = FindWindow("#32770", "Preferences");
                ASSERT_NE(preferences, nullptr);
                drive(main, preferences);
            });
        }), 0);
    }
};

inline HWND treeOf(HWND preferences) { return GetDlgItem(preferences, IDC_PREFS_TREE); }

inline bool clickPath(HWND preferences, const std::vector<std::string>& path) {
    HTREEITEM item = testapi::findTreeItem(treeOf(preferences), path);
    return item && testapi::clickTreeItem(treeOf(preferences), item);
}

inline std::string text(HWND window) {
    char buffer[512] = {};
    GetWindowText(window, buffer, sizeof buffer);
    return buffer;
}

// The host pages on show.
inline std::vector<HWND> visiblePages(HWND preferences) {
    std::vector<HWND> pages;
    for (HWND page = GetWindow(preferences, GW_CHILD); page; page = GetWindow(page, GW_HWNDNEXT)) {
        char className[64] = {};
        GetClassName(page, className, sizeof className);
        if (std::string(className) == "#32770" && IsWindowVisible(page)) pages.push_back(page);
    }
    return pages;
}

// The control of that id on the page on show; null when none shows it.
inline HWND shownItem(HWND preferences, int id) {
    for (HWND page : visiblePages(preferences))
        if (HWND item = GetDlgItem(page, id)) return item;
    return nullptr;
}

// The host pages on show, each named by its first control's text (a text
// page by its group box's title).
inline std::vector<std::string> shownPages(HWND preferences) {
    std::vector<std::string> shown;
    for (HWND page : visiblePages(preferences)) {
        HWND group = GetDlgItem(page, IDC_TEXT_GROUP);
        shown.push_back(group ? "text " + text(group) : text(GetWindow(page, GW_CHILD)));
    }
    return shown;
}

inline bool contains(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace prefs_fixture
