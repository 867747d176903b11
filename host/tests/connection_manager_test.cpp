// The Connection Manager and the connection wizard in the running program,
// framing the recording mediums' pages: which medium is asked for its page,
// told to connect or to forget, and when the dialogs stay open.
#include <algorithm>
#include <chrono>
#include <thread>

#include "program_fixture.h"
#include "resource_ids.h"
#include "testapi/dialogs.h"

namespace {

using namespace program_fixture;

// The recording chat mediums in registry order: the engine from
// Component.ini, then the scan's.
const Lines kMediums = {"engine", "msn", "oscar"};

// The calls to the page exports since the log was cleared, without the rest.
Lines pageCalls() {
    // The leading dot and the opening bracket make the whole export name match, so a line fits one
    // pattern at most and is added once. The order is that of the log. Nothing is cleared here:
    // callers use recorderClear first to mark where their step begins.
    Lines calls;
    for (const std::string& line : recorderLines())
        for (const char* call : {".showConnectionDialog(", ".connectResult(", ".showConnectionWizard(",
                                 ".connectionWizardOk(", ".connectionWizardCancel("})
            if (line.find(call) != std::string::npos) calls.push_back(line);
    return calls;
}

std::string text(HWND window) {
    char buffer[512] = {};
    GetWindowText(window, buffer, sizeof buffer);
    return buffer;
}

// The texts of a combo box's or list box's entries.
Lines entries(HWND dialog, int id, UINT count, UINT text) {
    // The two message numbers are what differs between a combo box and a list box. The text
    // message carries no buffer size, so an entry must fit in 256 bytes with its terminator. An
    // error count of -1 simply gives no lines.
    Lines items;
    HWND control = GetDlgItem(dialog, id);
    for (LRESULT i = 0, n = SendMessage(control, count, 0, 0); i < n; ++i) {
        char buffer[256] = {};
        SendMessage(control, text, i, reinterpret_cast<LPARAM>(buffer));
        items.push_back(buffer);
    }
    return items;
}
Lines comboItems(HWND dialog, int id) { return entries(dialog, id, CB_GETCOUNT, CB_GETLBTEXT); }
Lines listItems(HWND dialog, int id) { return entries(dialog, id, LB_GETCOUNT, LB_GETTEXT); }

bool contains(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A control also counts as hidden when its dialog is, so this is false for every control of a
// closed dialog.
bool shown(HWND dialog, int id) { return IsWindowVisible(GetDlgItem(dialog, id)) != FALSE; }

// One program directory for one test. Settings and firstRun have to be in place before run, which
// starts the program and returns after it has ended.
struct ConnectionRun {
    ProgramDir program{kStandard};
    ConnectionRun() {
        program.listEngine();
        program.chooseSkin();
    }
    // Runs the program; the next modal dialog after the splash is answered by
    // `answer`, and the program is closed once it has run. The virtual clock
    // moves meanwhile, so that timer 1 opens what it opens at start.
    void run(const std::function<void(HWND)>& answer, const std::function<void(HWND)>& open = nullptr) {
        // Atomic because the dialog's answer sets it while the waiting loop below reads it,
        // possibly from another thread.
        std::atomic<bool> answered{false};
        // Answers are used up in the order the dialogs appear: the questionnaire at a first start,
        // the splash, then the dialog under test. One too many or too few would hand `answer` the
        // wrong dialog.
        if (firstRun) testapi::answerNextDialog([](HWND questionnaire) { testapi::clickButton(questionnaire, IDCANCEL); });
        testapi::answerNextDialog([](HWND) {});  // the splash runs as it does
        testapi::answerNextDialog([&](HWND dialog) {
            answer(dialog);
            // Set after `answer` returns, so the program is not closed in the middle of it. A
            // failed ASSERT inside `answer` leaves only that lambda, so the wait still ends.
            answered = true;
        });
        EXPECT_EQ(program.run("", [&](HWND main) {
            if (open) program.onGui([&] { open(main); });
            // At most 2000 rounds, which is 100 seconds of virtual time. If no dialog comes, the
            // loop gives up and the check on `answered` reports it.
            for (int i = 0; i < 2000 && !answered; ++i) {
                testapi::advanceClock(50);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }), 0);
        EXPECT_TRUE(answered);
        // An unused answer would hold references to this call's locals and could meet a dialog of
        // a later test.
        testapi::clearDialogAnswers();
    }
    bool firstRun = false;
    void set(const char* section, const char* key, const char* value) {
        WritePrivateProfileString(section, key, value, program.tessivarIni().c_str());
    }
};

void openFromPopupMenu(HWND main) { SendMessage(main, WM_COMMAND, ID_CONNECTION_MANAGER, 0); }

TEST(ConnectionManager, AFocusPastTheMediumsOpensOnTheFirstAndCancelTellsEveryMedium) {
    ConnectionRun run;
    // Three mediums have the indexes 0 to 2, so 5 names none of them and the selection is expected
    // to fall back to 0.
    run.set("Connection", "Focus", "5");
    Lines items, opening, cancelled;
    std::string information, caption;
    int selection = -1;
    run.run(
        [&](HWND dialog) {
            // Read before the dialog is touched: the log was emptied just before the menu command,
            // so these are the calls made by opening alone.
            opening = pageCalls();
            caption = text(dialog);
            items = comboItems(dialog, IDC_MANAGER_MEDIUM);
            selection = static_cast<int>(SendDlgItemMessage(dialog, IDC_MANAGER_MEDIUM, CB_GETCURSEL, 0, 0));
            information = text(GetDlgItem(dialog, IDC_MANAGER_INFORMATION));
            saveScreenSnapshot("connection_manager");
            recorderClear();
            testapi::clickButton(dialog, IDCANCEL);
            cancelled = pageCalls();
        },
        [&](HWND main) {
            // Cleared here and not in the dialog's answer, because by then the focused medium has
            // already been asked for its page.
            recorderClear();
            openFromPopupMenu(main);
        });
    EXPECT_EQ(caption, "Connection Manager");
    EXPECT_EQ(items, kMediums);
    EXPECT_EQ(selection, 0);
    EXPECT_EQ(information, "recording medium");
    EXPECT_EQ(opening, Lines{"engine.showConnectionDialog(1)"}) << "only the focused medium shows its page";
    EXPECT_EQ(cancelled, (Lines{"engine.connectResult(0)", "msn.connectResult(0)", "oscar.connectResult(0)"}));
}

TEST(ConnectionManager, AMediumThatAsksToStayKeepsItOpenAndTellsNoOtherMedium) {
    ConnectionRun run;
    // The answer is tied to the whole call with its argument, so connectResult(0) is not affected.
    // Here 1 keeps the dialog open, while the 2 set later lets it close as connected.
    recorderSetAnswer("oscar.connectResult(1)", 1);
    Lines picked, kept, connected;
    // Both start as the opposite of what is expected, so the test fails if the dialog's answer
    // never gets as far as setting them.
    bool openAfterFirst = false, openAfterSecond = true;
    std::string focusAfterFirst;
    run.run(
        [&](HWND dialog) {
            recorderClear();
            ASSERT_TRUE(testapi::pickItem(dialog, IDC_MANAGER_MEDIUM, "oscar"));
            picked = pageCalls();
            recorderClear();
            testapi::clickButton(dialog, IDOK);
            kept = pageCalls();
            openAfterFirst = IsWindowVisible(dialog);
            // Read while the dialog is still open: the choice is saved although the medium
            // refused. Oscar is the third medium, hence "2".
            focusAfterFirst = run.program.read(run.program.tessivarIni(), "Connection", "Focus");
            // Corrected, the medium connects; "Show @Startup" is turned on.
            recorderSetAnswer("oscar.connectResult(1)", 2);
            // Clicked before the log is cleared, so that `connected` holds just the calls of the
            // second OK.
            testapi::clickButton(dialog, IDC_MANAGER_SHOW_AT_STARTUP);
            recorderClear();
            testapi::clickButton(dialog, IDOK);
            connected = pageCalls();
            openAfterSecond = IsWindowVisible(dialog);
        },
        openFromPopupMenu);
    EXPECT_EQ(picked, (Lines{"engine.showConnectionDialog(0)", "msn.showConnectionDialog(0)",
                             "oscar.showConnectionDialog(1)"}));
    EXPECT_EQ(kept, Lines{"oscar.connectResult(1)"});
    EXPECT_TRUE(openAfterFirst);
    EXPECT_EQ(focusAfterFirst, "2");
    // The chosen medium is told first and the others are let go after it agrees. That order is why
    // a refusal, as in `kept`, leaves engine and msn untouched.
    EXPECT_EQ(connected, (Lines{"oscar.connectResult(1)", "engine.connectResult(0)", "msn.connectResult(0)"}));
    EXPECT_FALSE(openAfterSecond);
    EXPECT_EQ(run.program.read(run.program.tessivarIni(), "Connection", "ShowOnStartup"), "yes");
    // Looks through the whole log since the last clear, because pageCalls would filter this export
    // out.
    EXPECT_TRUE(contains(recorderLines(), "talk.addCompPtr(200,0)")) << "the conversation component takes the focus";
}

TEST(ConnectionManager, OpensAtStartWhenShowOnStartupSaysSo) {
    ConnectionRun run;
    run.set("Connection", "ShowOnStartup", "yes");
    run.set("Connection", "Focus", "2");
    int selection = -1;
    // No `open` is passed: the dialog has to come up by itself as the virtual clock moves.
    run.run([&](HWND dialog) {
        selection = static_cast<int>(SendDlgItemMessage(dialog, IDC_MANAGER_MEDIUM, CB_GETCURSEL, 0, 0));
        EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_MANAGER_SHOW_AT_STARTUP), BST_CHECKED);
        testapi::clickButton(dialog, IDCANCEL);
    });
    EXPECT_EQ(selection, 2);
    EXPECT_EQ(run.program.read(run.program.tessivarIni(), "Connection", "ShowOnStartup"), "yes");
}

// The wizard opens at the first start, after the questionnaire.
struct WizardRun : ConnectionRun {
    // The base has already listed the engine and chosen the skin. "no" is the value that makes
    // this a first start, and firstRun adds the answer for the questionnaire that comes with it.
    WizardRun() {
        set("General", "First Time", "no");
        firstRun = true;
    }
};

TEST(ConnectionWizard, WithNoMediumChosenItClosesOnOkWithoutAskingAnyMedium) {
    WizardRun run;
    Lines chosenAtFirst, availableAfter, calls;
    std::vector<testapi::MessageBoxRecord> boxes;
    bool stayedOnCancel = false, closedOnOk = false;
    run.run([&](HWND dialog) {
        saveScreenSnapshot("connection_wizard_introduction");
        chosenAtFirst = listItems(dialog, IDC_WIZARD_CHOSEN);
        recorderClear();
        for (int i = 0; i < 3; ++i) {
            // Index 0 each time: the entry taken out lets the next one move up, so three rounds
            // empty the list.
            ASSERT_TRUE(testapi::pickItem(dialog, IDC_WIZARD_CHOSEN, 0));
            testapi::clickButton(dialog, IDC_WIZARD_UNCHOOSE);
        }
        availableAfter = listItems(dialog, IDC_WIZARD_AVAILABLE);
        // Queued before the click, since the message box has to be answered while the click is
        // still being handled.
        testapi::queueMessageBoxAnswer(IDCANCEL);
        testapi::clickButton(dialog, IDC_WIZARD_NEXT);
        stayedOnCancel = IsWindowVisible(dialog) && shown(dialog, IDC_WIZARD_AVAILABLE);
        testapi::queueMessageBoxAnswer(IDOK);
        testapi::clickButton(dialog, IDC_WIZARD_NEXT);
        closedOnOk = !IsWindowVisible(dialog);
        boxes = testapi::shownMessageBoxes();
        calls = pageCalls();
    });
    EXPECT_EQ(chosenAtFirst, kMediums) << "every medium is chosen at first";
    EXPECT_EQ(availableAfter, kMediums);
    // ASSERT, because the lines below index into the boxes.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "Close Connection Wizard without doing anything?");
    EXPECT_EQ(boxes[0].caption, "No Mediums Selected");
    EXPECT_TRUE(stayedOnCancel);
    EXPECT_TRUE(closedOnOk);
    // The message is evaluated only on failure, when there is at least one call, so front() is not
    // reached on an empty list.
    EXPECT_TRUE(calls.empty()) << calls.front();
}

TEST(ConnectionWizard, BackOnTheIntroductionRebuildsThePagesAndFinishTellsTheChosenOnes) {
    WizardRun run;
    Lines firstNext, back, secondNext, pages, finished;
    bool backEnabledAtFirst = true, finishOnLast = false, nextOnLast = true;
    run.run([&](HWND dialog) {
        backEnabledAtFirst = IsWindowEnabled(GetDlgItem(dialog, IDC_WIZARD_BACK));
        recorderClear();
        testapi::clickButton(dialog, IDC_WIZARD_NEXT);
        firstNext = pageCalls();
        EXPECT_FALSE(shown(dialog, IDC_WIZARD_CHOSEN)) << "the introduction is hidden on a medium page";
        recorderClear();
        testapi::clickButton(dialog, IDC_WIZARD_BACK);
        back = pageCalls();
        // msn is left out; the page sequence is engine, oscar.
        ASSERT_TRUE(testapi::pickItem(dialog, IDC_WIZARD_CHOSEN, "msn"));
        // Leaving msn out changes the pages but not who is told: the next step still hides all
        // three mediums' pages before showing engine's.
        testapi::clickButton(dialog, IDC_WIZARD_UNCHOOSE);
        recorderClear();
        testapi::clickButton(dialog, IDC_WIZARD_NEXT);
        secondNext = pageCalls();
        recorderClear();
        // From engine's page straight to oscar's, which is now the last, so Finish (IDOK) takes
        // the place of Next.
        testapi::clickButton(dialog, IDC_WIZARD_NEXT);
        pages = pageCalls();
        finishOnLast = shown(dialog, IDOK);
        nextOnLast = shown(dialog, IDC_WIZARD_NEXT);
        saveScreenSnapshot("connection_wizard_last_page");
        recorderClear();
        testapi::clickButton(dialog, IDOK);
        finished = pageCalls();
    });
    EXPECT_FALSE(backEnabledAtFirst);
    EXPECT_EQ(firstNext, (Lines{"engine.showConnectionWizard(0)", "msn.showConnectionWizard(0)",
                                "oscar.showConnectionWizard(0)", "engine.showConnectionWizard(1)"}));
    EXPECT_EQ(back, Lines{"engine.showConnectionWizard(0)"});
    EXPECT_EQ(secondNext, (Lines{"engine.showConnectionWizard(0)", "msn.showConnectionWizard(0)",
                                 "oscar.showConnectionWizard(0)", "engine.showConnectionWizard(1)"}));
    EXPECT_EQ(pages, (Lines{"engine.showConnectionWizard(0)", "oscar.showConnectionWizard(1)"}));
    EXPECT_TRUE(finishOnLast);
    EXPECT_FALSE(nextOnLast);
    // Finish first asks the current page to be left, then goes through the mediums in registry
    // order: Ok for the chosen ones, Cancel for msn.
    EXPECT_EQ(finished, (Lines{"oscar.showConnectionWizard(0)", "engine.connectionWizardOk()",
                               "msn.connectionWizardCancel()", "oscar.connectionWizardOk()"}));
}

TEST(ConnectionWizard, APageThatRefusesToBeLeftKeepsFinishFromDoingAnything) {
    WizardRun run;
    // Answering 1 to the hiding call refuses to leave the page. Next on the introduction makes the
    // same call to every medium, but the answer does not count there, and the page still opens.
    recorderSetAnswer("oscar.showConnectionWizard(0)", 1);
    Lines refused, cancelled;
    bool stillOpen = false;
    run.run([&](HWND dialog) {
        for (const char* medium : {"engine", "msn"}) {
            ASSERT_TRUE(testapi::pickItem(dialog, IDC_WIZARD_CHOSEN, medium));
            testapi::clickButton(dialog, IDC_WIZARD_UNCHOOSE);
        }
        testapi::clickButton(dialog, IDC_WIZARD_NEXT);
        ASSERT_TRUE(shown(dialog, IDOK)) << "one medium: its page is the last";
        recorderClear();
        // Finish and Back are both tried. Each asks the page once and goes no further, which gives
        // the two equal lines in `refused` and no connectionWizardOk.
        testapi::clickButton(dialog, IDOK);
        testapi::clickButton(dialog, IDC_WIZARD_BACK);
        refused = pageCalls();
        stillOpen = IsWindowVisible(dialog) && shown(dialog, IDOK);
        recorderClear();
        testapi::clickButton(dialog, IDCANCEL);
        cancelled = pageCalls();
    });
    EXPECT_EQ(refused, (Lines{"oscar.showConnectionWizard(0)", "oscar.showConnectionWizard(0)"}));
    EXPECT_TRUE(stillOpen);
    // Cancel does not ask the page whether it may be left, so the refusal cannot hold the wizard
    // open. The mediums that were not chosen are told as well.
    EXPECT_EQ(cancelled, (Lines{"engine.connectionWizardCancel()", "msn.connectionWizardCancel()",
                                "oscar.connectionWizardCancel()"}));
}

}  // namespace
