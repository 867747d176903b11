// The preferences dialog in the running program: its tree, the pages its
// items show, and OK, Apply and Cancel reaching the components and pages.
#include <fstream>

#include "prefs_fixture.h"

namespace {

using namespace program_fixture;
using namespace prefs_fixture;

TEST(Preferences, TheTreeListsTheHostPagesAndEveryComponentWithItsPages) {
    PrefsRun run;
    Lines rows;
    std::vector<std::string> firstPage;
    run.run([&](HWND, HWND preferences) {
        rows = testapi::treeRows(treeOf(preferences));
        // Read before anything is clicked, so this is the page the dialog opens on.
        firstPage = shownPages(preferences);
        saveScreenSnapshot("preferences_general");
    });
    // Two spaces of indent stand for one level. A component without pages, here favorites, has a
    // row and nothing beneath it.
    const Lines expected = {
        "General", "  Component Setup", "  Setup", "  Skins", "  Email Us", "  About",
        "Components", "  engine", "    Settings", "    Advanced", "  buddy", "    Settings", "    Advanced",
        "  favorites", "  list", "    Settings", "    Advanced", "  logo", "    Settings", "    Advanced",
        "  menu", "    Settings", "    Advanced", "  msn", "    Settings", "    Advanced",
        // It claims three pages and links two.
        "  oscar", "    Accounts", "    Profiles",
        "  peerdeck", "    Settings", "    Advanced", "  talk", "    Settings", "    Advanced",
        "  toolbar", "    Settings", "    Advanced"};
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(firstPage, std::vector<std::string>{"Welcome to Tessivar"});
}

TEST(Preferences, EachItemShowsItsPage) {
    PrefsRun run;
    // Only credits.txt is written; the License case below relies on its own file being absent and
    // shows the error title instead.
    std::ofstream(run.program.root / "credits.txt") << "Written by us.\nWith thanks.\n";
    // The pages are named as shownPages names them and must match exactly, whereas calls lists
    // only some of what the log may hold.
    struct Case {
        std::vector<std::string> path;
        std::vector<std::string> pages;
        Lines calls;  // expected among the component calls the selection made
    };
    // A component's own page is not a host page, so those cases expect no pages. In the log,
    // showPrefs(1,name) goes to the chosen component and showPrefs(0,null) to the others: choosing
    // buddy gives buddy.showPrefs(1,buddy) and oscar.showPrefs(0,null). Choosing favorites brings
    // up a host page instead, with a notice.
    const Case cases[] = {
        {{"General", "Setup"}, {"Use system tray"}, {"buddy.showPrefs(0,null)", "oscar.showPrefs(0,null)"}},
        {{"General"}, {"Welcome to Tessivar"}, {}},
        {{"General", "About"}, {"Tessivar 0.62"}, {}},
        {{"General", "About", "Credits"}, {"text credits.txt"}, {}},
        {{"General", "About", "License"}, {"text Error finding file"}, {}},
        {{"Components"}, {"Every component Tessivar loaded is listed under Components, with the pages it offers "
                          "below it. Choose one to see its settings."}, {}},
        {{"Components", "buddy"}, {}, {"buddy.showPrefs(1,buddy)", "oscar.showPrefs(0,null)"}},
        {{"Components", "oscar", "Profiles"}, {}, {"oscar.showPrefs(1,Profiles)", "buddy.showPrefs(0,null)"}},
        {{"Components", "favorites"}, {"No Prefs available yet for this component"}, {"buddy.showPrefs(0,null)"}},
    };
    std::vector<std::vector<std::string>> shown;
    std::vector<Lines> logs;
    std::string credits;
    run.run([&](HWND, HWND preferences) {
        for (const Case& c : cases) {
            // Cleared before each click, so that logs[i] holds only the calls made by selection i.
            recorderClear();
            EXPECT_TRUE(clickPath(preferences, c.path)) << c.path.back();
            // Messages still waiting after the click are handled before the page and the log are
            // read.
            testapi::pumpMessages();
            shown.push_back(shownPages(preferences));
            logs.push_back(recorderLines());
            // The text must be fetched while this page is up, because shownItem looks at visible
            // pages only and the next case replaces it.
            if (c.path.back() == "Credits") {
                credits = text(shownItem(preferences, IDC_TEXT_VIEW));
                saveScreenSnapshot("preferences_credits");
            }
            if (c.path.back() == "favorites") saveScreenSnapshot("preferences_no_prefs");
        }
    });
    // Guards the indexing below in case the lambda ended early.
    ASSERT_EQ(shown.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(shown[i], cases[i].pages) << cases[i].path.back();
        for (const std::string& call : cases[i].calls) EXPECT_TRUE(contains(logs[i], call)) << call;
    }
    EXPECT_EQ(credits, "Written by us.\r\nWith thanks.\r\n") << "line ends as the edit box breaks them";
}

// The calls of one export in the log, in order.
Lines callsOf(const Lines& log, const std::string& call) {
    Lines found;
    // Matching on the dot plus the call keeps out exports whose longer names merely end the same
    // way. What precedes the first dot is the component, so "buddy.prefApply()" searched for
    // "prefApply()" yields "buddy".
    for (const std::string& line : log)
        if (line.ends_with("." + call)) found.push_back(line.substr(0, line.find('.')));
    return found;
}

// Every component that bears the page exports, in registry order.
const Lines kPageBearers = {"engine", "buddy", "list", "logo", "menu", "msn", "oscar", "peerdeck", "talk", "toolbar"};

TEST(Preferences, ApplyCancelAndOkReachTheComponentsAndTheSetupPage) {
    PrefsRun run;
    Lines applied, cancelled, okayed;
    // Each flag starts at the opposite of what is expected below, so a lambda that stops early
    // cannot pass the test.
    bool onTopAfterApply = false, trayAfterCancel = true, trayAfterOk = false, reopenedShowsTray = false;
    bool openAfterOk = true;
    run.run([&](HWND main, HWND preferences) {
        ASSERT_TRUE(clickPath(preferences, {"General", "Setup"}));
        // The page is reached through one of its controls, as the parent of the tray check box.
        // The handle is good only for this opening of the dialog and is fetched again after each
        // reopening.
        HWND setup = GetParent(shownItem(preferences, IDC_SETUP_TRAY));
        testapi::clickButton(setup, IDC_SETUP_ON_TOP);
        // Cleared after the check box click, so that applied holds the calls of the Apply button
        // alone.
        recorderClear();
        testapi::clickButton(preferences, IDC_APPLY);
        applied = recorderLines();
        // Read while the dialog is still open, which shows that Apply works at once and does not
        // wait for OK.
        onTopAfterApply = testapi::windowInfo(main).topmost;
        saveScreenSnapshot("preferences_setup");

        // Cancel forgets a change made after Apply.
        testapi::clickButton(setup, IDC_SETUP_TRAY);
        recorderClear();
        testapi::clickButton(preferences, IDCANCEL);
        cancelled = recorderLines();
        // The tray box was ticked just before Cancel, so an icon here would mean that the change
        // had leaked through.
        trayAfterCancel = !testapi::trayIcons().empty();

        // Opened again, the pages are made afresh from the applied state.
        SendMessage(main, WM_SYSCOMMAND, ID_PREFERENCES, 0);
        // Cancel closed the first dialog, so both preferences and setup have to be replaced by the
        // handles of the new one.
        preferences = FindWindow("#32770", "Preferences");
        ASSERT_TRUE(clickPath(preferences, {"General", "Setup"}));
        setup = GetParent(shownItem(preferences, IDC_SETUP_TRAY));
        // The applied setting is still ticked and the cancelled one is not. The clicks that follow
        // therefore switch the tray and the connection window on, leaving both for OK to take
        // over.
        EXPECT_EQ(IsDlgButtonChecked(setup, IDC_SETUP_ON_TOP), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(setup, IDC_SETUP_TRAY), BST_UNCHECKED);
        testapi::clickButton(setup, IDC_SETUP_TRAY);
        testapi::clickButton(setup, IDC_SETUP_SHOW_CONNECTION);
        recorderClear();
        testapi::clickButton(preferences, IDOK);
        okayed = recorderLines();
        // Looked up by class and title right after OK; finding no such window means that the
        // dialog has closed.
        openAfterOk = FindWindow("#32770", "Preferences") != nullptr;
        trayAfterOk = !testapi::trayIcons().empty();

        SendMessage(main, WM_SYSCOMMAND, ID_PREFERENCES, 0);
        preferences = FindWindow("#32770", "Preferences");
        ASSERT_TRUE(clickPath(preferences, {"General", "Setup"}));
        reopenedShowsTray = IsDlgButtonChecked(GetParent(shownItem(preferences, IDC_SETUP_TRAY)), IDC_SETUP_TRAY);
    });
    // Compares the order as well as the names, so each component with page exports must be called
    // exactly once and in registry order.
    EXPECT_EQ(callsOf(applied, "prefApply()"), kPageBearers);
    EXPECT_TRUE(contains(applied, "buddy.setVariableBool(always_on_top,1)")) << "Apply sends the Setup page's state";
    EXPECT_TRUE(onTopAfterApply);
    EXPECT_EQ(callsOf(cancelled, "prefCancel()"), kPageBearers);
    EXPECT_FALSE(trayAfterCancel);
    EXPECT_EQ(callsOf(okayed, "prefOk()"), kPageBearers);
    EXPECT_TRUE(callsOf(okayed, "prefApply()").empty()) << "OK is not Apply to the components";
    EXPECT_FALSE(openAfterOk);
    EXPECT_TRUE(trayAfterOk);
    EXPECT_TRUE(reopenedShowsTray);
    // The Setup page's values reach tessivar.ini at shut-down.
    EXPECT_EQ(run.program.read(run.program.tessivarIni(), "Setup", "System Tray"), "1");
    // This value came in through Apply and the next one through OK, so both ways of confirming
    // reach the file. These two are stored as "yes", while the tray setting is stored as "1".
    EXPECT_EQ(run.program.read(run.program.tessivarIni(), "Window Status", "Always On Top"), "yes");
    EXPECT_EQ(run.program.read(run.program.tessivarIni(), "Connection", "ShowOnStartup"), "yes");
}

// The request starts zeroed, and snprintf cuts names that are too long to the size of their field,
// always leaving a terminator.
PrefsRequest request(const char* component, const char* entry, int32_t a = 0, int32_t b = 0) {
    PrefsRequest r{};
    std::snprintf(r.component, sizeof r.component, "%s", component);
    std::snprintf(r.entry, sizeof r.entry, "%s", entry);
    r.a = a;
    r.b = b;
    return r;
}

TEST(Preferences, ARoutedRequestOpensThemAtAPage) {
    PrefsRun run;
    std::vector<std::vector<std::string>> shown;
    Lines buddyCalls;
    run.run([&](HWND main, HWND preferences) {
        // The second pair shows that letter case does not matter. The third names a page that is
        // not directly under General's top level and ends up with no host page on show.
        const std::pair<const char*, const char*> hostPages[] = {{"General", "Skins"}, {"general", "SETUP"},
                                                                 {"General", "Read Me"}};
        for (auto [component, entry] : hostPages) {
            PrefsRequest r = request(component, entry);
            // The request travels as an address, so r has to live until route returns. The result
            // is 15 for all three pairs, even the one that shows no page; only the visible pages
            // tell them apart.
            EXPECT_EQ(route(main, "tessivar", 0, 0, reinterpret_cast<intptr_t>(&r)), 15);
            shown.push_back(shownPages(preferences));
        }
        recorderClear();
        // For a component's name, the entry and both numbers are handed on to that component's
        // showPrefs2, and the log must show that oscar did not receive them.
        PrefsRequest r = request("buddy", "Sounds", 2, 0);
        route(main, "tessivar", 0, 0, reinterpret_cast<intptr_t>(&r));
        buddyCalls = recorderLines();
        EXPECT_EQ(FindWindow("#32770", "Preferences"), preferences) << "one dialog, activated again";
    });
    // Guards the three indexed checks below.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], std::vector<std::string>{"The skin gives Tessivar its look: the main window, the buddy list, "
                                                 "the menu, the toolbar and the logo."});
    EXPECT_EQ(shown[1], std::vector<std::string>{"Use system tray"});
    EXPECT_TRUE(shown[2].empty()) << "a child page is not a top-level page";
    EXPECT_TRUE(contains(buddyCalls, "buddy.showPrefs2(Sounds,2,0)"));
    EXPECT_FALSE(contains(buddyCalls, "oscar.showPrefs2(Sounds,2,0)"));
}

TEST(Preferences, TheSkinsPageChoosesTheSkinForTheNextStart) {
    PrefsRun run;
    // The folder is called Aurora while the chooser lists the skin as "Aurora Blue"; the setting
    // checked at the end stores the folder.
    run.program.addFixtureSkin("Aurora");
    std::vector<testapi::MessageBoxRecord> boxes;
    run.run([&](HWND, HWND preferences) {
        ASSERT_TRUE(clickPath(preferences, {"General", "Skins"}));
        // Two handlers are queued for the two openings of the chooser: the first picks a skin and
        // confirms, the second cancels. Both must be in place before the button is clicked.
        testapi::answerNextDialog([](HWND chooser) {
            testapi::pickItem(chooser, IDC_SKIN_LIST, "Aurora Blue");
            testapi::clickButton(chooser, IDOK);
        });
        testapi::answerNextDialog([](HWND chooser) { testapi::clickButton(chooser, IDCANCEL); });
        // One answer for each chooser round: the notice after the choice and the message after the
        // cancel.
        testapi::queueMessageBoxAnswer(IDOK);
        testapi::queueMessageBoxAnswer(IDOK);
        HWND skins = GetParent(shownItem(preferences, IDC_LAUNCH_SKIN_CHOOSER));
        testapi::clickButton(skins, IDC_LAUNCH_SKIN_CHOOSER);
        testapi::clickButton(skins, IDC_LAUNCH_SKIN_CHOOSER);
        // The whole record is taken rather than a part of it, so the size check below also rules
        // out any further box.
        boxes = testapi::shownMessageBoxes();
    });
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Any skin change will not occur until you reload Tessivar.");
    EXPECT_EQ(boxes[0].caption, "Skin change noted.");
    EXPECT_EQ(boxes[1].text, "No skins found, exiting.");
    EXPECT_EQ(boxes[1].caption, "You may need to reinstall");
    // The skin confirmed in the first round is still the one stored after the second was
    // cancelled. It is written as a full directory path ending in a backslash.
    EXPECT_EQ(run.program.read(run.program.tessivarIni(), "General", "skin"), run.program.dir + "skins\\Aurora\\");
}

TEST(Preferences, TheSystemMenuPopupMenuAndMenuComponentOpenThem) {
    // PrefsRun is not used here because its run opens the dialog through the system menu by
    // itself; its two preparing calls are repeated instead.
    ProgramDir program(kStandard);
    program.listEngine();
    program.chooseSkin();
    std::vector<bool> opened;
    EXPECT_EQ(program.run("", [&](HWND main) {
        program.onGui([&] {
            // The third way passes the menu's and the item's names as string pointers instead of a
            // command id.
            const std::function<void()> ways[] = {
                [&] { SendMessage(main, WM_SYSCOMMAND, ID_PREFERENCES, 0); },
                [&] { SendMessage(main, WM_COMMAND, ID_POPUP_PREFERENCES, 0); },
                [&] { SendMessage(main, WM_MENU_COMMAND, reinterpret_cast<WPARAM>("FILE"),
                                  reinterpret_cast<LPARAM>("&Preferences")); },
            };
            for (const auto& open : ways) {
                open();
                HWND preferences = FindWindow("#32770", "Preferences");
                // A way that fails is noted as false and the loop goes on, so the final comparison
                // shows which of the three did not work.
                opened.push_back(preferences && IsWindowVisible(preferences));
                // Closes the dialog again, otherwise the next round would find this one and pass
                // without opening anything.
                if (preferences) testapi::clickButton(preferences, IDCANCEL);
            }
        });
    }), 0);
    EXPECT_EQ(opened, (std::vector<bool>{true, true, true}));
}

}  // namespace
