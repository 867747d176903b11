// The real host program with the real list and buddy list, a recording chat
// medium and the stand-ins, in a temporary program directory. A test's
// body runs on the program's GUI thread once the main window is up, so it
// drives the windows as a person would and reads them back in step.
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "list_test_hooks.h"
#include "program_fixture.h"
#include "route_buddy.h"
#include "test_medium_hooks.h"
#include "testapi/clock.h"
#include "testapi/gdi.h"
#include "testapi/user.h"

namespace buddy_test {

using program_fixture::Lines;
namespace fs = std::filesystem;

// Colours of the default skin's state icons and of its idle entries' text,
// as a test finds them among the list's pixels.
constexpr COLORREF kOnlineGreen = RGB(70, 176, 88);
constexpr COLORREF kAwayAmber = RGB(230, 170, 50);
constexpr COLORREF kGoneRed = RGB(206, 74, 62);
constexpr COLORREF kIdleText = RGB(126, 138, 156);

// What a test sees while the program runs; every call is on the GUI thread.
class Session {
public:
    Session(HWND main, const std::string& programDir);

    HWND main() const { return m_main; }
    HWND buddyWindow() const { return m_buddyWindow; }
    HWND listWindow() const { return m_listWindow; }
    const std::string& programDir() const { return m_programDir; }

    LRESULT route(const char* target, int32_t event, int32_t number, void* payload) const;
    // A chat medium's presence event for the entry (key, medium) from session cid.
    int32_t presence(int32_t event, const char* key, int32_t medium, int32_t cid = 1, const char* label = "Test",
                     int32_t idle = 0) const;
    int32_t newEntry(const char* group, const char* buddy, const char* key, int32_t medium,
                     const char* displayName) const;

    // The buddy list's rows as the list holds them (list_test_hooks.h),
    // without the " +menu" mark every group and buddy row has.
    std::vector<std::string> rows() const;
    // The recording medium's knobs (test_medium_hooks.h).
    void setMedium(const char* name, int32_t value) const;

    // Serves the queue, then moves the clock on one presence tick at a time.
    void pump() const { testapi::pumpMessages(); }
    void ticks(int count) const;
    // The centre of the shown row with this text, in screen coordinates
    // ({-1, -1} when no shown row has it).
    POINT rowPoint(const char* text) const;
    // Clicks the row (a right click opens its menu); a double click is two.
    void clickRow(const char* text, testapi::MouseButton button = testapi::MouseButton::Left) const;
    void doubleClickRow(const char* text) const;
    // Clicks a button of the buddy list window (found by its class).
    void clickButton(const char* className) const;
    // Whether the list shows a pixel of exactly this colour.
    bool listShows(COLORREF colour) const;
    // A PNG of the buddy window (its children in it) under the test's snapshots/ folder.
    void snapshot(const std::string& name) const;

private:
    template <typename Function>
    Function exportOf(const char* library, const char* name) const;

    HWND m_main;
    std::string m_programDir;
    HWND m_buddyWindow = nullptr;
    HWND m_listWindow = nullptr;
};

class BuddyProgram {
public:
    // Extra component files from the program directory (oscarlink.dll, say).
    explicit BuddyProgram(const Lines& extraComponents = {});

    program_fixture::ProgramDir program;

    std::string userDir() const { return program.dir + "users\\default\\"; }
    fs::path userPath(const std::string& name) const { return program.root / "users" / "default" / name; }
    void writeUserFile(const std::string& name, const std::string& content) const;
    std::string readUserFile(const std::string& name) const;

    // Runs the program to its end; body runs on the GUI thread while it is up.
    int run(const std::function<void(Session&)>& body);
};

// The recorder's lines that start with prefix, in order.
std::vector<std::string> recordedLines(std::string_view prefix);

// A row of rows() by its text (without indent and marks): the whole line,
// or empty when there is none.
std::string rowOf(const std::vector<std::string>& rows, std::string_view text);
// The text of the row's parent row, empty at the top level or when missing.
std::string parentOf(const std::vector<std::string>& rows, std::string_view text);

// Serves the GUI thread (where a medium's network thread's events arrive)
// until the condition holds, for at most ten seconds of real time.
bool waitFor(const Session& session, const std::function<bool()>& condition);

// The file's lines with CR LF line ends split apart.
std::vector<std::string> fileLines(const std::string& text);

}  // namespace buddy_test
