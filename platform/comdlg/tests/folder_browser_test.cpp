// The folder browser: the callback's start and preselection, the answer's
// path through the item list, and cancels.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "shlobj.h"
#include "testapi/comdlg.h"
#include "windows.h"

namespace {

namespace fs = std::filesystem;
using testapi::DialogChoice;

// Takes SHBrowseForFolder through queued answers: a path that is no folder is passed over, the
// next is accepted, and later calls return null, first for a cancel and then for an empty queue.
// The callback waits until the browser reports itself initialised and then sends back the path the
// caller left in lParam, which the record of shown browsers confirms. The item list returned
// belongs to the caller, who converts it to a path before freeing it.
int CALLBACK preselect(HWND browser, UINT message, LPARAM, LPARAM data) {
    // TRUE says that the data is a path string; FALSE would announce an item list.
    if (message == BFFM_INITIALIZED) SendMessage(browser, BFFM_SETSELECTION, TRUE, data);
    return 0;
}

TEST(FolderBrowser, TheChosenFolderComesBackAsAPathAndACancelAsNull) {
    testapi::resetCommonDialogs();
    const fs::path dir = fs::temp_directory_path() / ("folder_test_" + std::to_string(getpid())) / "Components";
    fs::create_directories(dir);
    char name[MAX_PATH] = {};
    BROWSEINFO info{};
    info.lpszTitle = "Please choose the location of your components";
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    info.pszDisplayName = name;
    info.lpfn = preselect;
    info.lParam = reinterpret_cast<LPARAM>("C:\\start");
    testapi::queueFolderAnswer(DialogChoice::choose((dir / "missing").string()));  // not a folder: skipped
    testapi::queueFolderAnswer(DialogChoice::choose(dir.string()));
    PIDLIST_ABSOLUTE list = SHBrowseForFolder(&info);
    ASSERT_NE(list, nullptr);
    char path[MAX_PATH] = {};
    ASSERT_TRUE(SHGetPathFromIDList(list, path));
    CoTaskMemFree(list);
    EXPECT_EQ(GetFileAttributes((std::string(path) + "\\").c_str()) & FILE_ATTRIBUTE_DIRECTORY,
              static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    // The last 11 characters are the backslash and the ten letters of the name, so this also
    // checks the separator.
    EXPECT_EQ(std::string(path).substr(std::string(path).size() - 11), "\\Components");
    EXPECT_STREQ(name, "Components");
    const auto shown = testapi::shownFolderBrowsers();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Please choose the location of your components");
    EXPECT_EQ(shown[0].selection, "C:\\start");
    EXPECT_TRUE(shown[0].accepted);

    testapi::queueFolderAnswer(DialogChoice::cancel());
    EXPECT_EQ(SHBrowseForFolder(&info), nullptr);
    EXPECT_EQ(SHBrowseForFolder(&info), nullptr);  // no answer left
    fs::remove_all(dir.parent_path());
}

}  // namespace
