// Message boxes: the dialog a person sees and answers with keys or clicks,
// scripted answers, records, headless defaults, and the modal loop that
// serves messages while a box is open.
#include <filesystem>
#include <future>
#include <thread>

#include "internal/session.h"
#include "testapi/dialogs.h"
#include "testapi/gdi.h"
#include "user_fixture.h"

namespace usertest {
namespace {

// Lets a test block in a real modal box while a second thread plays the user, since the thread
// that called MessageBox can do nothing else until it is answered.
class MessageBoxTest : public UserTest {
protected:
    // Shows a box on this thread that waits for a person, while `person`, on
    // a thread of its own, finds it open and answers it with input.
    int answeredByPerson(HWND owner, UINT type, const std::function<void(HWND box)>& person) {
        // A handler result of 0 means no scripted answer: the box stays open and waits for input
        // or closeMessageBox.
        testapi::setMessageBoxHandler([](const testapi::MessageBoxRecord&) { return 0; });
        // The lambda uses this function's arguments by reference. That holds because the function
        // waits for the thread before it returns.
        std::future<void> answered = std::async(std::launch::async, [&] {
            HWND box = nullptr;
            // Polls about once a millisecond, up to 10000 times, because the box opens on the
            // other thread at an unknown moment.
            for (int i = 0; i < 10000 && !box; ++i) {
                if (testapi::openMessageBoxCount() > 0) box = FindWindow("#32770", "Question");
                if (!box) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            // If no box was found, closing with -1 frees the waiting MessageBox call. No button
            // has that value, so the caller's comparison fails and the test doesn't hang.
            if (box) person(box);
            else testapi::closeMessageBox(-1);
        });
        // Runs on the calling thread, which also created the owner, so the box and its owner share
        // one message queue.
        const int answer = MessageBox(owner, "Delete the file?", "Question", type);
        awaitOrAbort(answered, "the person at the message box");
        return answer;
    }
    // Gives screen coordinates, which is what testapi::click takes.
    static RECT screenRectOf(HWND box, int id) {
        RECT r{};
        GetWindowRect(GetDlgItem(box, id), &r);
        return r;
    }
};

TEST_F(MessageBoxTest, IsACaptionedDialogWithItsTextAndButtonsOverADisabledOwner) {
    HWND owner = popup(100, 100, 400, 300);
    // Filled while the box is open and checked after it has closed, when its controls no longer
    // exist. The starting values of focused and ownerEnabled are wrong answers, so a value that
    // was never read fails the checks.
    struct Seen {
        std::string caption, text;
        std::vector<std::string> buttons;
        int focused = 0;
        bool ownerEnabled = true;
        RECT box{}, owner{};
    } seen;
    const int answer = answeredByPerson(owner, MB_YESNOCANCEL | MB_DEFBUTTON2, [&](HWND box) {
        // Focus belongs to a thread, so GetFocus has to be asked on the thread that runs the box;
        // on the helper thread it would not see the box's button.
        testapi::runOnWindowThread(box, [&] {
            testapi::pumpMessages();  // painted as it shows
            std::filesystem::create_directories("snapshots");
            EXPECT_TRUE(testapi::saveWindowPng(box, "snapshots/message_box_yes_no_cancel.png"));
            char text[256];
            GetWindowText(box, text, sizeof text);
            seen.caption = text;
            // The message text is the control with id 0xFFFF, while each button uses the answer it
            // gives as its id.
            GetDlgItemText(box, 0xFFFF, text, sizeof text);
            seen.text = text;
            for (int id : {IDYES, IDNO, IDCANCEL}) {
                GetDlgItemText(box, id, text, sizeof text);
                seen.buttons.push_back(text);
            }
            seen.focused = GetDlgCtrlID(GetFocus());
            seen.ownerEnabled = IsWindowEnabled(owner);
            GetWindowRect(box, &seen.box);
            GetWindowRect(owner, &seen.owner);
        });
        // Closes only after everything has been read, since closing takes the controls away.
        testapi::closeMessageBox(IDYES);
    });
    EXPECT_EQ(answer, IDYES);
    EXPECT_EQ(seen.caption, "Question");
    EXPECT_EQ(seen.text, "Delete the file?");
    EXPECT_EQ(seen.buttons, (std::vector<std::string>{"&Yes", "&No", "Cancel"}));
    EXPECT_EQ(seen.focused, IDNO) << "the default button has the focus";
    EXPECT_FALSE(seen.ownerEnabled);
    // The owner spans 100 to 500 across and 100 to 400 down, so its centre is (300, 250).
    EXPECT_EQ((seen.box.left + seen.box.right) / 2, 300) << "centred on its owner";
    EXPECT_EQ((seen.box.top + seen.box.bottom) / 2, 250);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner) << "the owner is active again";
    EXPECT_EQ(FindWindow("#32770", "Question"), nullptr);
}

TEST_F(MessageBoxTest, KeysAndClicksAnswerIt) {
    HWND owner = popup(100, 100, 400, 300);
    SetActiveWindow(owner);
    // The inner lambda copies the key list. The parameter is gone once keys returns, so a
    // reference to it would dangle by the time the person thread presses the keys.
    auto keys = [](std::vector<int> vks) {
        return [vks](HWND) {
            for (int vk : vks) testapi::pressKey(vk);
        };
    };
    // Each row gives the box type, what the person does and the answer expected. In the row with
    // Esc and N, the box has to survive Esc for the letter to be what answers it. In the Tab row
    // the focus starts on Yes, so one Tab and Enter give No.
    struct Case {
        const char* name;
        UINT type;
        std::function<void(HWND)> person;
        int answer;
    } cases[] = {
        {"Enter presses the default button", MB_YESNO, keys({VK_RETURN}), IDYES},
        {"Enter with the second button the default", MB_YESNO | MB_DEFBUTTON2, keys({VK_RETURN}), IDNO},
        {"Esc cancels", MB_OKCANCEL, keys({VK_ESCAPE}), IDCANCEL},
        {"Esc is OK when OK is all there is", MB_OK, keys({VK_ESCAPE}), IDOK},
        {"Esc does nothing without Cancel; a mnemonic letter answers", MB_YESNO, keys({VK_ESCAPE, 'N'}), IDNO},
        {"Tab moves to the next button, Enter presses it", MB_YESNOCANCEL, keys({VK_TAB, VK_RETURN}), IDNO},
        {"Alt and a mnemonic", MB_ABORTRETRYIGNORE,
         [](HWND) {
             testapi::keyDown(VK_MENU);
             // Pressed while Alt is held, so the letter arrives as a system key and still has to
             // find its button.
             testapi::pressKey('I');
             testapi::keyUp(VK_MENU);
         },
         IDIGNORE},
        {"a click on a button", MB_RETRYCANCEL,
         [](HWND box) {
             const RECT r = screenRectOf(box, IDCANCEL);
             // Aims at the middle of the button, wherever the layout has put it.
             testapi::click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
         },
         IDCANCEL},
        {"the close box cancels", MB_OKCANCEL, [](HWND box) { PostMessage(box, WM_CLOSE, 0, 0); }, IDCANCEL},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(answeredByPerson(owner, c.type, c.person), c.answer) << c.name;
        // Each box has to give activation back, or the next case would start from a different
        // active window.
        EXPECT_EQ(GetActiveWindow(), owner) << c.name;
    }
}

TEST_F(MessageBoxTest, TheSessionEndingTakesAWaitingBoxAway) {
    HWND owner = popup(100, 100, 400, 300);
    // A Yes/No box has no Cancel, so the ending session answers it with No.
    EXPECT_EQ(answeredByPerson(owner, MB_YESNO, [](HWND) { platform::session::end(); }), IDNO);
    // No person is started for this box. The call returns only because the session stays ended,
    // and this type does have a Cancel to answer with.
    EXPECT_EQ(MessageBox(owner, "Save?", "Question", MB_OKCANCEL), IDCANCEL) << "and any box shown after it";
}

TEST_F(MessageBoxTest, ScriptedAnswersComeInOrderAndBoxesAreRecorded) {
    HWND owner = popup(0, 0, 10, 10);
    // The first queued answer goes to the first box, whoever owns it; the second box has no owner
    // at all.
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
    // Both queued answers are used up by now, so the handler decides. It sees the record of the
    // box and can answer by its text.
    testapi::setMessageBoxHandler([](const testapi::MessageBoxRecord& box) { return box.text == "a" ? IDYES : IDNO; });
    EXPECT_EQ(MessageBox(nullptr, "a", "c", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBox(nullptr, "b", "c", MB_YESNO), IDNO);
}

TEST_F(MessageBoxTest, UnscriptedBoxesGoToStandardErrorWithTheDefaultButton) {
    struct Case {
        UINT type;
        int answer;
    };
    // The default button decides the answer: the second of OK/Cancel is Cancel, the third of
    // Yes/No/Cancel is Cancel. Asking for a third button where there are only two falls back to
    // the first, so Yes/No answers Yes.
    const Case cases[] = {{MB_OK, IDOK},
                          {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
                          {MB_YESNO, IDYES},
                          {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
                          {MB_YESNO | MB_DEFBUTTON3, IDYES},
                          {MB_RETRYCANCEL, IDRETRY}};
    for (const Case& c : cases) {
        // Capture has to start before the box is shown. Reading the captured text ends it, so
        // every case starts its own.
        testing::internal::CaptureStderr();
        EXPECT_EQ(MessageBox(nullptr, "Skin file read error.", "Menu error", c.type), c.answer) << c.type;
        // The line is the caption, a colon and the text. The search allows other output around it.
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
        // Blocks until the thread inside MessageBox handles the message. Only then does the next
        // line close the box, so the 77 proves that the modal loop served it.
        const LRESULT answer = SendMessage(owner, WM_USER, 0, 0);
        testapi::closeMessageBox(IDRETRY);
        return answer;
    });
    EXPECT_EQ(MessageBox(owner, "text", "caption", MB_RETRYCANCEL), IDRETRY);
    EXPECT_EQ(sent.get(), 77);
    // The return value tells whether there was a box to close.
    EXPECT_FALSE(testapi::closeMessageBox(IDOK)) << "no box is open";
}

TEST_F(MessageBoxTest, BoxesCanBeShownFromAnyThread) {
    // Queued on this thread and used by the other one: scripted answers are shared between
    // threads.
    testapi::queueMessageBoxAnswer(IDOK);
    DWORD shownOn = 0;
    std::thread network([&] {
        shownOn = GetCurrentThreadId();
        MessageBox(nullptr, "Fatal Winsock Error", "Error", MB_OK);
    });
    // The join comes before shownOn and the records are read, so the other thread has finished
    // writing them.
    network.join();
    auto shown = testapi::shownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].threadId, shownOn);
    EXPECT_EQ(shown[0].answer, IDOK);
}

}  // namespace
}  // namespace usertest
