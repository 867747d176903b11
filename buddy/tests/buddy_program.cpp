// Running the host program for the buddy list's tests.
#include "buddy_program.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "recorder.h"

namespace buddy_test {
namespace {

// The fixture takes these names in its constructor. The files of kReal are copied into its root
// afterwards with copy_file, which throws when the target already exists.
const Lines kRecorded = {"peerdeck.dll", "menu.dll", "toolbar.dll"};
const Lines kReal = {"list.dll", "buddy.dll", "talk.dll", "connect.dll"};

}  // namespace

// Both handles are looked up once and stay null when a window is missing. The list is sought only
// under a found buddy window, because FindWindowEx with a null parent would search the desktop's
// children instead.
Session::Session(HWND main, const std::string& programDir) : m_main(main), m_programDir(programDir)
{
    m_buddyWindow = FindWindow("Buddy List : Tessivar", "Buddy List : Tessivar");
    if (m_buddyWindow)
        m_listWindow = FindWindowEx(m_buddyWindow, nullptr, "Tessivar - List", nullptr);
}

// GetModuleHandle finds a library only if the process has already loaded it, so the result is null
// for one that is not loaded as well as for a missing export. It takes no reference, so the
// pointer is good only while the program keeps the library loaded. The path is plain
// concatenation: m_programDir must end in a separator.
template <typename Function>
Function Session::exportOf(const char* library, const char* name) const
{
    HMODULE module = GetModuleHandle((m_programDir + library).c_str());
    return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

LRESULT Session::route(const char* target, int32_t event, int32_t number, void* payload) const
{
    return program_fixture::route(m_main, target, event, number, reinterpret_cast<intptr_t>(payload));
}

// The event goes both into the record and into the route call, whose number stays 0. The record
// lives on this stack frame, until route returns.
int32_t Session::presence(int32_t event, const char* key, int32_t medium, int32_t cid, const char* label,
                          int32_t idle) const
{
    BuddyEvent record{cid, key, label, nullptr, nullptr, medium, event, idle};
    return static_cast<int32_t>(route("buddy", event, 0, &record));
}

int32_t Session::newEntry(const char* group, const char* buddy, const char* key, int32_t medium,
                          const char* displayName) const
{
    BuddyEntryRecord record{group, buddy, key, medium, displayName};
    return static_cast<int32_t>(route("buddy", BUDDY_NEW_ENTRY, 0, &record));
}

std::vector<std::string> Session::rows() const
{
    std::vector<std::string> rows;
    auto describe = exportOf<ListTestRowsFn>("list.dll", "listTestRows");
    if (!describe)
        return rows;
    // The first call passes no buffer and serves to get the length; the extra byte leaves room for
    // the terminator. Reading through c_str() below stops at that terminator.
    std::string text(static_cast<size_t>(describe(m_listWindow, nullptr, 0)) + 1, '\0');
    describe(m_listWindow, text.data(), static_cast<int32_t>(text.size()));
    std::istringstream lines(text.c_str());
    for (std::string line; std::getline(lines, line);) {
        const std::size_t menu = line.rfind(" +menu");
        // " +menu" is 6 characters long and is cut only at the very end of a row without " <L".
        // "Friends +menu" becomes "Friends", while "alice <L0> <R0> +menu" keeps its mark, which
        // tells a test that a medium attached a menu.
        if (line.find(" <L") == std::string::npos && menu != std::string::npos && menu + 6 == line.size())
            line.resize(menu);
        rows.push_back(line);
    }
    return rows;
}

void Session::setMedium(const char* name, int32_t value) const
{
    if (auto set = exportOf<TestMediumSetFn>("testmedium.dll", "testMediumSet"))
        set(name, value);
}

// What is already queued is served before the clock moves, then after each step of 250. So
// ticks(4) advances 1000 in four served steps, not in one jump.
void Session::ticks(int count) const
{
    pump();
    for (int i = 0; i < count; ++i) {
        testapi::advanceClock(250);
        pump();
    }
}

POINT Session::rowPoint(const char* text) const
{
    auto rowRect = exportOf<ListTestRowRectFn>("list.dll", "listTestRowRect");
    RECT row{};
    if (!rowRect || !rowRect(m_listWindow, text, &row))
        return POINT{-1, -1};
    // The list gives the row in its client coordinates: a row from 32 to 48 yields y 40, which
    // ClientToScreen then converts.
    POINT centre{40, (row.top + row.bottom) / 2};
    ClientToScreen(m_listWindow, &centre);
    return centre;
}

void Session::clickRow(const char* text, testapi::MouseButton button) const
{
    const POINT row = rowPoint(text);
    EXPECT_GE(row.x, 0) << text << " is not shown";
    testapi::click(row.x, row.y, button);
}

// The clock is not moved on here between the clicks, and the second one looks the row up again.
void Session::doubleClickRow(const char* text) const
{
    clickRow(text);
    clickRow(text);
}

void Session::clickButton(const char* className) const
{
    HWND button = FindWindowEx(m_buddyWindow, nullptr, className, nullptr);
    // A failed ASSERT leaves this function only; the calling test carries on.
    ASSERT_NE(button, nullptr) << className;
    RECT place;
    GetWindowRect(button, &place);
    testapi::click((place.left + place.right) / 2, (place.top + place.bottom) / 2);
}

bool Session::listShows(COLORREF colour) const
{
    pump();  // the list paints what changed
    RECT client;
    GetClientRect(m_listWindow, &client);
    for (int y = 0; y < client.bottom; ++y) {
        for (int x = 0; x < client.right; ++x) {
            // The match is exact, so a pixel blended with its background does not count.
            if (testapi::windowPixel(m_listWindow, x, y) == colour)
                return true;
        }
    }
    return false;
}

void Session::snapshot(const std::string& name) const
{
    pump();
    fs::create_directories("snapshots");
    EXPECT_TRUE(testapi::saveWindowPng(m_buddyWindow, "snapshots/" + name + ".png")) << name;
}

// The fixture member is built first because the copies need its root. The engine and the skin are
// chosen last, when their files are in place.
BuddyProgram::BuddyProgram(const Lines& extraComponents) : program(kRecorded)
{
    const fs::path programDir = TESSIVAR_PROGRAM_DIR;
    for (const std::string& file : kReal)
        fs::copy_file(programDir / file, program.root / file);
    for (const std::string& file : extraComponents)
        fs::copy_file(programDir / file, program.root / file);
    fs::copy_file(fs::path(BUDDY_TEST_COMPONENTS) / "testmedium.dll", program.root / "testmedium.dll");
    // The default skin as the build draws it, so that the windows look as a
    // user sees them.
    fs::copy(programDir / "skins" / "default", program.root / "skins" / "Default",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    // writeUserFile needs this folder, as an ofstream does not create directories.
    fs::create_directories(program.root / "users" / "default");
    program.listEngine();
    program.chooseSkin();
}

void BuddyProgram::writeUserFile(const std::string& name, const std::string& content) const
{
    // Binary mode keeps CR LF as given; text mode would write CR CR LF. The temporary stream
    // closes at the end of the statement, so the content is written out before a following run.
    std::ofstream(userPath(name), std::ios::binary) << content;
}

// A missing file reads as an empty string.
std::string BuddyProgram::readUserFile(const std::string& name) const
{
    std::ifstream in(userPath(name), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int BuddyProgram::run(const std::function<void(Session&)>& body)
{
    return program.run("", [&](HWND main) {
        // The ASSERTs return from this inner function, so body is skipped when a window is
        // missing. The pump serves startup messages before body looks at anything.
        testapi::runOnWindowThread(main, [&] {
            Session session(main, program.dir);
            ASSERT_NE(session.buddyWindow(), nullptr);
            ASSERT_NE(session.listWindow(), nullptr);
            session.pump();
            body(session);
        });
    });
}

std::vector<std::string> recordedLines(std::string_view prefix)
{
    std::vector<std::string> lines;
    for (const std::string& line : recorderLines()) {
        // With start position 0, rfind can match only at the beginning of the line.
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
    }
    return lines;
}

namespace {

std::size_t indentOf(const std::string& row)
{
    return row.find_first_not_of(' ');
}

// The row's own text: after its indent, before the first " <" or " #" or " +" mark.
std::string textOf(const std::string& row)
{
    // A blank row has indent npos, which substr would reject with an exception; the min turns it
    // into an empty text.
    std::string text = row.substr(std::min(indentOf(row), row.size()));
    for (const char* mark : {" <L", " <R", " #", " +menu"}) {
        const std::size_t at = text.find(mark);
        if (at != std::string::npos)
            text = text.substr(0, at);
    }
    return text;
}

}  // namespace

std::string rowOf(const std::vector<std::string>& rows, std::string_view text)
{
    for (const std::string& row : rows) {
        if (textOf(row) == text)
            return row.substr(indentOf(row));
    }
    return std::string();
}

std::string parentOf(const std::vector<std::string>& rows, std::string_view text)
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (textOf(rows[i]) != text)
            continue;
        // The nearest row above with a smaller indent is the parent, so siblings are passed over.
        // In "Friends", "  Bob (0/0)", "Work", Bob's indent of 2 leads to Friends and Work finds
        // none. The test before the decrement ends the loop at 0 without wrapping.
        for (std::size_t j = i; j-- > 0;) {
            if (indentOf(rows[j]) < indentOf(rows[i]))
                return textOf(rows[j]);
        }
        return std::string();
    }
    return std::string();
}

bool waitFor(const Session& session, const std::function<bool()>& condition)
{
    // 2000 rounds of 5 ms make about ten seconds. Each round pumps first, so the condition sees
    // what has just arrived.
    for (int i = 0; i < 2000; ++i) {
        session.pump();
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));  // real time: the clock is virtual
    }
    return false;
}

// Blank lines are kept, so an index matches the place in the file. A final line end adds no empty
// line: "A\r\n" gives one line.
std::vector<std::string> fileLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

}  // namespace buddy_test
