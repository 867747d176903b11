// The medium's Connection Manager page and wizard page in the real program,
// as the user fills them in: what they refuse and say, what they sign on
// against the fake server, and what they remember in oscarlink.ini; and the
// program closed while one of their message boxes is open.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "fake_server.h"
#include "oscar_program.h"
#include "program_fixture.h"
#include "resource_ids.h"
#include "route_talk.h"
#include "settings.h"
#include "talk_view.h"
#include "testapi/clock.h"
#include "testapi/dialogs.h"
#include "testapi/shell.h"

namespace {

using namespace program_fixture;
using oscar::testing::FakeOscarServer;
using oscar::testing::TalkView;

// The host's dialogs and the medium's pages.
constexpr int kAccount = 1001, kPassword = 1002, kProfile = 1004, kDelete = 1017, kSignUpAim = 1035,
              kSignUpIcq = 1036;
constexpr int kWizardNext = 1016;
constexpr int kWizardAimName = 1043, kWizardAimPassword = 1044, kWizardAimAlways = 1045;
constexpr int kWizardIcqUin = 1046, kWizardIcqPassword = 1047;

// The buffer starts zeroed, so a window without text or a failed call gives an empty string;
// anything past 511 characters is cut off.
std::string text(HWND window) {
    char buffer[512] = {};
    GetWindowText(window, buffer, sizeof buffer);
    return buffer;
}

// The boxes shown since `from`, as "caption: text".
Lines boxesSince(size_t from) {
    // The list of shown boxes only grows while a test runs its steps, so a caller takes its size
    // before a click and passes that here. If the click showed nothing, `from` equals the size and
    // the result is empty, which is how the tests recognise accepted input.
    Lines boxes;
    auto shown = testapi::shownMessageBoxes();
    for (size_t i = from; i < shown.size(); ++i) boxes.push_back(shown[i].caption + ": " + shown[i].text);
    return boxes;
}

// Each test edits `m_settings`, lets `run` write them out and start the program, and collects what
// it sees inside the dialog callbacks into locals captured by reference. The ini file is read back
// once the program has ended.
class ConnectionPages : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.ready());
        m_program = oscar::testing::oscarProgram();
        m_settings.prefs.setPrefText(oscar::SERVER, std::string("127.0.0.1"));
        m_settings.prefs.setPrefText(oscar::PORT, std::to_string(m_server.authPort()));
    }
    void TearDown() override {
        // The server's side of the conversation is printed only for a failed test, each line cut
        // to 160 characters.
        if (HasFailure())
            for (const std::string& line : m_server.lines()) printf("server: %.160s\n", line.c_str());
        m_program.reset();
    }
    // The trailing backslash lets file names be appended directly.
    std::string userDir() const { return m_program->dir + "users\\default\\"; }
    std::string savedSetting(const char* section, const char* key) {
        return m_program->read(userDir() + "oscarlink.ini", section, key);
    }
    // Runs the program with the settings as they are; `open` runs on its GUI
    // thread once it is up, opening a dialog `answer` drives.
    void run(const std::function<void(HWND)>& answer, const std::function<void(HWND main)>& open,
             const std::function<void(HWND main)>& after = nullptr) {
        // A failed assertion here leaves only `run`, not the test that called it, so the test's
        // later checks still execute.
        ASSERT_TRUE(m_settings.saveSettings(userDir()));
        // The edit has to follow the save, which would otherwise write over the values put in by
        // hand.
        if (m_editFile) m_editFile(userDir() + "oscarlink.ini");
        // Answers are handed out in the order they were queued: the splash takes this one and the
        // dialog under test the next. A test expecting another dialog before the splash queues its
        // answer before calling `run`.
        testapi::answerNextDialog([](HWND) {});  // the splash
        testapi::answerNextDialog(answer);
        // This callback is not on the GUI thread, so the work is passed to the main window's
        // thread. `after` starts once `open` has returned there, and the program goes on to its
        // end when both are done.
        EXPECT_EQ(m_program->run("", [&](HWND main) {
            testapi::runOnWindowThread(main, [&] {
                if (open) open(main);
                if (after) after(main);
            });
        }), 0);
        // An answer that no dialog claimed must not be left for the next test's first dialog.
        testapi::clearDialogAnswers();
    }
    // The Connection Manager from the main window's menu, opened on its
    // frame above the list (whose rows have menus of their own), the window
    // brought above the consoles first.
    static void openManager(HWND main) {
        BringWindowToTop(main);
        // The choice is queued before the click because the click itself brings up the menu that
        // consumes it.
        testapi::queuePopupMenuChoice(testapi::MenuChoice::byText("&Connection Manager..."));
        POINT body{300, 35};
        // WindowFromPoint and the click both work in screen coordinates, while the point was given
        // relative to the client area.
        ClientToScreen(main, &body);
        ASSERT_EQ(GetAncestor(WindowFromPoint(body), GA_ROOT), main) << "nothing covers the place clicked";
        testapi::click(body.x, body.y, testapi::MouseButton::Right);
    }
    // Serves the GUI thread until the condition holds, for at most ten
    // seconds of real time; the virtual clock moves on meanwhile, so the
    // program's timers come due.
    static bool pumpUntil(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tested before the deadline in each round, so one that already holds
        // returns true without serving a message, and one that becomes true in the last round
        // still counts.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            testapi::advanceClock(10);
            testapi::pumpMessages();
            // Socket traffic with the fake server needs real time, which moving the virtual clock
            // does not provide.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // One AIM name and one numeric ICQ account are known to the server; a sign-on under any other
    // name is answered as unknown.
    FakeOscarServer m_server{{"--account", "me:secret", "--account", "1000:icqpass"}};
    std::unique_ptr<ProgramDir> m_program;
    oscar::OscarSettings m_settings;
    // Empty by default, in which case `run` leaves the saved file as it is.
    std::function<void(const std::string& file)> m_editFile;  // after the settings are saved
};

TEST_F(ConnectionPages, TheManagersPageSignsOnWhatIsTypedAndRemembersIt) {
    bool pageShown = false;
    std::string caption;
    run(
        [&](HWND manager) {
            caption = text(manager);
            HWND account = testapi::dialogItem(manager, kAccount);
            ASSERT_NE(account, nullptr);
            pageShown = IsWindowVisible(account);
            RECT page, client;
            GetWindowRect(GetParent(account), &page);
            GetClientRect(manager, &client);
            // Mapping the client rectangle as two points puts it in screen coordinates like the
            // page's, so the differences below are the page's offset inside the dialog. With the
            // client area at (200, 150), the page has to start at (207, 245).
            MapWindowPoints(manager, nullptr, reinterpret_cast<POINT*>(&client), 2);
            EXPECT_EQ(page.left - client.left, 7);
            EXPECT_EQ(page.top - client.top, 95);
            HWND medium = GetParent(account);
            testapi::typeText(medium, kAccount, "me");
            testapi::typeText(medium, kPassword, "secret");
            saveScreenSnapshot("connection_manager_oscar_page");
            testapi::clickButton(manager, IDOK);
        },
        openManager,
        [&](HWND) {
            // The dialog has closed by now, and the program must be kept running until the sign-on
            // is through, since returning from here lets it end.
            TalkView talk(m_program->dir);
            EXPECT_TRUE(pumpUntil([&] { return talk.consoleSays(MEDIUM_AIM, 0, "successfully connected"); }));
        });
    EXPECT_EQ(caption, "Connection Manager");
    EXPECT_TRUE(pageShown);
    EXPECT_EQ(savedSetting("aim", "last aim"), "me");
    // An entry reads name, password, then ":DNAME" and the profile text. Only the two ends are
    // compared, because the password is not stored as typed. If the marker were absent, `substr`
    // would throw and the test would fail.
    std::string account = savedSetting("aim accounts", "n0");
    EXPECT_EQ(account.substr(0, 3), "me:");
    EXPECT_EQ(account.substr(account.find(":DNAME")), ":DNAMETessivar user.") << "an empty profile's text";
    EXPECT_EQ(m_program->read(m_program->tessivarIni(), "Connection", "Focus"), "0");
}

TEST_F(ConnectionPages, TheManagersPageRefusesWhatTheServerWouldNotTakeAndKeepsTheDialogOpen) {
    // The automatic connection gives the program a live session for "me", which the fourth attempt
    // below needs in order to collide with it.
    m_settings.prefs.setPrefInt(oscar::AUTO_CONNECT_AIM, 1);
    m_settings.prefs.setPrefText(oscar::AUTO_CONNECT_AIM_SN, std::string("me"));
    m_settings.accounts.addSavedAccount("me", "secret", "me");
    struct Attempt {
        std::string name, password;
        std::string box;  // empty: accepted
    };
    // All attempts go through one open dialog, so the accepted one has to be last. "M e" matches
    // the running "me" because names are compared without regard to case and spaces. Seventeen
    // password characters are refused, while the last attempt uses exactly sixteen, the longest
    // allowed.
    const Attempt attempts[] = {
        {"", "secret", "Error: Please choose a screen name/UIN!"},
        {"other", "", "Error: Please enter a password."},
        {"other", std::string(17, 'p'), "Error: Passwords cannot be longer than 16 chars in length."},
        {"M e", "secret", "Connection Error: A connection using this name already exists.  If you wish to "
                          "reconnect, please right-click the existing console window and do so."},
        {std::string(300, 'n'), std::string(16, 'p'), ""},
    };
    std::vector<Lines> said;
    std::vector<bool> open;
    run(
        [&](HWND manager) {
            HWND medium = GetParent(testapi::dialogItem(manager, kAccount));
            for (const Attempt& attempt : attempts) {
                testapi::replaceText(medium, kAccount, attempt.name);
                testapi::replaceText(medium, kPassword, attempt.password);
                size_t before = testapi::shownMessageBoxes().size();
                // An answer is queued only where a box is expected, so that none is left over for
                // a later one.
                if (!attempt.box.empty()) testapi::queueMessageBoxAnswer(IDOK);
                testapi::clickButton(manager, IDOK);
                said.push_back(boxesSince(before));
                // A refusal must leave the dialog on screen; after the accepted attempt the window
                // is gone and this records false.
                open.push_back(IsWindowVisible(manager));
            }
        },
        [&](HWND main) {
            TalkView talk(m_program->dir);
            // Opening the manager before the session is up would make the duplicate-name attempt
            // depend on timing.
            ASSERT_TRUE(pumpUntil([&] { return talk.consoleSays(MEDIUM_AIM, 0, "successfully connected"); }));
            openManager(main);
        });
    // This stops the test before the loop indexes the vectors, should the dialog callback have
    // ended early.
    ASSERT_EQ(said.size(), std::size(attempts));
    for (size_t i = 0; i < said.size(); ++i) {
        const Attempt& attempt = attempts[i];
        EXPECT_EQ(said[i], attempt.box.empty() ? Lines{} : Lines{attempt.box}) << i;
        EXPECT_EQ(open[i], !attempt.box.empty()) << i;
    }
    // The long name was taken as far as the page reads it, and refused by the server.
    EXPECT_TRUE(m_server.waitForLine("LOGIN " + std::string(256, 'n') + " unknown"));
}

TEST_F(ConnectionPages, SavedAccountsFillThePageAndDeleteForgetsOneWithItsProfile) {
    m_settings.accounts.addSavedAccount("me", "secret", "My profile");
    m_settings.accounts.addSavedAccount("you", "yours", "Your profile");
    // The profile carries the account's name, and that link is what lets the deletion of the
    // account take the profile along.
    m_settings.profiles.addProfile("you");
    // With two saved accounts, this decides which one the page shows first.
    m_settings.prefs.setPrefText(oscar::LAST_AIM_SN, std::string("me"));
    std::string shownName, shownProfile, afterDelete, profileAfterDelete;
    Lines signUpBox;
    run(
        [&](HWND manager) {
            HWND medium = GetParent(testapi::dialogItem(manager, kAccount));
            shownName = text(GetDlgItem(medium, kAccount));
            shownProfile = text(GetDlgItem(medium, kProfile));
            // Picking "you" first makes it the account that the delete button removes; the page
            // then has to fall back to "me" and its profile.
            ASSERT_TRUE(testapi::pickItem(medium, kAccount, "you"));
            testapi::clickButton(medium, kDelete);
            afterDelete = text(GetDlgItem(medium, kAccount));
            profileAfterDelete = text(GetDlgItem(medium, kProfile));
            testapi::clickButton(medium, kSignUpAim);
            // The AIM button opens a page through the shell and needs no answer, whereas the ICQ
            // button raises a box, so the answer is queued between the two clicks.
            testapi::queueMessageBoxAnswer(IDOK);
            size_t before = testapi::shownMessageBoxes().size();
            testapi::clickButton(medium, kSignUpIcq);
            signUpBox = boxesSince(before);
            // The dialog is cancelled on purpose: the file checks below show that a deletion
            // stands even so.
            testapi::clickButton(manager, IDCANCEL);
        },
        openManager);
    EXPECT_EQ(shownName, "me") << "the account last signed on";
    EXPECT_EQ(shownProfile, "My profile");
    EXPECT_EQ(afterDelete, "me");
    EXPECT_EQ(profileAfterDelete, "My profile");
    EXPECT_EQ(signUpBox, Lines{"Coming Soon!: Coming Soon!"});
    auto opened = testapi::shellExecutions();
    // Exactly one launch also proves that the ICQ button opened no page.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].operation, "open");
    EXPECT_EQ(opened[0].file, oscar::kDefaultSignUpPage);
    EXPECT_EQ(savedSetting("aim accounts", "n0").substr(0, 3), "me:");
    EXPECT_EQ(savedSetting("aim accounts", "n1"), "<none>");
    EXPECT_EQ(savedSetting("profile 0", "name"), "<none>") << "the profile went with its account";
}

TEST_F(ConnectionPages, ASavedPasswordThatIsGarbageIsRefusedOrTriedButNeverTrustedFurther) {
    // Written by hand: one password of letters outside the hexadecimal
    // digits, one far longer than any password.
    m_editFile = [](const std::string& file) {
        // Only the named keys are replaced, so the server address and port that `run` saved stay
        // in the file. The 80 digits are over the limit of 16 even at two digits to a character,
        // which makes 40.
        WritePrivateProfileString("aim accounts", "n0", "me:ZZ!!QQ:DNAMEplain", file.c_str());
        WritePrivateProfileString("aim accounts", "n1", ("you:" + std::string(80, 'A') + ":DNAMElong").c_str(),
                                  file.c_str());
    };
    std::vector<Lines> said;
    run(
        [&](HWND manager) {
            HWND medium = GetParent(testapi::dialogItem(manager, kAccount));
            // "you" must come first: its password is refused and the dialog stays open, while the
            // attempt with "me" is accepted and closes it.
            for (const char* name : {"you", "me"}) {
                ASSERT_TRUE(testapi::pickItem(medium, kAccount, name)) << name;
                size_t before = testapi::shownMessageBoxes().size();
                testapi::queueMessageBoxAnswer(IDOK);
                testapi::clickButton(manager, IDOK);
                said.push_back(boxesSince(before));
            }
        },
        openManager,
        [&](HWND) { EXPECT_TRUE(pumpUntil([&] { return m_server.count("LOGIN me") > 0; })); });
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0], Lines{"Error: Passwords cannot be longer than 16 chars in length."});
    EXPECT_TRUE(said[1].empty()) << "tried, and refused by the server";
    EXPECT_TRUE(m_server.waitForLine("LOGIN me bad-digest"));
}

TEST_F(ConnectionPages, TheWizardsPageRefusesWhatItCannotConnectAndRemembersTheAccounts) {
    // This has to be in the file before the program starts. No `open` callback is passed to `run`
    // below, because the wizard comes up without being asked for.
    WritePrivateProfileString("General", "First Time", "no", m_program->tessivarIni().c_str());
    struct Step {
        std::string aimName, aimPassword;
        bool always;
        std::string icqUin, icqPassword;
        std::string box;  // empty: the page lets the wizard go on
    };
    // The steps share one page, and only the last passes every check. The third exceeds the
    // 16-character limit by one, and the fourth shows that a complete AIM half does not excuse a
    // UIN without a password.
    const Step steps[] = {
        {"", "", true, "", "", "Error: Please supply a screen name and password to auto-connect to!"},
        {"me", "", false, "", "", "Error: Please supply a password for your AIM account!"},
        {"me", std::string(17, 's'), false, "", "", "Error: Passwords cannot exceed 16 characters in length."},
        {"me", "secret", true, "1000", "", "Error: Please supply a password for your ICQ account!"},
        {"me", "secret", true, "1000", "icqpass", ""},
    };
    std::vector<Lines> said;
    std::vector<bool> stayed;
    // Queued ahead of the two answers in `run`, so it goes to the first dialog shown; the splash
    // and the wizard then take theirs.
    testapi::answerNextDialog([](HWND questionnaire) { testapi::clickButton(questionnaire, IDCANCEL); });
    run(
        [&](HWND wizard) {
            testapi::clickButton(wizard, kWizardNext);
            HWND page = GetParent(testapi::dialogItem(wizard, kWizardAimName));
            ASSERT_NE(page, nullptr);
            for (const Step& step : steps) {
                testapi::replaceText(page, kWizardAimName, step.aimName);
                testapi::replaceText(page, kWizardAimPassword, step.aimPassword);
                // A click toggles the box, so it is clicked only when its state differs from the
                // one wanted. From an unchecked box the five steps click on, click off, leave it,
                // click on, leave it.
                if ((IsDlgButtonChecked(page, kWizardAimAlways) == BST_CHECKED) != step.always)
                    testapi::clickButton(page, kWizardAimAlways);
                testapi::replaceText(page, kWizardIcqUin, step.icqUin);
                testapi::replaceText(page, kWizardIcqPassword, step.icqPassword);
                size_t before = testapi::shownMessageBoxes().size();
                if (!step.box.empty()) testapi::queueMessageBoxAnswer(IDOK);
                testapi::clickButton(wizard, IDOK);
                said.push_back(boxesSince(before));
                stayed.push_back(IsWindowVisible(wizard));
            }
        },
        nullptr,
        [&](HWND) {
            // Both accounts must sign on at once, including the ICQ one, whose automatic
            // connection is saved as off. The ICQ console is the second, hence index 1.
            TalkView talk(m_program->dir);
            EXPECT_TRUE(pumpUntil([&] {
                return talk.consoleSays(MEDIUM_AIM, 0, "successfully connected") &&
                       talk.consoleSays(MEDIUM_ICQ, 1, "successfully connected");
            }));
        });
    ASSERT_EQ(said.size(), std::size(steps));
    for (size_t i = 0; i < said.size(); ++i) {
        EXPECT_EQ(said[i], steps[i].box.empty() ? Lines{} : Lines{steps[i].box}) << i;
        EXPECT_EQ(stayed[i], !steps[i].box.empty()) << i;
    }
    EXPECT_EQ(savedSetting("aim", "aim autoconnect"), "1");
    EXPECT_EQ(savedSetting("aim", "aim autoconnect sn"), "me");
    EXPECT_EQ(savedSetting("aim", "icq autoconnect"), "0") << "its box was not checked";
    EXPECT_EQ(savedSetting("aim", "save passwords"), "1");
    // The ICQ account is stored ahead of the AIM one, although the page lists AIM first.
    const std::string icq = savedSetting("aim accounts", "n0"), aim = savedSetting("aim accounts", "n1");
    EXPECT_EQ(aim.substr(0, 3), "me:");
    EXPECT_EQ(icq.substr(0, 5), "1000:");
    EXPECT_EQ(aim.substr(aim.find(":DNAME")), ":DNAMETessivar User");
}

// The program is closed while the page's message box is open: the window
// it belongs to goes and the box with it, the settings are saved, and the
// medium stops cleanly when its library is released.
TEST_F(ConnectionPages, ClosedWhileThePagesBoxIsOpenTheProgramEndsWithItsSettingsSaved) {
    // An account saved with a null password is written without a password field, so its entry is
    // the name followed directly by ":DNAME", as checked at the end.
    m_settings.accounts.addSavedAccount("kept", nullptr, "Kept profile");
    // This test drives the program itself instead of through `run`, so it saves the settings and
    // queues the splash's answer on its own.
    ASSERT_TRUE(m_settings.saveSettings(userDir()));
    testapi::setMessageBoxHandler([](const testapi::MessageBoxRecord&) { return 0; });  // stays open
    testapi::answerNextDialog([](HWND) {});
    testapi::answerNextDialog([&](HWND manager) {
        HWND medium = GetParent(testapi::dialogItem(manager, kAccount));
        testapi::replaceText(medium, kAccount, "me");
        testapi::clickButton(manager, IDOK);  // no password: a box
    });
    std::atomic<bool> boxWentWithTheProgram{false};
    int code = m_program->run("", [&](HWND main) {
        std::thread closer([&] {
            // All three waits share this one deadline, so a program that hangs costs ten seconds
            // in total and then fails the checks.
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (testapi::openMessageBoxCount() == 0 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            // Posting returns at once, which leaves this thread free to watch while the GUI thread
            // handles the close from inside the box's message loop.
            PostMessage(main, WM_CLOSE, 0, 0);
            while (IsWindow(main) && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            // The box goes with the program's quit, as a box does.
            while (testapi::openMessageBoxCount() > 0 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            // The result is taken before the call below, which would otherwise close a leftover
            // box and hide the failure. That call frees a GUI thread still waiting in the box, so
            // the program can end.
            boxWentWithTheProgram = !IsWindow(main) && testapi::openMessageBoxCount() == 0;
            testapi::closeMessageBox(IDOK);
        });
        // Chosen from the menu through the main loop: a click would serve
        // the thread's messages itself, and so take the quit meant for it.
        PostMessage(main, WM_COMMAND, ID_CONNECTION_MANAGER, 0);
        // The thread uses `main` and the flag by reference, so it has to finish before this
        // callback returns.
        closer.join();
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(boxWentWithTheProgram);
    EXPECT_EQ(savedSetting("aim accounts", "n0"), "kept:DNAMEKept profile");
    EXPECT_EQ(m_program->read(m_program->tessivarIni(), "Connection", "Focus"), "0");
}

}  // namespace
