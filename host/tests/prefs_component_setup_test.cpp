// The Component Setup page and the Add Component dialog in the running
// program: the categories, every refusal with its message, and an added
// library loaded at the next start.
#include <cctype>
#include <fstream>

#include "prefs_fixture.h"
#include "testapi/comdlg.h"

namespace {

using namespace program_fixture;
using namespace prefs_fixture;

// The page is found through its Add button: shownItem searches visible pages only, and the
// button's parent is the page. The Component Setup item must therefore be clicked first; until
// then shownItem finds no such button.
HWND setupPage(HWND preferences) { return GetParent(shownItem(preferences, IDC_COMPONENT_ADD)); }
// The page's tree carries the same id as the dialog's main tree, so it has to be looked up on the
// page. Asking the dialog itself, as treeOf does, gives the tree on the left instead.
HWND setupTree(HWND preferences) { return GetDlgItem(setupPage(preferences), IDC_PREFS_TREE); }

// Returns false without clicking when the path names no item, so callers can assert on it.
// Components are named by their full label, date included.
bool clickSetupItem(HWND preferences, const std::vector<std::string>& path) {
    HTREEITEM item = testapi::findTreeItem(setupTree(preferences), path);
    return item && testapi::clickTreeItem(setupTree(preferences), item);
}

// Works on the setup page's button; the Add Component dialog has another under the same id.
// Message box answers and dialog handlers must be queued before the press, because the callers
// read the outcome as soon as it returns.
void pressAdd(HWND preferences) {
    testapi::clickButton(setupPage(preferences), IDC_COMPONENT_ADD);
}

// The defaulted comparison lets whole vectors be checked at once, so the number and order of the
// boxes count as well as their words.
struct Box {
    std::string text;
    std::string caption;
    bool operator==(const Box&) const = default;
};

// The record of shown boxes only grows during a run, so a caller notes its size before an action
// and passes it here. With 2 boxes before and 3 after, the result is the one at index 2; with none
// added it is empty.
std::vector<Box> boxesSince(size_t first) {
    std::vector<Box> boxes;
    auto shown = testapi::shownMessageBoxes();
    for (size_t i = first; i < shown.size(); ++i) boxes.push_back({shown[i].text, shown[i].caption});
    return boxes;
}

// LB_GETTEXT takes no buffer size, so the 512 bytes must hold the longest item and its terminator.
// A count of 0 or LB_ERR (-1) gives an empty vector.
std::vector<std::string> listItems(HWND dialog, int id) {
    std::vector<std::string> items;
    int count = static_cast<int>(SendDlgItemMessage(dialog, id, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char item[512] = {};
        SendDlgItemMessage(dialog, id, LB_GETTEXT, i, reinterpret_cast<LPARAM>(item));
        items.push_back(item);
    }
    return items;
}

TEST(ComponentSetup, ThePageSortsTheComponentsAndRefusesWhatCannotBeAdded) {
    PrefsRun run;
    Lines rows;
    std::vector<Box> boxes;
    run.run([&](HWND, HWND preferences) {
        ASSERT_TRUE(clickPath(preferences, {"General", "Component Setup"}));
        rows = testapi::treeRows(setupTree(preferences));
        saveScreenSnapshot("component_setup");
        // One answer for each of the three presses below: with nothing selected, with a component
        // selected, and with a category that already holds its one component.
        for (int i = 0; i < 3; ++i) testapi::queueMessageBoxAnswer(IDOK);
        size_t before = testapi::shownMessageBoxes().size();
        pressAdd(preferences);
        ASSERT_TRUE(clickSetupItem(preferences, {"Chat Mediums", "oscar (Dec 21 2026)"}));
        pressAdd(preferences);
        ASSERT_TRUE(clickSetupItem(preferences, {"Menu"}));
        pressAdd(preferences);
        boxes = boxesSince(before);
    });
    // Two spaces of indent stand for one level. A category without components, here Miscellaneous,
    // still has its row.
    const Lines expected = {
        "Chat Mediums", "  engine (Dec 21 2026)", "  msn (Dec 21 2026)", "  oscar (Dec 21 2026)",
        "List", "  list (Dec 21 2026)", "Animation", "  logo (Dec 21 2026)", "Talk", "  talk (Dec 21 2026)",
        "Peerdeck", "  peerdeck (Dec 21 2026)", "Buddy", "  buddy (Dec 21 2026)", "Menu", "  menu (Dec 21 2026)",
        "Favorites", "  favorites (Dec 21 2026)", "Toolbar", "  toolbar (Dec 21 2026)", "Miscellaneous"};
    EXPECT_EQ(rows, expected);
    const std::vector<Box> refusals = {
        {"Please select something.", "Error, nothing selected"},
        {"You can not add components to a component.  Please select a directory.",
         "Components can not be added here."},
        {"You are only allowed one component of this type to be loaded at any one time.",
         "Please remove or change current component of this type."}};
    EXPECT_EQ(boxes, refusals);
}

TEST(ComponentSetup, EachCheckOfAddComponentRefusesWithItsMessage) {
    PrefsRun run;
    // The folder lies beside the program directory, not inside it, so the test has to remove it
    // itself after the run.
    fs::path extra = run.program.root.parent_path() / (run.program.root.filename().string() + "_more");
    fs::path empty = extra / "empty";
    fs::create_directories(empty);
    // Copies under new names are new files to the program but the same components inside: one fits
    // the Chat Mediums category chosen below, the other does not.
    fs::copy_file(fs::path(RECORDING_DIR) / "msn.dll", extra / "msn2.dll");
    fs::copy_file(fs::path(RECORDING_DIR) / "buddy.dll", extra / "buddy2.dll");
    // A real library that is no component: it has no getDllType.
    fs::copy_file(fs::path(RECORDING_DIR) / ".." / "libtessivar_recorder.so", extra / "recorder.dll");
    std::ofstream(extra / "junk.dll") << "not a library";
    // The program directory in other letters: its libraries are registered all the same.
    std::string shouting = windowsPath(run.program.root);
    // Only the last part of the path, after the final backslash, is put in capitals. The cast to
    // unsigned char is needed because toupper is undefined for negative values.
    for (size_t i = shouting.find_last_of('\\') + 1; i < shouting.size(); ++i)
        shouting[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(shouting[i])));

    struct Step {
        std::string browseTo;  // empty: no browsing this step
        std::string pick;      // the entry of Results; empty: none
        Box refusal;           // empty text: accepted
    };
    // The steps share one dialog and depend on their order. The entries after junk.dll come from
    // the Results its browse filled, and the last step is refused only because the one before it
    // put msn2.dll on the add list.
    const std::vector<Step> steps = {
        {"", "", {"Please select a valid file or new directory.", "Invalid file selected."}},
        {windowsPath(empty), "No Files Found (*.dll)", {"Please select a valid file or new directory.",
                                                        "Invalid file selected."}},
        {shouting, "oscar.dll", {"File already exists in original list, not added.", "File already exists."}},
        {windowsPath(extra), "junk.dll", {"Does not seem to be a valid file.", "Not a valid file."}},
        {"", "recorder.dll", {"This component is not of the same type.  Please return back and select a different "
                              "file or file type.", "No correct type."}},
        {"", "buddy2.dll", {"This component is not of the same type.  Please return back and select a different "
                            "file or file type.", "No correct type."}},
        {"", "msn2.dll", {}},
        {"", "msn2.dll", {"File already exists in add list, not added.", "File already exists."}},
    };
    std::vector<std::vector<Box>> seen;
    std::vector<std::string> toBeAdded;
    Lines rows;
    std::vector<Box> emptyDone;
    run.run([&](HWND, HWND preferences) {
        ASSERT_TRUE(clickPath(preferences, {"General", "Component Setup"}));
        ASSERT_TRUE(clickSetupItem(preferences, {"Chat Mediums"}));
        // The handler is set before pressAdd, since it drives the dialog while that press is still
        // under way.
        testapi::answerNextDialog([&](HWND dialog) {
            // OK with an empty add list is refused and leaves the dialog open, so the steps can go
            // on in it.
            testapi::queueMessageBoxAnswer(IDOK);
            size_t before = testapi::shownMessageBoxes().size();
            testapi::clickButton(dialog, IDOK);
            emptyDone = boxesSince(before);
            for (const Step& step : steps) {
                if (!step.browseTo.empty()) {
                    testapi::queueFolderAnswer(testapi::DialogChoice::choose(step.browseTo));
                    testapi::clickButton(dialog, IDC_ADD_BROWSE);
                }
                if (!step.pick.empty()) {
                    EXPECT_TRUE(testapi::pickItem(dialog, IDC_ADD_RESULTS, step.pick)) << step.pick;
                }
                // An answer is queued only where a box is expected, so that none is left over for
                // a later step.
                if (!step.refusal.text.empty()) testapi::queueMessageBoxAnswer(IDOK);
                // Taken anew for each step, so that seen[i] holds the boxes of step i alone.
                before = testapi::shownMessageBoxes().size();
                testapi::clickButton(dialog, IDC_COMPONENT_ADD);
                seen.push_back(boxesSince(before));
            }
            toBeAdded = listItems(dialog, IDC_ADD_TO_BE_ADDED);
            saveScreenSnapshot("add_component");
            testapi::clickButton(dialog, IDOK);
        });
        pressAdd(preferences);
        rows = testapi::treeRows(setupTree(preferences));
    });
    // A failed ASSERT_TRUE in the lambda leaves only the lambda, so the folder is removed in that
    // case too.
    fs::remove_all(extra);

    EXPECT_EQ(emptyDone, (std::vector<Box>{{"Please select something to be added or hit cancel.",
                                            "Nothing selected to add."}}));
    // Guards the indexing below: if the dialog was never driven, seen is shorter than steps.
    ASSERT_EQ(seen.size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        // An accepted step expects no box at all: for step 6, the first msn2.dll, expected stays
        // empty, while step 7 expects exactly one.
        std::vector<Box> expected;
        if (!steps[i].refusal.text.empty()) expected.push_back(steps[i].refusal);
        EXPECT_EQ(seen[i], expected) << "step " << i << " " << steps[i].pick;
    }
    EXPECT_EQ(toBeAdded, std::vector<std::string>{"msn (Dec 21 2026)"});
    // The new one is listed at once, under its category.
    ASSERT_GE(rows.size(), 5u);
    // The added library comes last in its category and has the same label as the registered msn,
    // because the label does not follow the file name.
    EXPECT_EQ(Lines(rows.begin(), rows.begin() + 5),
              (Lines{"Chat Mediums", "  engine (Dec 21 2026)", "  msn (Dec 21 2026)", "  oscar (Dec 21 2026)",
                     "  msn (Dec 21 2026)"}));
    // The program starts with eleven components, so number 11 for the added one fits counting from
    // 0. The entry keeps the full path, as the file lies outside the program directory.
    EXPECT_EQ(run.program.read(run.program.componentIni(), "Components", "Component11 Filename"),
              windowsPath(extra) + "\\msn2.dll");
}

TEST(ComponentSetup, AnAddedComponentIsLoadedOnlyAtTheNextStart) {
    // Without the standard favorites library its category starts empty, and a favorites.create
    // line in the log can come only from an added copy.
    Lines withoutFavorites = kStandard;
    std::erase(withoutFavorites, "favorites.dll");
    PrefsRun run(withoutFavorites);
    fs::path extra = run.program.root / "more";
    fs::create_directories(extra);
    fs::copy_file(fs::path(RECORDING_DIR) / "favorites.dll", extra / "fav1.dll");
    fs::copy_file(fs::path(RECORDING_DIR) / "favorites.dll", extra / "fav2.dll");
    std::vector<Box> secondRefused;
    Lines firstRun;
    run.run([&](HWND, HWND preferences) {
        ASSERT_TRUE(clickPath(preferences, {"General", "Component Setup"}));
        ASSERT_TRUE(clickSetupItem(preferences, {"Favorites"}));
        testapi::answerNextDialog([&](HWND dialog) {
            testapi::queueFolderAnswer(testapi::DialogChoice::choose(windowsPath(extra)));
            testapi::clickButton(dialog, IDC_ADD_BROWSE);
            testapi::pickItem(dialog, IDC_ADD_RESULTS, "fav1.dll");
            testapi::clickButton(dialog, IDC_COMPONENT_ADD);
            testapi::pickItem(dialog, IDC_ADD_RESULTS, "fav2.dll");
            // The first copy takes the only place of this type although it is merely pending, so
            // just the second add brings a box to answer.
            testapi::queueMessageBoxAnswer(IDOK);
            size_t before = testapi::shownMessageBoxes().size();
            testapi::clickButton(dialog, IDC_COMPONENT_ADD);
            secondRefused = boxesSince(before);
            testapi::clickButton(dialog, IDOK);
        });
        pressAdd(preferences);
        // Pending: it is neither loaded nor reached now.
        firstRun = recorderLines();
        // The request goes to the dialog's owner window; 0 comes back because no component named
        // favorites is loaded yet.
        LRESULT routed = route(GetWindow(preferences, GW_OWNER), "favorites", 7, 0);
        EXPECT_EQ(routed, 0);
    });
    EXPECT_EQ(secondRefused, (std::vector<Box>{{"You have reached the maximum amount of components you can add to "
                                                 "this type.", "Please remove or select Add all if you are done."}}));
    // Matching the start of the line catches a create call whatever its arguments.
    for (const std::string& line : firstRun) EXPECT_FALSE(line.starts_with("favorites.create")) << line;

    // With the log emptied, the create line found below can only stem from the second run, which
    // starts from the same program directory and so from the saved component list.
    recorderClear();
    EXPECT_EQ(run.program.run(""), 0);
    Lines secondRun = recorderLines();
    EXPECT_TRUE(contains(secondRun, "favorites.create()"));
}

}  // namespace
