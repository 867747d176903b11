// The real program with the DCC manager, the IRC engine stand-in and the
// conversation stand-in in a temporary program directory with the default
// skin. A test's body runs on the program's GUI thread once it is up, and
// drives the DCC window as a person would: the engine raises offers and
// reports, the test answers the questions and uses the mouse.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "model/skin_document.h"
#include "program_fixture.h"
#include "revision/buddy_revision.h"
#include "route_peerdeck.h"
#include "testapi/comdlg.h"
#include "testapi/dialogs.h"
#include "testapi/gdi.h"

namespace deck_test {

using program_fixture::Lines;
namespace fs = std::filesystem;

// Sizes of the default skin's DCC window: the list sits 8 pixels in from
// the left, 20 below the top, and leaves 22 on the right and 8 below.
inline constexpr int kListLeft = 8;
inline constexpr int kListTop = 20;
inline constexpr int kListRightMargin = 22;

class Deck;

class DeckProgram {
public:
    DeckProgram();

    std::string iniPath() const { return program.dir + "users\\default\\peerdeck.ini"; }
    std::string read(const char* section, const char* key) { return program.read(iniPath(), section, key); }
    void write(const char* section, const char* key, const char* value);
    // A folder of the program's sandbox, created, in Win32 form with its backslash.
    std::string folder(const std::string& name) const;

    // Runs the program; the body runs on its GUI thread once it is up.
    int run(const std::function<void(Deck&)>& body);

    program_fixture::ProgramDir program;
};

// The running DCC manager as a user meets it.
class Deck {
public:
    Deck(HWND main, const std::string& programDir);
    ~Deck();
    Deck(const Deck&) = delete;
    Deck& operator=(const Deck&) = delete;

    HWND main() const { return m_main; }
    HWND window() const { return m_window; }
    HWND list() const { return m_list; }
    int rowHeight() const { return m_rowHeight; }

    // The engine stand-in: offers routed to the DCC manager, reports through info.
    INT_PTR route(int32_t event, DccEvent& record);
    void offerChat(int32_t dccId, const char* nick, bool encrypted = false, bool accepted = false);
    void offerFile(int32_t dccId, const char* nick, const char* file, int32_t size, bool accepted = false);
    void sendStarted(int32_t dccId, const char* nick, const char* file, int32_t size);
    int32_t progress(int32_t dccId, int32_t sent, int32_t received);
    int32_t state(int32_t dccId, int32_t event);
    int32_t receive(int32_t dccId, int32_t bytes);
    // Command lines the engine got since the last call, "number|window|line".
    Lines newCommands();

    // Moves the virtual clock and lets the program serve what fell due.
    void wait(int ms);
    // Moves the clock to the start of a second, so that times in whole
    // seconds from here on are exact.
    void waitForWholeSecond();

    // Screen point of a list row (0 the top screen row), a little in from the left.
    POINT rowPoint(int row, int x = 40) const;
    void hoverRow(int row);
    void clickRow(int row);
    void doubleClickRow(int row);
    // Right-clicks a row, answering the context menu; returns the items shown.
    std::vector<testapi::PopupMenuItem> menuOfRow(int row, testapi::MenuChoice choice = testapi::MenuChoice::dismiss());
    // Clicks a point of the DCC window (window coordinates).
    void clickWindow(int x, int y);

    // Whether the list shows the text at (x, y) of its client area in the
    // row font and colour over the background, pixel for pixel.
    bool listShows(int x, int y, const std::string& text, COLORREF colour, COLORREF background) const;
    int textWidth(const std::string& text) const;
    // Whether the list shows the skin icon of that name at (x, y).
    bool listShowsIcon(int x, int y, const char* name) const;
    // A colour of the skin's list control ("normal-back", "select-fore"...).
    COLORREF colour(const char* name) const;
    COLORREF listPixel(int x, int y) const { return testapi::windowPixel(m_list, x, y); }
    // The progress bar window of a transfer by its DCC id, or null.
    HWND bar(int32_t dccId) const;
    RECT screenRect(HWND window) const;

    // Saves the DCC window with its children as snapshots/<name>.png.
    void snapshot(const std::string& name);

private:
    template <class Fn>
    Fn hook(const char* name) const
    {
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(m_engine, name)));
    }

    HWND m_main;
    HWND m_window = nullptr;
    HWND m_list = nullptr;
    HMODULE m_engine = nullptr;
    mutable skin::SkinDocument m_skin{buddy::skinRevision()};
    HFONT m_rowFont = nullptr;
    int m_rowHeight = 0;
    int m_commandsSeen = 0;
};

}  // namespace deck_test
