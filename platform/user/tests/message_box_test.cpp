// Message boxes: scripted answers, records, headless defaults, and the modal
// loop that serves messages while a box is open.
#include <future>
#include <thread>

#include "user_fixture.h"

namespace usertest {
namespace {

using MessageBoxTest = UserTest;

TEST_F(MessageBoxTest, ScriptedAnswersComeInOrderAndBoxesAreRecorded) {
    HWND owner = popup(0, 0, 10, 10);
    testapi::queueMessageBoxAnswer(IDNO);
    testapi::queueMessageBoxAnswer(IDCANCEL);
    EXPECT_EQ(MessageBox(owner, "Open a new copy?", "Already running", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(MessageBox(nullptr, "Continue?", "Wizard", MB_OKCANCEL), IDCANCEL);
    auto shown = testapi::shownMessageBoxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].owner, owner);
    EXPECT_EQ(shown[0].text, "Open a new copy?");
    EXPECT_EQ(shown[0].caption, "Already running");
    EXPECT_EQ(shown[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(shown[1].answer, IDCANCEL);
    testapi::setMessageBoxHandler([](const testapi::MessageBoxRecord& box) { return box.text == "a" ? IDYES : IDNO; });
    EXPECT_EQ(MessageBox(nullptr, "a", "c", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBox(nullptr, "b", "c", MB_YESNO), IDNO);
}

TEST_F(MessageBoxTest, UnscriptedBoxesGoToStandardErrorWithTheDefaultButton) {
    struct Case {
        UINT type;
        int answer;
    };
    const Case cases[] = {{MB_OK, IDOK},
                          {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
                          {MB_YESNO, IDYES},
                          {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
                          {MB_YESNO | MB_DEFBUTTON3, IDYES},
                          {MB_RETRYCANCEL, IDRETRY}};
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(MessageBox(nullptr, "Skin file read error.", "Menu error", c.type), c.answer) << c.type;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("Menu error: Skin file read error."), std::string::npos);
    }
}

TEST_F(MessageBoxTest, AnOpenBoxServesSentMessagesUntilClosed) {
    HWND owner = popup(0, 0, 10, 10);
    setHandler([](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER) return 77;
        return std::nullopt;
    });
    testapi::setMessageBoxHandler([](const testapi::MessageBoxRecord&) { return 0; });
    std::future<LRESULT> sent = std::async(std::launch::async, [&] {
        while (testapi::openMessageBoxCount() == 0) std::this_thread::yield();
        const LRESULT answer = SendMessage(owner, WM_USER, 0, 0);
        testapi::closeMessageBox(IDRETRY);
        return answer;
    });
    EXPECT_EQ(MessageBox(owner, "text", "caption", MB_RETRYCANCEL), IDRETRY);
    EXPECT_EQ(sent.get(), 77);
    EXPECT_FALSE(testapi::closeMessageBox(IDOK)) << "no box is open";
}

TEST_F(MessageBoxTest, BoxesCanBeShownFromAnyThread) {
    testapi::queueMessageBoxAnswer(IDOK);
    DWORD shownOn = 0;
    std::thread network([&] {
        shownOn = GetCurrentThreadId();
        MessageBox(nullptr, "Fatal Winsock Error", "Error", MB_OK);
    });
    network.join();
    auto shown = testapi::shownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].threadId, shownOn);
    EXPECT_EQ(shown[0].answer, IDOK);
}

}  // namespace
}  // namespace usertest
