// Tray icons, special folders, ShellExecute, help requests and sounds.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "htmlhelp.h"
#include "shlobj.h"
#include "testapi/shell.h"
#include "windows.h"

namespace {

namespace fs = std::filesystem;

// Covers the shell calls by making them as a program would and then comparing the return values
// with what testapi recorded. Each test begins and ends with a reset, so record counts and indexes
// refer to that test's calls alone. Files the calls need are written to a scratch directory named
// after the process id, which is removed afterwards. The tray test also creates a real window,
// since clicks are delivered to its window procedure.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        testapi::resetShell();
        m_dir = fs::temp_directory_path() / ("shell_test_" + std::to_string(getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        testapi::resetShell();
        fs::remove_all(m_dir);
    }
    // Binary mode keeps zero bytes and line ends exactly as given, which the wave test relies on.
    std::string write(const std::string& name, const std::string& content) {
        const fs::path file = m_dir / name;
        std::ofstream(file, std::ios::binary) << content;
        return file.string();
    }
    fs::path m_dir;
};

// Lies outside the fixture because a window procedure gets no pointer to the test. Each click
// appends two values, the icon id and then the mouse message.
std::vector<UINT> callbacks;
LRESULT CALLBACK trayOwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP + 5) {
        callbacks.push_back(static_cast<UINT>(wParam));
        callbacks.push_back(static_cast<UINT>(lParam));
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(ShellTest, TrayIconsAreAddedChangedAndRemovedAndTheirClicksReachTheWindow) {
    WNDCLASS wc{};
    wc.lpfnWndProc = trayOwnerProc;
    wc.lpszClassName = "TrayOwner";
    RegisterClass(&wc);
    // NIM_ADD refuses a handle that is not a window, so the owner must exist first.
    HWND owner = CreateWindowEx(0, "TrayOwner", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);

    NOTIFYICONDATA data{};
    data.cbSize = sizeof data;
    data.hWnd = owner;
    data.uID = 32517;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_APP + 5;
    data.hIcon = reinterpret_cast<HICON>(117);
    std::strcpy(data.szTip, "Tessivar");
    EXPECT_TRUE(Shell_NotifyIcon(NIM_ADD, &data));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &data));  // one icon per window and id

    // NIF_MESSAGE is left out here, so the change must keep the callback message set by the add,
    // as checked below.
    data.uFlags = NIF_ICON | NIF_TIP;
    data.hIcon = reinterpret_cast<HICON>(168);
    std::strcpy(data.szTip, "Tessivar - A Message has Arrived");
    EXPECT_TRUE(Shell_NotifyIcon(NIM_MODIFY, &data));
    auto icons = testapi::trayIcons();
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].tip, "Tessivar - A Message has Arrived");
    EXPECT_EQ(icons[0].icon, reinterpret_cast<HICON>(168));
    EXPECT_EQ(icons[0].callbackMessage, static_cast<UINT>(WM_APP + 5));

    // The vector is global and would otherwise carry over values from an earlier run of the test
    // in the same process.
    callbacks.clear();
    EXPECT_TRUE(testapi::clickTrayIcon(owner, 32517, WM_LBUTTONDBLCLK));
    EXPECT_TRUE(testapi::clickTrayIcon(owner, 32517, WM_RBUTTONUP));
    EXPECT_EQ(callbacks, (std::vector<UINT>{32517, WM_LBUTTONDBLCLK, 32517, WM_RBUTTONUP}));

    EXPECT_TRUE(Shell_NotifyIcon(NIM_DELETE, &data));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &data));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_MODIFY, &data));
    EXPECT_TRUE(testapi::trayIcons().empty());
    EXPECT_FALSE(testapi::clickTrayIcon(owner, 32517, WM_LBUTTONDBLCLK));
    // Refused calls are logged as well, so the six calls above give six entries, in order.
    std::vector<DWORD> messages;
    for (const auto& call : testapi::trayCalls()) messages.push_back(call.message);
    EXPECT_EQ(messages, (std::vector<DWORD>{NIM_ADD, NIM_ADD, NIM_MODIFY, NIM_DELETE, NIM_DELETE, NIM_MODIFY}));

    // The first revision of the structure holds a 64-character tip.
    NOTIFYICONDATA old{};
    old.cbSize = NOTIFYICONDATA_V1_SIZE;
    old.hWnd = owner;
    old.uID = 1;
    old.uFlags = NIF_TIP;
    // Fills the whole tip without a terminator, so only the size limit of the old revision ends
    // the text, at 64 characters.
    std::memset(old.szTip, 'x', sizeof old.szTip);
    EXPECT_TRUE(Shell_NotifyIcon(NIM_ADD, &old));
    EXPECT_EQ(testapi::trayIcons()[0].tip.size(), 64u);
    // The window goes first, because a class with a living window cannot be unregistered.
    DestroyWindow(owner);
    UnregisterClass("TrayOwner", nullptr);
}

TEST_F(ShellTest, SpecialFoldersLieUnderTheConfiguredRootInBackslashForm) {
    testapi::setShellFolderRoot(m_dir.string());
    struct Case {
        int folder;
        std::string tail;
    };
    // The last entry adds a flag bit to the folder number, which must not change the folder that
    // is found. Both desktop numbers lead to the same directory.
    for (const Case& c : std::vector<Case>{{CSIDL_PROGRAMS, "\\Start Menu\\Programs"},
                                           {CSIDL_DESKTOPDIRECTORY, "\\Desktop"},
                                           {CSIDL_DESKTOP, "\\Desktop"},
                                           {CSIDL_STARTMENU, "\\Start Menu"},
                                           {CSIDL_APPDATA | CSIDL_FLAG_CREATE, "\\Application Data"}}) {
        char path[MAX_PATH] = {};
        ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, path, c.folder, FALSE)) << c.folder;
        const std::string found = path;
        ASSERT_GE(found.size(), c.tail.size());
        // Only the tail is compared, since the front depends on where the temporary directory
        // lies.
        EXPECT_EQ(found.substr(found.size() - c.tail.size()), c.tail);
        EXPECT_EQ(GetFileAttributes(path) & FILE_ATTRIBUTE_DIRECTORY, static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    }
    char desktop[MAX_PATH] = {};
    SHGetSpecialFolderPath(nullptr, desktop, CSIDL_DESKTOPDIRECTORY, FALSE);
    // Opens the file by its backslash path; the check below looks for it by its native path, which
    // proves that both forms name the same place.
    FILE* shortcut = tvFopen((std::string(desktop) + "\\Tessivar.lnk").c_str(), "w");
    ASSERT_NE(shortcut, nullptr);
    std::fclose(shortcut);
    EXPECT_TRUE(fs::exists(m_dir / "Desktop" / "Tessivar.lnk"));
    char unknown[MAX_PATH] = {};
    // A number that names no folder here: one function reports it as FALSE, the other as an
    // HRESULT.
    EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, unknown, 0x7e, FALSE));
    EXPECT_EQ(SHGetFolderPath(nullptr, 0x7e, nullptr, 0, unknown), E_FAIL);
}

TEST_F(ShellTest, OpeningIsRecordedAndMissingFilesOrOtherVerbsFail) {
    const std::string page = write("page.html", "<html/>");
    struct Case {
        const char* operation;
        std::string file;
        INT_PTR result;
    };
    // ShellExecute reports success as a value above 32 and errors as lower ones, hence 42 against
    // the SE_ERR codes. A null operation counts as open, and an empty name is treated as a file
    // not found.
    const std::vector<Case> cases = {
        {"open", "http://www.example.com/", 42},
        {nullptr, page, 42},
        {"open", (m_dir / "missing.html").string(), SE_ERR_FNF},
        {"print", page, SE_ERR_NOASSOC},
        {"open", "", SE_ERR_FNF},
    };
    for (const Case& c : cases) {
        const auto result = reinterpret_cast<INT_PTR>(ShellExecute(nullptr, c.operation, c.file.c_str(), nullptr,
                                                                   nullptr, SW_SHOWNORMAL));
        EXPECT_EQ(result, c.result) << c.file;
    }
    const auto records = testapi::shellExecutions();
    // Failures are recorded too, so the count equals the number of cases.
    ASSERT_EQ(records.size(), cases.size());
    EXPECT_EQ(records[0].file, "http://www.example.com/");
    EXPECT_EQ(records[0].operation, "open");
    EXPECT_TRUE(records[0].launched.empty());  // recorded, not opened
}

TEST_F(ShellTest, TheOpenerGetsTheTargetAsOneArgumentAndNoShellReadsIt) {
    const std::string out = (m_dir / "argv.txt").string();
    // With -c, Python puts the first extra argument, the output path, in sys.argv[1] and whatever
    // the opener appends after it. Joining the rest with a bar would expose an address split into
    // several arguments.
    testapi::setShellOpener({"python3", "-c", "import sys; open(sys.argv[1], 'w').write('|'.join(sys.argv[2:]))", out});
    // The quotes, space, semicolon, backticks and dollar signs would each be altered or acted on
    // by a command shell, so getting the text back unchanged shows that none was involved.
    const std::string address = "http://example.com/?q=\"a b\";touch${IFS}/tmp/owned;`id`&x=$HOME";
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecute(nullptr, "open", address.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    EXPECT_GT(result, 32);
    // The opener is a separate process; reading its output before it ends could find no file or
    // half of one.
    testapi::waitForShellOpeners();
    std::ifstream in(out);
    const std::string arguments((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(arguments, address);
    ASSERT_EQ(testapi::shellExecutions().size(), 1u);
    EXPECT_EQ(testapi::shellExecutions()[0].launched.back(), address);
}

TEST_F(ShellTest, HelpRequestsSplitFileAndTopic) {
    const std::string chm = write("tessivar.chm", "ITSF");
    // The text before :: is the file and the rest the topic, recorded without its leading slash.
    EXPECT_NE(HtmlHelp(nullptr, (chm + "::/help-buddy.html").c_str(), HH_DISPLAY_TOPIC, 0), nullptr);
    EXPECT_EQ(HtmlHelp(nullptr, (m_dir / "none.chm::/a.html").string().c_str(), HH_DISPLAY_TOPIC, 0), nullptr);
    const auto requests = testapi::helpRequests();
    // The request for the missing file returned null yet is still recorded, hence two.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].file, chm);
    EXPECT_EQ(requests[0].topic, "help-buddy.html");
    EXPECT_EQ(requests[0].command, static_cast<UINT>(HH_DISPLAY_TOPIC));
}

TEST_F(ShellTest, SoundsPlayOnlyWhenTheyAreWaves) {
    // The length is given because the literal contains zero bytes, which would otherwise end the
    // string after the fifth character.
    std::string wave("RIFF\x24\0\0\0WAVEfmt ", 16);
    // The RIFF length 0x24 is 36 and leaves out the first 8 bytes, so the whole file is 44 bytes.
    wave.resize(44, '\0');
    const std::string ding = write("ding.wav", wave);
    const std::string text = write("notes.wav", "not a sound at all");
    struct Case {
        std::string sound;
        DWORD flags;
        bool played;
    };
    // The text file has the wave extension but not the contents and must fail, while an alias
    // names a system sound and needs no file.
    const std::vector<Case> cases = {
        {ding, SND_ASYNC | SND_FILENAME | SND_NODEFAULT, true},
        {(m_dir / "missing.wav").string(), SND_ASYNC | SND_FILENAME | SND_NODEFAULT, false},
        {(m_dir / "missing.wav").string(), SND_ASYNC, false},
        {text, SND_FILENAME, false},
        {"SystemAsterisk", SND_ALIAS, true},
    };
    for (const Case& c : cases) EXPECT_EQ(PlaySound(c.sound.c_str(), nullptr, c.flags) != FALSE, c.played) << c.sound;
    EXPECT_TRUE(sndPlaySound(ding.c_str(), SND_ASYNC));
    EXPECT_FALSE(sndPlaySound((m_dir / "gone.wav").string().c_str(), SND_ASYNC));
    // A null name asks for the current sound to stop, which succeeds and is recorded like the
    // others.
    EXPECT_TRUE(PlaySound(nullptr, nullptr, 0));
    const auto records = testapi::playedSounds();
    // Five cases, two sndPlaySound calls and the stop make eight records.
    ASSERT_EQ(records.size(), cases.size() + 3);
    EXPECT_EQ(records[0].sound, ding);
    EXPECT_TRUE(records[0].played);
    EXPECT_FALSE(records[1].played);
}

}  // namespace
