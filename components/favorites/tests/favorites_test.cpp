// The favorites tree: the built-in one, one read from the user's Favorites
// folder (folders first, links and names that lead out left alone, depth
// bounded), the way up and down it, and the entries it sends; then in the
// real host, the drawer's favorites list opened and followed with the mouse.
#include <filesystem>
#include <cstring>
#include <fstream>

#include "favorites_component.h"
#include "favorites_list.h"
#include "main_window_fixture.h"
#include "testapi/shell.h"

namespace {

using namespace main_window;
namespace fs = std::filesystem;

// A list window that keeps what the favorites component sends it.
struct SentEntry {
    // A copy, because the record's pointer leads to a node's name that a later read of the folder
    // destroys.
    std::string text;
    HBITMAP image, secondImage;
    // The whole record, kept so that a test can compare it byte by byte.
    FavoritesEntry record;
};
// Global because the window procedure has no pointer to the fixture; SetUp empties the rows and
// the count for each test.
std::vector<SentEntry> g_rows;
int g_clears = 0;

// Copies an added record while its message is being handled, since the record lives on the
// sender's stack. A clear empties the rows and is counted, and as each refresh sends one clear,
// the count tells how many refreshes ran.
LRESULT CALLBACK listProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_FAVORITES_CLEAR) {
        ++g_clears;
        g_rows.clear();
        return 0;
    }
    if (message == WM_FAVORITES_ADD) {
        const auto* entry = reinterpret_cast<const FavoritesEntry*>(wParam);
        g_rows.push_back({entry->text, entry->image, entry->secondImage, *entry});
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

// Gives each test a new list window and an empty settings directory on disk. The component under
// test is made by the test itself, which passes it both.
class FavoritesTree : public ::testing::Test {
protected:
    void SetUp() override {
        testapi::resetUser();
        testapi::resetShell();
        g_rows.clear();
        g_clears = 0;
        WNDCLASS listClass{};
        listClass.lpfnWndProc = listProcedure;
        listClass.lpszClassName = "favorites test list";
        RegisterClass(&listClass);
        m_list = CreateWindowEx(0, "favorites test list", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr);
        // Removes what an interrupted run may have left behind, so that the tests start from an
        // empty directory.
        fs::remove_all(m_settings);
        fs::create_directories(m_settings);
    }
    void TearDown() override {
        fs::remove_all(m_settings);
        testapi::resetUser();
    }
    // The settings directory as the host hands it over.
    std::string settingsDirectory() const { return windowsPath(m_settings) + "\\"; }
    fs::path favoritesFolder() const { return m_settings / "Favorites"; }
    // Makes the missing parent folders too, so one call such as "games/chess.url" yields a folder
    // with an entry in it.
    void touch(const fs::path& file) {
        fs::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the tree is read.
        std::ofstream(file) << "[InternetShortcut]\n";
    }
    std::vector<std::string> rows() const {
        std::vector<std::string> texts;
        for (const SentEntry& row : g_rows) texts.push_back(row.text);
        return texts;
    }

    HWND m_list = nullptr;
    // The process id in the name keeps test processes that run at the same time out of each
    // other's files.
    fs::path m_settings = fs::temp_directory_path() / ("favorites_test_" + std::to_string(::getpid()));
};

TEST_F(FavoritesTree, WithoutAFolderItHoldsComingSoonAndNoWayUp) {
    {
        // "Favorites" a file rather than a folder: nothing to read there either.
        std::ofstream(m_settings / "Favorites") << "not a folder";
        favorites::Favorites tree;
        tree.setSettingsDirectory(settingsDirectory().c_str());
        tree.setList(m_list);
        tree.refresh();
        EXPECT_EQ(rows(), Lines{"Coming Soon!"});
        // The file has to go, as the second half tests a settings directory with nothing called
        // "Favorites" in it.
        fs::remove(m_settings / "Favorites");
        // The refresh above already raised the count, and the check below expects exactly one.
        g_clears = 0;
    }
    favorites::Favorites tree;
    tree.setSettingsDirectory(settingsDirectory().c_str());  // no Favorites folder there
    tree.setList(m_list);
    tree.refresh();
    EXPECT_EQ(g_clears, 1);
    ASSERT_EQ(rows(), Lines{"Coming Soon!"});

    // An entry that is no folder, or a text that names nothing, changes nothing.
    const struct {
        const char* text;
        // The 1 expected below is the root's child count, returned when nothing moves; 0 stands
        // for a handled move or refresh. "up directory" gives 1 because texts are compared with
        // case.
        int32_t result;
        int refreshes;
    } clicks[] = {{"Coming Soon!", 1, 0}, {"up directory", 1, 0}, {"Nowhere", 1, 0}, {nullptr, 1, 0},
                  {"Up Directory", 0, 1}};  // at the root: it stays there, refreshed
    for (const auto& click : clicks) {
        // Only the difference matters, since the count runs on through all the clicks.
        const int clearsBefore = g_clears;
        EXPECT_EQ(tree.doubleClick(click.text), click.result) << (click.text ? click.text : "null");
        EXPECT_EQ(g_clears - clearsBefore, click.refreshes) << (click.text ? click.text : "null");
    }
    EXPECT_EQ(rows(), Lines{"Coming Soon!"});
    EXPECT_TRUE(testapi::shellExecutions().empty());
}

TEST_F(FavoritesTree, EveryFieldOfTheEntriesItSendsIsDefined) {
    favorites::Favorites tree;
    HMODULE module = LoadLibrary((ProgramDir::builtProgramDir() / "favorites.dll").string().c_str());
    ASSERT_NE(module, nullptr);
    // Has to come before the refresh, because each row takes the image handles as they are at the
    // moment it is added.
    tree.loadImages(module);
    tree.setList(m_list);
    tree.refresh();
    ASSERT_EQ(g_rows.size(), 1u);
    const SentEntry& entry = g_rows[0];
    EXPECT_NE(entry.image, nullptr) << "bitmap 102, the entry image";
    EXPECT_NE(entry.secondImage, nullptr);
    FavoritesEntry expected{};
    // The address cannot be known beforehand, so it is taken from the record itself; the text it
    // leads to is not compared here.
    expected.text = entry.record.text;
    expected.image = entry.image;
    expected.secondImage = entry.secondImage;
    expected.at5 = 1;
    expected.at128 = expected.at252 = 13;
    expected.at260 = 1;
    expected.at268 = expected.at288 = -1;
    // Comparing raw bytes means a field not set above has to be zero in the record that was sent.
    EXPECT_EQ(std::memcmp(&entry.record, &expected, sizeof expected), 0) << "the rest is zero, never stack bytes";
}

TEST_F(FavoritesTree, AFolderListsItsFoldersFirstAndNothingThatLeadsOutOfIt) {
    for (const char* file : {"b.txt", "A.url", "games/chess.url", "Zed/.keep"}) touch(favoritesFolder() / file);
    // Both links come back as reparse points, which the folder reading skips whatever they lead
    // to.
    fs::create_directory_symlink("/etc", favoritesFolder() / "outside");
    fs::create_symlink("/etc/hostname", favoritesFolder() / "host.url");
    touch(favoritesFolder() / "..\\..\\escape.url");  // backslashes in a name would lead out
    favorites::Favorites tree;
    tree.setSettingsDirectory(settingsDirectory().c_str());
    tree.setList(m_list);
    tree.refresh();
    // Seven names are on disk and four remain: the two links and the name with backslashes are
    // gone. "games" before "Zed" and "A.url" before "b.txt" show that case does not decide the
    // order.
    EXPECT_EQ(rows(), (Lines{"games", "Zed", "A.url", "b.txt"}));

    EXPECT_EQ(tree.doubleClick("games"), 0);
    EXPECT_EQ(rows(), (Lines{"chess.url", "Up Directory"}));
    // The result is 1, not 2, because "Up Directory" is a row added by the refresh and not a child
    // node.
    EXPECT_EQ(tree.doubleClick("chess.url"), 1);
    auto opened = testapi::shellExecutions();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].operation, "open");
    EXPECT_EQ(opened[0].file, windowsPath(favoritesFolder() / "games" / "chess.url"));
    // A folder that went away since it was listed shows empty.
    fs::remove_all(favoritesFolder() / "Zed");
    // Going up refreshes the root, which reads the disk again and so drops the deleted "Zed".
    tree.doubleClick("Up Directory");
    EXPECT_EQ(rows(), (Lines{"games", "A.url", "b.txt"})) << "read again at each refresh";
    // Brought back and listed once more, then deleted behind the tree's back. The click still
    // finds the node and moves into it, the read finds nothing, and just the way up is shown.
    touch(favoritesFolder() / "Zed" / "x.url");
    tree.refresh();
    fs::remove_all(favoritesFolder() / "Zed");
    EXPECT_EQ(tree.doubleClick("Zed"), 0);
    EXPECT_EQ(rows(), Lines{"Up Directory"});
}

TEST_F(FavoritesTree, DeepFoldersOpenOnlyToTheDepthLimit) {
    fs::path deep = favoritesFolder();
    // With kMaxDepth at 64 this nests 70 folders, six more than can be opened, so the limit ends
    // the descent and not the disk.
    for (int level = 0; level < favorites::kMaxDepth + 6; ++level) deep /= "d";
    touch(deep / "bottom.url");
    favorites::Favorites tree;
    tree.setSettingsDirectory(settingsDirectory().c_str());
    tree.setList(m_list);
    tree.refresh();
    int opened = 0;
    // Each click goes one level deeper. After 64 the folder shown is at depth 64, is left empty by
    // the read, and its first row is "Up Directory", which ends the loop. The bound of 100 stops
    // it if the limit fails to; front() has a row to return, as a subfolder holds at least the way
    // up.
    for (; rows().front() == "d" && opened < 100; ++opened) tree.doubleClick("d");
    EXPECT_EQ(opened, favorites::kMaxDepth);
    EXPECT_EQ(rows(), Lines{"Up Directory"}) << "the last folder opened holds nothing more";
    // As many steps up as were taken down lead back to the root, whose rows do not include "Up
    // Directory".
    for (int level = 0; level < opened; ++level) tree.doubleClick("Up Directory");
    EXPECT_EQ(rows(), Lines{"d"});
}

// The drawer's favorites list in the real host, followed with the mouse.
class FavoritesInTheDrawer : public ::testing::Test {
protected:
    // The rows' tops in the list window: where their icons start, found by a
    // column that only the icons colour.
    static std::vector<int> rowTops(const testapi::WindowInfo& list, const SkinImage& folder, const SkinImage& entry) {
        std::vector<int> tops;
        const int height = list.rect.bottom - list.rect.top;
        bool inIcon = false;
        for (int y = 0; y < height; ++y) {
            bool icon = false;
            for (int x = 0; x < 40 && !icon; ++x) {
                const COLORREF pixel = testapi::windowPixel(list.hwnd, x, y);
                // One sampled pixel colour from each icon is enough to recognise it; the inner
                // loop stops at the first match in the line.
                icon = pixel == folder.pixel(7, 8) || pixel == entry.pixel(7, 7);
            }
            if (icon && !inIcon) tops.push_back(y);
            inIcon = icon;
        }
        return tops;
    }
    static void doubleClick(const testapi::WindowInfo& list, int y) {
        // Time passes first, so that the first click does not pair with the last click of an
        // earlier call.
        advance(1000);
        // The column is just right of the 40 searched for icons; the list's corner is added
        // because the click takes screen coordinates.
        testapi::click(list.rect.left + 40, list.rect.top + y);
        testapi::click(list.rect.left + 40, list.rect.top + y);
    }
};

TEST_F(FavoritesInTheDrawer, ADoubleClickOpensAFolderAndAnEntryOpensThroughTheShell) {
    MainWindowProgram program;
    // Filled before the program starts, so the entries are there when the list is first looked at.
    const fs::path folder = program.root / "users" / "default" / "Favorites";
    fs::create_directories(folder / "Games");
    std::ofstream(folder / "Games" / "chess.url") << "[InternetShortcut]\n";
    std::ofstream(folder / "news.url") << "[InternetShortcut]\n";
    SkinImage folderIcon((fs::path(FAVORITES_SOURCE_DIR) / "res" / "folder.bmp").string());
    SkinImage entryIcon((fs::path(FAVORITES_SOURCE_DIR) / "res" / "entry.bmp").string());
    // Declared outside the callback and checked after the run. A failed ASSERT leaves only the
    // inner lambda, so counts not reached stay 0 and fail the checks below.
    size_t atRoot = 0, inGames = 0, backAtRoot = 0;
    std::vector<testapi::ShellExecuteRecord> opened;
    EXPECT_EQ(program.run("", [&](HWND main) {
        onWindowThread(main, [&] {
            const testapi::WindowInfo list = drawerList(main, false);
            ASSERT_TRUE(list.visible);
            std::vector<int> tops = rowTops(list, folderIcon, entryIcon);
            atRoot = tops.size();
            saveScreenSnapshot("favorites_root");
            ASSERT_EQ(tops.size(), 2u);
            // Folders come first, so the upper row is "Games"; four lines below the icon's top is
            // still inside the row.
            doubleClick(list, tops[0] + 4);  // "Games"
            tops = rowTops(list, folderIcon, entryIcon);
            inGames = tops.size();
            saveScreenSnapshot("favorites_games");
            ASSERT_EQ(tops.size(), 2u);
            doubleClick(list, tops[0] + 4);  // "chess.url"
            opened = testapi::shellExecutions();
            // The tops found for "Games" still hold, because opening an entry does not refill the
            // list.
            doubleClick(list, tops[1] + 4);  // "Up Directory"
            backAtRoot = rowTops(list, folderIcon, entryIcon).size();
        });
    }), 0);
    EXPECT_EQ(atRoot, 2u) << "Games and news.url";
    EXPECT_EQ(inGames, 2u) << "chess.url and Up Directory";
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].file, program.dir + "users\\default\\Favorites\\Games\\chess.url");
    EXPECT_EQ(backAtRoot, 2u);
}

}  // namespace
