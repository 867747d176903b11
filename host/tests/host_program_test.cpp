// The host program end to end on the headless platform: WinMain's order,
// the start-up against the recording libraries, and the shut-down.
#include <cstdio>
#include <fstream>

#include "program_fixture.h"
#include "testapi/dialogs.h"
#include "testapi/gdi.h"
#include "htmlhelp.h"

namespace {

using namespace program_fixture;

// Lines behind the first occurrence of the marker, without the marker itself. If it is missing the
// result is empty, so a start-up that never finished fails the comparison instead of passing on
// earlier lines.
Lines after(const Lines& lines, const std::string& marker) {
    auto found = std::find(lines.begin(), lines.end(), marker);
    return found == lines.end() ? Lines{} : Lines(found + 1, lines.end());
}

TEST(HostProgram, StartsEveryComponentAndShutsDownInOrder) {
    ProgramDir program(kStandard);
    program.listEngine();
    program.chooseSkin();
    EXPECT_EQ(program.run(""), 0);

    Lines log = recorderLines();
    // Every stage ran: the last act of the start-up tells everyone the state.
    EXPECT_NE(std::find(log.begin(), log.end(), "toolbar.setVariableBool(always_on_top,0)"), log.end());
    // Keeps two kinds of line, hiding and unloading, and drops whatever else the shut-down logs,
    // so the test fixes the order of these alone.
    Lines shutDown;
    for (const std::string& line : after(log, "toolbar.setVariableBool(always_on_top,0)"))
        if (line.ends_with(".hideAll()") || line.ends_with(".detach")) shutDown.push_back(line);
    // Registry order: Component.ini, then the scan in the directory's order.
    const Lines order = {"engine", "buddy", "favorites", "list", "logo", "menu",
                         "msn", "oscar", "peerdeck", "talk", "toolbar"};
    Lines expected;
    for (const std::string& name : order) expected.push_back(name + ".hideAll()");
    // Released backwards, the chat mediums first: their threads stop while
    // everything they route to is still loaded.
    const Lines mediums = {"engine", "msn", "oscar"};
    // The first pass takes the mediums, the second the rest, both from the back of the registry
    // order. That gives oscar, msn, engine, and then toolbar, talk, peerdeck, menu, logo, list,
    // favorites, buddy.
    for (bool medium : {true, false})
        for (auto name = order.rbegin(); name != order.rend(); ++name)
            if ((std::find(mediums.begin(), mediums.end(), *name) != mediums.end()) == medium)
                expected.push_back(*name + ".detach");
    EXPECT_EQ(shutDown, expected);
    // Component.ini is written back with the engine plus the ten libraries found by the scan, and
    // the engine keeps its place at 00.
    EXPECT_EQ(program.read(program.componentIni(), "Components", "Number"), "11");
    EXPECT_EQ(program.read(program.componentIni(), "Components", "Component00 Filename"), program.dir + "connect.dll");
    // The stored width leaves out the drawer, which the next test shows to add 100 to the window.
    EXPECT_EQ(program.read(program.tessivarIni(), "Window Status", "Width"), "640");
}

TEST(HostProgram, TheRunningWindowRoutesEventsSentFromAnotherThread) {
    ProgramDir program(kStandard);
    program.listEngine();
    program.chooseSkin();
    // A stored position off the screen centres the default window again.
    WritePrivateProfileString("Window Status", "LocationX", "5000", program.tessivarIni().c_str());
    WritePrivateProfileString("Window Status", "Width", "900", program.tessivarIni().c_str());
    LRESULT talk = 0, broadcast = 0, absent = 0;
    RECT placed{};
    bool topmost = false;
    // The callback works on the live window and merely collects values. The handle is of no use
    // once run() has returned, so size and topmost state must be read in here.
    EXPECT_EQ(program.run("", [&](HWND main) {
        // Drops the start-up's lines, so a match further down can come from these messages alone.
        recorderClear();
        // Upper case on purpose: the library calls itself "talk", and the event has to arrive all
        // the same.
        talk = route(main, "TALK", 5, 0);
        // Index -1 addresses every library of the type, here engine, msn and oscar, and the log
        // lines checked below show that each one got the event.
        broadcast = route(main, "connect", 34, -1, 1);
        absent = route(main, "nobody", 1, 0);
        // One message has three effects, all checked below: the window becomes topmost, the
        // components are told, and "yes" is in tessivar.ini after the shut-down.
        SendMessage(main, WM_SET_ALWAYS_ON_TOP, 0, 1);
        topmost = testapi::windowInfo(main).topmost;
        GetWindowRect(main, &placed);
    }), 0);
    // The receiver answers with ten times the event number plus its ordinal, 53 here, so the
    // result shows both which event arrived and which library took it.
    EXPECT_EQ(talk, 5 * 10 + 3);  // the talk library's ordinal
    EXPECT_EQ(broadcast, 3);
    EXPECT_EQ(absent, 0);
    EXPECT_TRUE(topmost);
    // 512 - 320 = 192: the window is centred by its default width of 640, and the drawer's 100
    // then extends it to the right.
    EXPECT_EQ(placed.left, 1024 / 2 - 320);
    EXPECT_EQ(placed.right - placed.left, 640 + 100) << "the default width plus the drawer";
    Lines log = recorderLines();
    for (const char* line : {"engine.addCompPtr(34,1)", "msn.addCompPtr(34,1)", "oscar.addCompPtr(34,1)",
                             "buddy.setVariableBool(always_on_top,1)"})
        EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line;
    EXPECT_EQ(program.read(program.tessivarIni(), "Window Status", "Always On Top"), "yes");
}

std::vector<std::string> texts(const std::vector<testapi::PopupMenuItem>& items) {
    std::vector<std::string> shown;
    // An entry with neither an id nor sub-items is a separator and is shown as "-". The sub-items
    // have to be checked too, because an entry that opens a submenu may have no id.
    for (const auto& item : items) shown.push_back(item.id || !item.subItems.empty() ? item.text : "-");
    return shown;
}

TEST(HostProgram, BodyAndTrayMenusOfferMenu166AndReachTheComponents) {
    ProgramDir program(kStandard);
    program.listEngine();
    program.chooseSkin();
    // Queued before the run, since a popup menu holds up its sender until something is chosen. The
    // choices are used in order: the first answers the body menu, the second the tray menu.
    testapi::queuePopupMenuChoice(testapi::MenuChoice::byText("Set &Away Globally"));
    testapi::queuePopupMenuChoice(testapi::MenuChoice::byId(3001));
    EXPECT_EQ(program.run("", [&](HWND main) {
        recorderClear();
        // A right click on the caption area opens the body menu. The next message is the tray
        // icon's callback, with the icon's id in wParam and the mouse message in lParam.
        SendMessage(main, WM_NCRBUTTONUP, HTCAPTION, 0);
        SendMessage(main, WM_TRAY_NOTIFY, 32517, WM_RBUTTONUP);
    }), 0);
    auto menus = testapi::shownPopupMenus();
    // ASSERT rather than EXPECT, because the lines below index both menus.
    ASSERT_EQ(menus.size(), 2u);
    const Lines body = {"&Connection Manager...", "&Preferences...", "&Always On Top", "Set &Status", "&Help...",
                        "-", "About Tessivar...", "-", "E&xit\tCtrl-Alt-X"};
    EXPECT_EQ(texts(menus[0].items), body);
    // The tray menu is three entries of its own followed by the complete body menu, so a change to
    // the body menu shows up in both expectations.
    Lines tray = {"Toggle Buddy List Visibility", "Minimize Main Interface", "-"};
    tray.insert(tray.end(), body.begin(), body.end());
    EXPECT_EQ(texts(menus[1].items), tray);
    Lines log = recorderLines();
    // The first two lines come from the away entry of the body menu, the last from entry 3001 of
    // the tray menu.
    for (const char* line : {"engine.addCompPtr(34,1)", "oscar.addCompPtr(34,1)", "buddy.toggleVisible()"})
        EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line;
}

TEST(HostProgram, AMessageArrivingWhileMinimisedFlashesUntilSeen) {
    ProgramDir program(kStandard);
    program.listEngine();
    program.chooseSkin();
    // These three start with values that fail their checks, so the test cannot pass if the
    // callback never runs.
    bool minimised = false;
    int flashes = 0;
    bool invertedAfterSeen = true;
    EXPECT_EQ(program.run("", [&](HWND main) {
        SendMessage(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        minimised = IsIconic(main);
        SendMessage(main, WM_MESSAGE_ARRIVED, 0, 0);
        // Flashing follows the test clock, but the ticks are served on the window's thread. Each
        // round moves the clock by 300 ms and sleeps for a real millisecond to let that thread
        // work. The limit of 1000 rounds turns a missing flash into a failure instead of a hang.
        for (int i = 0; i < 1000 && testapi::windowFlashCount(main) < 3; ++i) {
            testapi::advanceClock(300);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        flashes = testapi::windowFlashCount(main);
        // SendMessage returns after the window has handled the message, so the caption state can
        // be read on the next line without waiting.
        SendMessage(main, WM_MESSAGE_SEEN, 0, 0);
        invertedAfterSeen = testapi::isWindowFlashed(main);
    }), 0);
    EXPECT_TRUE(minimised) << "without the tray, Minimize minimises";
    // At least three, not exactly three: the clock may have moved on again before the window's
    // thread had counted the last flash.
    EXPECT_GE(flashes, 3);
    EXPECT_FALSE(invertedAfterSeen) << "the caption is restored when flashing stops";
}

TEST(HostProgram, TheTrayIconComesBackWithTheShellFlashesAndLeavesWithTheWindow) {
    ProgramDir program(kStandard);
    program.listEngine();
    program.chooseSkin();
    // Has to be stored before the run, because the icon is expected as soon as the window shows.
    WritePrivateProfileString("Setup", "System Tray", "1", program.tessivarIni().c_str());
    std::vector<testapi::TrayIconRecord> atStart;
    bool clicked = false;
    Lines afterClick;
    EXPECT_EQ(program.run("", [&](HWND main) {
        // The icon follows the window's showing on the GUI thread.
        for (int i = 0; i < 5000 && testapi::trayIcons().empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // A snapshot taken now, since resetShell() below removes the icon.
        atStart = testapi::trayIcons();
        recorderClear();
        // The log is read straight after the click and inside the callback, before the shut-down
        // adds lines of its own.
        clicked = testapi::clickTrayIcon(main, 32517, WM_LBUTTONUP);
        afterClick = recorderLines();
        // The shell restarted: its icons are gone until the host adds its own again.
        testapi::resetShell();
        // The message the Windows shell broadcasts when its taskbar is created anew. Its number is
        // assigned at run time, so it must be looked up by name.
        SendMessage(main, RegisterWindowMessage("TaskbarCreated"), 0, 0);
        SendMessage(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        SendMessage(main, WM_MESSAGE_ARRIVED, 0, 0);
        // One flash tick at a time: the clock moves on only once the window has
        // served the last tick, so a busy machine cannot pile ticks up.
        for (size_t want = testapi::trayCalls().size() + 1; want <= 3; ++want) {
            testapi::advanceClock(300);
            // Waits in real time for the call this tick should cause. After 5000 tries it gives
            // up, and the comparison of the calls at the end then fails.
            for (int i = 0; i < 5000 && testapi::trayCalls().size() < want; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        SendMessage(main, WM_MESSAGE_SEEN, 0, 0);
    }), 0);
    ASSERT_EQ(atStart.size(), 1u);
    EXPECT_EQ(atStart[0].id, 32517u);
    EXPECT_EQ(atStart[0].callbackMessage, static_cast<UINT>(WM_TRAY_NOTIFY));
    EXPECT_EQ(atStart[0].tip, "Tessivar");
    EXPECT_TRUE(clicked);
    EXPECT_EQ(afterClick, Lines{"buddy.toggleVisible()"}) << "a left click while not flashing toggles the buddy list";

    // Icon 117 is the one the window class and the first add use.
    HICON normal = atStart.empty() ? nullptr : atStart[0].icon;
    Lines calls;
    for (const auto& call : testapi::trayCalls()) {
        EXPECT_TRUE(call.succeeded);
        EXPECT_EQ(call.icon.id, 32517u);
        const char* verb = call.message == NIM_ADD ? "add" : call.message == NIM_MODIFY ? "modify" : "delete";
        // Any icon other than the normal one is labelled 168, so the label proves that the icon
        // changed, not which resource it was loaded from.
        const char* icon = !call.icon.icon ? "" : call.icon.icon == normal ? " 117" : " 168";
        calls.push_back(verb + std::string(icon) + (call.icon.tip.empty() ? "" : " " + call.icon.tip));
    }
    // One add after the shell's restart, two flash ticks alternating the icons, the return to the
    // plain icon and tip once the message is seen, and the delete when the window goes. The add
    // made at the start is not among them, because resetShell() came after it.
    const Lines expected = {"add 117 Tessivar", "modify 117 Tessivar - A Message has Arrived",
                            "modify 168 Tessivar - A Message has Arrived", "modify 117 Tessivar", "delete"};
    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(testapi::trayIcons().empty());
}

TEST(HostProgram, AHelpTopicOpensInTheHelpViewerOwnedByTheMainWindow) {
    ProgramDir program(kStandard);
    program.listEngine();
    program.chooseSkin();
    // The event carries the address of this buffer, so it has to live until route() has returned;
    // declared outside the callback, it does.
    char topic[] = "help-buddy.html";
    HWND shown = nullptr;
    LRESULT result = 0;
    EXPECT_EQ(program.run("", [&](HWND main) {
        shown = main;
        // The type name "tessivar" addresses the host itself instead of a component, and the host
        // answers 1.
        result = route(main, "tessivar", 1, 0, reinterpret_cast<intptr_t>(topic));
    }), 0);
    EXPECT_EQ(result, 1);
    auto requests = testapi::helpRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].caller, shown);
    EXPECT_EQ(requests[0].file, program.dir + "tessivar.chm");
    EXPECT_EQ(requests[0].topic, "help-buddy.html");
    EXPECT_EQ(requests[0].command, static_cast<UINT>(HH_DISPLAY_TOPIC));
}

// Global because a window procedure is a plain function and cannot capture the test's locals. Each
// case empties it first.
std::vector<UINT> g_commands;

LRESULT CALLBACK commandProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The command's id is in the low word; the high word is 1 for a command that comes from an
    // accelerator and has to be cut off.
    if (message == WM_COMMAND) g_commands.push_back(LOWORD(wParam));
    return DefWindowProc(window, message, wParam, lParam);
}

TEST(HostProgram, AcceleratorTableHoldsTheHostsKeys) {
    // Starts from a clean set of windows and keys, and the same call at the end leaves none of
    // them to later tests.
    testapi::resetUser();
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = &commandProc;
    windowClass.lpszClassName = "Accelerator Test";
    RegisterClass(&windowClass);
    HWND window = CreateWindowEx(0, "Accelerator Test", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    HACCEL table = LoadAccelerators(GetModuleHandle(nullptr), MAKEINTRESOURCE(143));
    // Without the table each case below would fail for the same reason, so the test stops here.
    ASSERT_NE(table, nullptr);
    struct Case {
        std::vector<int> modifiers;
        int key;
        UINT command;
    };
    const Case cases[] = {{{VK_CONTROL}, 'A', 1000},          {{VK_CONTROL, VK_MENU}, 'C', 40006},
                          {{VK_MENU}, 'D', 40005},            {{VK_MENU}, 'F', 40001},
                          {{VK_MENU}, 'H', 40004},            {{VK_MENU}, 'T', 40003},
                          {{VK_CONTROL}, VK_TAB, 40015},      {{VK_CONTROL, VK_MENU}, 'X', 40002}};
    for (const Case& c : cases) {
        g_commands.clear();
        // TranslateAccelerator takes the modifiers from the keyboard state and not from the
        // message, so they have to be down before it is called.
        for (int modifier : c.modifiers) testapi::keyDown(modifier);
        bool alt = std::find(c.modifiers.begin(), c.modifiers.end(), VK_MENU) != c.modifiers.end();
        // With Alt held the key is sent as WM_SYSKEYDOWN with bit 29 of lParam set, the flag for
        // Alt being down. Ctrl+A thus goes as WM_KEYDOWN with 0, Alt+D as WM_SYSKEYDOWN with 1 <<
        // 29.
        MSG message{window, static_cast<UINT>(alt ? WM_SYSKEYDOWN : WM_KEYDOWN), static_cast<WPARAM>(c.key),
                    alt ? (1 << 29) : 0, 0, {}};
        EXPECT_TRUE(TranslateAccelerator(window, table, &message)) << c.command;
        // Released before the next case; a Ctrl still held from Ctrl+Tab, for instance, would
        // change what the following key means.
        for (int modifier : c.modifiers) testapi::keyUp(modifier);
        testapi::pumpMessages();
        // Compares the whole list, so a key that fires twice or fires a second command fails as
        // well.
        EXPECT_EQ(g_commands, std::vector<UINT>{c.command});
    }
    testapi::resetUser();
}

TEST(HostProgram, BadLibrariesAndGarbageInComponentIniDoNotStopTheStart) {
    ProgramDir program(kStandard);
    // Lies in the program directory, where the scan comes across it; it has the right extension
    // but cannot be loaded.
    std::ofstream(program.root / "junk.dll") << "not a library";
    // This test does not call listEngine() and writes Component.ini itself, so it makes the
    // directory first.
    fs::create_directories(program.root / "users" / "global");
    // Broken lines stand before, inside and after a valid section. The two entries must still be
    // read: one library that exists and one that does not.
    std::ofstream(program.root / "users" / "global" / "Component.ini")
        << "garbage before any section\r\n[Components]\r\nthis line has no equals sign\r\n=\r\n"
        << "Number=2\r\nComponent00 Filename=" << program.dir << "connect.dll\r\n"
        << "Component01 Filename=" << program.dir << "gone.dll\r\n[[broken\r\n";
    program.chooseSkin();
    // Queued in advance, because a message box holds up the start until it is answered.
    testapi::queueMessageBoxAnswer(IDOK);
    EXPECT_EQ(program.run(""), 0);

    Lines log = recorderLines();
    EXPECT_NE(std::find(log.begin(), log.end(), "toolbar.setVariableBool(always_on_top,0)"), log.end());
    auto boxes = testapi::shownMessageBoxes();
    // One box for two bad libraries: the listed one that is missing is reported, the junk file met
    // by the scan is passed over in silence.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Could not locate " + program.dir + "gone.dll or you may be low on memory.");
    // The missing library stays listed; the junk file was never registered.
    EXPECT_EQ(program.read(program.componentIni(), "Components", "Number"), "12");
    EXPECT_EQ(program.read(program.componentIni(), "Components", "Component01 Filename"), program.dir + "gone.dll");
    for (int i = 0; i < 12; ++i) {
        char key[32];
        // Keys run from "Component00 Filename" to "Component11 Filename", 20 characters each,
        // which fits the buffer.
        std::snprintf(key, sizeof key, "Component%02d Filename", i);
        EXPECT_EQ(program.read(program.componentIni(), "Components", key).find("junk"), std::string::npos);
    }
}

TEST(HostProgram, MissingRequiredTypeShowsTheMessageAndAnEmptyWindow) {
    // Of the standard libraries favorites, logo, msn and peerdeck are left out. The connect type
    // is still there through connect.dll and oscar.dll.
    ProgramDir program({"connect.dll", "list.dll", "oscar.dll", "talk.dll", "buddy.dll", "menu.dll", "toolbar.dll"});
    program.listEngine();
    program.chooseSkin();
    testapi::queueMessageBoxAnswer(IDOK);
    // Shows that the window comes up after the message and that the program then ends normally
    // with 0.
    bool windowRan = false;
    EXPECT_EQ(program.run("", [&](HWND) { windowRan = true; }), 0);
    EXPECT_TRUE(windowRan);
    auto boxes = testapi::shownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error Loading Core Components.");
    Lines log = recorderLines();
    // No component may have been configured: the missing type has to be noticed before the first
    // setConfig call.
    for (const std::string& line : log) EXPECT_EQ(line.find(".setConfig"), std::string::npos) << line;
}

TEST(HostProgram, SecondCopyAnsweredNoLeavesTheFirstAlone) {
    ProgramDir program(kStandard);
    program.chooseSkin();
    WNDCLASS first{};
    first.lpfnWndProc = DefWindowProc;
    // The class name and title make this plain window pass for a copy that is already running.
    first.lpszClassName = "tessivar";
    RegisterClass(&first);
    HWND running = CreateWindowEx(0, "tessivar", "Tessivar", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr,
                                 nullptr, nullptr, nullptr);
    testapi::queueMessageBoxAnswer(IDNO);
    HostStart start;
    start.programDir = program.dir;
    // Calls the program's entry directly, since no main window is expected to come up that a
    // callback could work on.
    EXPECT_EQ(runTessivar(start, program.services), 0);
    auto boxes = testapi::shownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "There is another version of Tessivar already running.");
    // After the answer No the existing window is in the foreground.
    EXPECT_EQ(GetForegroundWindow(), running);
    // Even loading a library leaves a line, so an empty log means that none was loaded before the
    // question.
    EXPECT_TRUE(recorderLines().empty());
}

TEST(HostProgram, UninstallSwitchWritesNoComponentIni) {
    ProgramDir program(kStandard);
    program.listEngine();
    program.chooseSkin();
    std::ifstream before(program.root / "users" / "global" / "Component.ini");
    // The complete text is kept, so that any rewriting of the file shows up, even one that leaves
    // the entries the same.
    std::string original((std::istreambuf_iterator<char>(before)), {});
    // Cancelled at once, the uninstaller changes nothing.
    testapi::answerNextDialog([](HWND confirm) { testapi::clickButton(confirm, IDCANCEL); });
    HostStart start;
    // The switch is the second word and in upper case, so neither its place nor its case may
    // matter.
    start.commandLine = "-foo -UNINSTALL";
    start.programDir = program.dir;
    EXPECT_EQ(runTessivar(start, program.services), 0);
    std::ifstream afterwards(program.root / "users" / "global" / "Component.ini");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(afterwards)), {}), original);
    EXPECT_TRUE(recorderLines().empty());
}

TEST(HostProgram, UninstallSwitchTokens) {
    // The switch must be a whole word, in any case, with at most one "-" or "/" in front.
    // "--uninstall" fails because a dash remains after the first, "uninstaller" because it is
    // longer, and "x/uninstall" because the slash is inside the word.
    const std::pair<const char*, bool> cases[] = {
        {"uninstall", true}, {"/UnInstall", true}, {"-uninstall", true}, {"a b uninstall c", true},
        {"uninstaller", false}, {"--uninstall", false}, {"", false}, {"x/uninstall", false}};
    for (auto [line, expected] : cases) EXPECT_EQ(hasUninstallSwitch(line), expected) << line;
}

}  // namespace
