// The DCC manager's end-to-end fixture.
#include "deck_program.h"

#include "connect_test_hooks.h"
#include "geometry/skin_geometry.h"

namespace deck_test {
namespace {

// Fills a temporary program directory, runs the program there and works its DCC window through
// simulated input, a virtual clock and hooks exported by the engine library. run makes a Deck on
// the window thread after the start-up painting; the Deck finds the windows, loads the skin for
// itself and measures the row height that turns rows into screen points. Calls to the engine and
// clock steps pump messages before they return, so a test sees the painted result. Drawing is
// checked by comparing pixels with a text rendered in the same font or with the skin's own bitmap.
constexpr char kMeasuredText[] = "abcdefghijklmnopqrstuvwxyz||HH";

// File dialogs move the current directory to the folder chosen; snapshots
// and later tests keep to the one the tests started in.
const fs::path g_testDirectory = fs::current_path();

HFONT makeRowFont()
{
    return CreateFont(12, 0, 0, 0, FW_SEMIBOLD, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH, "Tahoma");
}

SIZE textExtent(HFONT font, const std::string& text)
{
    // A memory DC is enough for measuring, so no window is needed.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    // The font belongs to the caller and must not stay selected in a DC when it is deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    return size;
}

}  // namespace

// The buddy list, menu and toolbar are recording stand-ins: the host needs
// one of each core type to start its components.
DeckProgram::DeckProgram() : program({"buddy.dll", "menu.dll", "toolbar.dll"})
{
    for (const char* file : {"peerdeck.dll", "connect.dll", "talk.dll", "list.dll"})
        fs::copy_file(fs::path(TESSIVAR_PROGRAM_DIR) / file, program.root / file);
    // The skin folder may already hold files of the same name, hence the overwriting; the real
    // default skin wins.
    for (const auto& entry : fs::directory_iterator(fs::path(TESSIVAR_PROGRAM_DIR) / "skins" / "default"))
        fs::copy_file(entry.path(), program.root / "skins" / "Default" / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
    program.listEngine();
    program.chooseSkin();
    // Answers queued by an earlier test must not reach this one's dialogs.
    testapi::resetCommonDialogs();
    testapi::clearDialogAnswers();
}

void DeckProgram::write(const char* section, const char* key, const char* value)
{
    // WritePrivateProfileString creates a missing file but not a missing folder.
    fs::create_directories(program.root / "users" / "default");
    WritePrivateProfileString(section, key, value, iniPath().c_str());
}

std::string DeckProgram::folder(const std::string& name) const
{
    fs::create_directories(program.root / name);
    return program_fixture::windowsPath(program.root / name) + "\\";
}

int DeckProgram::run(const std::function<void(Deck&)>& body)
{
    const int code = program.run("", [&](HWND main) {
        testapi::runOnWindowThread(main, [&] {
            // What start-up left to paint is painted before the test looks.
            testapi::pumpMessages();
            // Lives only as long as the body, so its font and library reference are released while
            // the program is still up.
            Deck deck(main, program.dir);
            body(deck);
        });
    });
    fs::current_path(g_testDirectory);
    return code;
}

Deck::Deck(HWND main, const std::string& programDir) : m_main(main)
{
    // Loading the path the program uses yields the module already in the process, so the hooks see
    // the running engine's state. The extra reference is given back in the destructor.
    m_engine = LoadLibrary((programDir + "connect.dll").c_str());
    const std::string skinDir = programDir + "skins\\Default\\";
    m_skin.storeSkinDir(skinDir);
    m_skin.setPath(skinDir + "peerdeck.xml");
    m_skin.loadSkin();
    m_window = FindWindow("peerdeck manager for tessivar", nullptr);
    m_list = FindWindowEx(m_window, nullptr, "manager list for peerdeck", nullptr);
    m_rowFont = makeRowFont();
    // rowPoint relies on this height being the list's own, so the font and the measured text must
    // match what the list uses.
    m_rowHeight = textExtent(m_rowFont, kMeasuredText).cy;
    // Starting from the current count keeps start-up commands out of the first newCommands.
    m_commandsSeen = hook<EngineTestCommandCountFn>("engineTestCommandCount")();
}

Deck::~Deck()
{
    DeleteObject(m_rowFont);
    FreeLibrary(m_engine);
}

// The engine's calls return before the list paints, as its message loop
// paints once idle; each helper lets the loop run before the test looks.
INT_PTR Deck::route(int32_t event, DccEvent& record)
{
    const INT_PTR result = hook<EngineTestRoutePeerdeckFn>("engineTestRoutePeerdeck")(event, &record);
    testapi::pumpMessages();
    return result;
}

void Deck::offerChat(int32_t dccId, const char* nick, bool encrypted, bool accepted)
{
    DccEvent offer{dccId, 3, encrypted ? DCC_ENCRYPTED_CHAT : DCC_CHAT, accepted, 0, 0, nick, nullptr};
    route(PEERDECK_OFFER, offer);
}

void Deck::offerFile(int32_t dccId, const char* nick, const char* file, int32_t size, bool accepted)
{
    DccEvent offer{dccId, 3, DCC_FILE_OFFER, accepted, 0, size, nick, file};
    route(PEERDECK_OFFER, offer);
}

void Deck::sendStarted(int32_t dccId, const char* nick, const char* file, int32_t size)
{
    // Goes out under the same event as an offer; the record's type is what marks it as a send
    // already begun.
    DccEvent report{dccId, 3, DCC_SEND_STARTED, 1, 0, size, nick, file};
    route(PEERDECK_OFFER, report);
}

int32_t Deck::progress(int32_t dccId, int32_t sent, int32_t received)
{
    const int32_t result = hook<EngineTestDccProgressFn>("engineTestDccProgress")(dccId, sent, received);
    testapi::pumpMessages();
    return result;
}

int32_t Deck::state(int32_t dccId, int32_t event)
{
    const int32_t result = hook<EngineTestDccStateFn>("engineTestDccState")(dccId, event);
    testapi::pumpMessages();
    return result;
}

int32_t Deck::receive(int32_t dccId, int32_t bytes)
{
    const int32_t result = hook<EngineTestReceiveFn>("engineTestReceive")(dccId, bytes);
    testapi::pumpMessages();
    return result;
}

Lines Deck::newCommands()
{
    Lines lines;
    auto command = hook<EngineTestCommandFn>("engineTestCommand");
    // The hook gives null past the last line. With 4 lines seen and 6 recorded, this returns
    // numbers 4 and 5 and leaves the counter at 6 for the next call.
    while (const char* line = command(m_commandsSeen)) {
        lines.emplace_back(line);
        ++m_commandsSeen;
    }
    return lines;
}

void Deck::wait(int ms)
{
    // The clock moves first, so that timers falling due are served by the pump.
    testapi::advanceClock(static_cast<uint64_t>(ms));
    testapi::pumpMessages();
}

void Deck::waitForWholeSecond()
{
    // At tick 12340 this waits 660 ms, to 13000; on an exact second it waits a full 1000 ms.
    wait(static_cast<int>(1000 - GetTickCount() % 1000));
}

RECT Deck::screenRect(HWND window) const
{
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

POINT Deck::rowPoint(int row, int x) const
{
    const RECT r = screenRect(m_list);
    // Aims at the middle of the row: with a height of 14, row 2 is hit 28 + 7 = 35 pixels below
    // the list's top.
    return POINT{r.left + x, r.top + row * m_rowHeight + m_rowHeight / 2};
}

void Deck::hoverRow(int row)
{
    const POINT at = rowPoint(row);
    testapi::mouseMove(at.x, at.y);
}

void Deck::clickRow(int row)
{
    // Far enough apart in time never to make a double click.
    wait(1000);
    const POINT at = rowPoint(row);
    testapi::click(at.x, at.y);
}

void Deck::doubleClickRow(int row)
{
    // Keeps the first click from pairing with an earlier one; the two below have no clock step
    // between them and so form the double click.
    wait(1000);
    const POINT at = rowPoint(row);
    testapi::click(at.x, at.y);
    testapi::click(at.x, at.y);
}

std::vector<testapi::PopupMenuItem> Deck::menuOfRow(int row, testapi::MenuChoice choice)
{
    wait(1000);
    // Queued before the click, because the menu needs its answer while the click is being handled.
    testapi::queuePopupMenuChoice(std::move(choice));
    const size_t before = testapi::shownPopupMenus().size();
    const POINT at = rowPoint(row);
    testapi::click(at.x, at.y, testapi::MouseButton::Right);
    const auto menus = testapi::shownPopupMenus();
    // Without a new menu the last one recorded would belong to an earlier click, so the result is
    // empty.
    return menus.size() > before ? menus.back().items : std::vector<testapi::PopupMenuItem>{};
}

void Deck::clickWindow(int x, int y)
{
    wait(1000);
    const RECT r = screenRect(m_window);
    testapi::click(r.left + x, r.top + y);
}

int Deck::textWidth(const std::string& text) const
{
    return textExtent(m_rowFont, text).cx;
}

bool Deck::listShows(int x, int y, const std::string& text, COLORREF colour, COLORREF background) const
{
    const SIZE size = textExtent(m_rowFont, text);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // Made from the screen DC: a new memory DC holds a monochrome bitmap, and a bitmap compatible
    // with it would lose the colours.
    HBITMAP expected = CreateCompatibleBitmap(screen, size.cx, size.cy);
    ReleaseDC(nullptr, screen);
    HGDIOBJ oldBitmap = SelectObject(dc, expected);
    HGDIOBJ oldFont = SelectObject(dc, m_rowFont);
    RECT all{0, 0, size.cx, size.cy};
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    // Keeps the filled background behind the glyphs instead of the DC's own background colour.
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    TextOut(dc, 0, 0, text.c_str(), static_cast<int>(text.size()));
    SelectObject(dc, oldFont);
    // Once out of the DC, the bitmap can be read below and deleted.
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    // A text without width has no pixels to compare and would otherwise count as shown.
    bool same = size.cx > 0;
    for (int j = 0; same && j < size.cy; ++j)
        for (int i = 0; same && i < size.cx; ++i)
            same = testapi::bitmapPixel(expected, i, j) == testapi::windowPixel(m_list, x + i, y + j);
    DeleteObject(expected);
    return same;
}

bool Deck::listShowsIcon(int x, int y, const char* name) const
{
    const skin::SkinControl* icons = m_skin.findControl("peerdeck-icons");
    const skin::SkinIcon* icon = icons ? icons->findIcon(name, "normal") : nullptr;
    if (!icon || !icon->source)
        return false;
    HBITMAP bitmap = skin::bitmapHandleByName(m_skin, *icon->source);
    const skin::BitmapSource& source = *icon->source;
    // Right and bottom are exclusive: a source from 10 to 26 is 16 pixels wide. One differing
    // pixel is enough to fail.
    for (int j = 0; j < source.bottom - source.top; ++j)
        for (int i = 0; i < source.right - source.left; ++i)
            if (testapi::bitmapPixel(bitmap, source.left + i, source.top + j) !=
                testapi::windowPixel(m_list, x + i, y + j))
                return false;
    return true;
}

COLORREF Deck::colour(const char* name) const
{
    // Follows the skin from the component to its list, then to the control that list names as its
    // source, and there to the colour. A break anywhere in the chain gives CLR_INVALID.
    const skin::ComponentSkin* deck = m_skin.findComponent("Peerdeck");
    const skin::IControl* list = deck ? deck->findIControl("list") : nullptr;
    const skin::SkinControl* look = list && list->source ? m_skin.findControl(*list->source) : nullptr;
    const skin::SkinColor* found = look ? look->findColor(name) : nullptr;
    return found ? found->value() : CLR_INVALID;
}

HWND Deck::bar(int32_t dccId) const
{
    // A bar is found by its window text, the DCC id in decimal, among the list's direct children.
    return FindWindowEx(m_list, nullptr, std::to_string(dccId).c_str(), nullptr);
}

void Deck::snapshot(const std::string& name)
{
    // The screen cut down to the window: it is composed with its children.
    const fs::path folder = g_testDirectory / "snapshots";
    fs::create_directories(folder);
    const RECT placed = screenRect(m_window);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // Moved to the origin because the screen is about to shrink to the window's size, and on top
    // so that nothing covers it.
    SetWindowPos(m_window, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    testapi::setScreenSize(placed.right - placed.left, placed.bottom - placed.top);
    testapi::saveScreenPng((folder / (name + ".png")).string());
    // The screen regains its size first, as the old place may lie outside the small one. The
    // window then moves back but keeps its place on top.
    testapi::setScreenSize(screenWidth, screenHeight);
    SetWindowPos(m_window, nullptr, placed.left, placed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    testapi::pumpMessages();
}

}  // namespace deck_test
