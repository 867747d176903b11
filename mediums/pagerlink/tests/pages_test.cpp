// The Yahoo! medium's pages as a person meets them in the running program:
// its page in the Connection Manager and in the connection wizard, its
// preference pages, and the dialogs its commands open, against the fake
// servers; what they change shows on the servers, in the conversation
// component and in pagerlink.ini.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "pagerlink_resource_ids.h"
#include "prefs_fixture.h"
#include "yahoo_program.h"

using namespace yahoo::testing;
using prefs_fixture::clickPath;
using prefs_fixture::shownItem;

namespace {

// Exactly 16 characters, so a sign-on with it shows that the limit is inclusive. The refused
// "seventeen-chars-x" below has 17, one too many.
const char* kBobPassword = "sixteen-chars-ok";  // the longest a password may be

// Reads the whole file into one string for substring checks. The tests call it once yahoo.run has
// returned, when the program has saved its settings. A file that can't be opened gives an empty
// string, so a search for an expected line then fails.
std::string readIni(YahooProgram& yahoo) {
    std::ifstream in(yahoo.program().root / "users" / "default" / "pagerlink.ini");
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// The last message box shown, as "caption: text".
std::string lastBox() {
    // An empty string stands for no box at all. The result doesn't tell whether the box is new:
    // after a step that shows none, the previous box is returned again, so a caller who needs to
    // know has to compare the number of boxes before and after.
    auto boxes = testapi::shownMessageBoxes();
    return boxes.empty() ? std::string() : boxes.back().caption + ": " + boxes.back().text;
}

// Text beyond 511 characters is cut to fit the buffer. A control the dialog doesn't have gives an
// empty string, because the buffer starts zeroed.
std::string textOf(HWND dialog, int id) {
    char text[512] = {};
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

// Types over a field's text ('\b' empties it).
void setText(HWND dialog, int id, const std::string& text) { testapi::replaceText(dialog, id, text.empty() ? "\b" : text); }

// Works for combo boxes and list boxes alike, as their count and get-text messages take the same
// parameters. Items come in the control's own order, which the callers compare too. The get-text
// messages carry no buffer size, so an item must fit in 255 characters plus the terminator. An
// error count of -1 ends the loop at once and gives an empty list.
std::vector<std::string> entries(HWND dialog, int id, UINT count, UINT get) {
    std::vector<std::string> items;
    for (LRESULT i = 0, n = SendDlgItemMessage(dialog, id, count, 0, 0); i < n; ++i) {
        char text[256] = {};
        SendDlgItemMessage(dialog, id, get, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        items.push_back(text);
    }
    return items;
}
std::vector<std::string> comboItems(HWND dialog, int id) { return entries(dialog, id, CB_GETCOUNT, CB_GETLBTEXT); }
std::vector<std::string> listItems(HWND dialog, int id) { return entries(dialog, id, LB_GETCOUNT, LB_GETTEXT); }

bool checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
// An ID without a control reads as disabled, since IsWindowEnabled returns FALSE when there is no
// such window.
bool enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

void snapshot(const std::string& name) { program_fixture::saveScreenSnapshot(name); }

// Opens the Connection Manager from the main window's popup menu command;
// `drive` answers it on the program's thread with Yahoo!'s page chosen, and
// a manager it leaves open is cancelled.
void withManager(YahooProgram& yahoo, const std::function<void(HWND manager, HWND page)>& drive) {
    // The answer is queued before the command below is sent, so it is waiting when the manager
    // opens. A failed ASSERT in here leaves only this function, not the test that called
    // withManager.
    testapi::answerNextDialog([&](HWND manager) {
        ASSERT_TRUE(testapi::pickItem(manager, IDC_MANAGER_MEDIUM, "Y!"));
        // The page is a window of its own inside the manager, reached as the parent of one of its
        // controls. Its fields are therefore addressed through page, while OK and Cancel belong to
        // manager. Yahoo! has to be picked first for its page to be the one in use.
        HWND page = GetParent(testapi::dialogItem(manager, IDC_CONNECT_ID));
        ASSERT_NE(page, nullptr);
        drive(manager, page);
        // OK may already have closed the manager, so the handle is tested before it is used. The
        // visibility test also covers a manager that was hidden but not destroyed.
        if (IsWindow(manager) && IsWindowVisible(manager)) testapi::clickButton(manager, IDCANCEL);
    });
    yahoo.onGui([&] { SendMessage(yahoo.mainWindow(), WM_COMMAND, ID_CONNECTION_MANAGER, 0); });
}

// Signs an account on through the Connection Manager's page.
void connect(YahooProgram& yahoo, const std::string& id, const std::string& password) {
    withManager(yahoo, [&](HWND manager, HWND page) {
        setText(page, IDC_CONNECT_ID, id);
        setText(page, IDC_CONNECT_PASSWORD, password);
        testapi::clickButton(manager, IDOK);
    });
}

// cid is the session's number in order of creation: 0 for "me", which signs on when the program
// starts, and 1 for bob, connected later. The console keeps its lines, so this tells that the
// session got connected at some time, not that it still is.
bool signedOn(YahooProgram& yahoo, int32_t cid) {
    return yahoo.eventually([&] { return yahoo.consoleHas("You have successfully connected", cid); });
}

// The preferences dialog, opened from the system menu on the program's
// thread, at one of the medium's pages; the page's window, found by one of
// its controls.
HWND openPreferences(HWND main) {
    // The dialog is modeless: SendMessage returns with it open, and it can be looked up at once by
    // the standard dialog class and its caption. The result is null if it did not open.
    SendMessage(main, WM_SYSCOMMAND, ID_PREFERENCES, 0);
    return FindWindow("#32770", "Preferences");
}
// Gives null when the control is not on show, so callers check the result before using it. The
// control has to be one that belongs to the wanted page, since it is what identifies the page's
// window.
HWND showPage(HWND preferences, const char* name, int control) {
    EXPECT_TRUE(clickPath(preferences, {"Components", "Yahoo! Messenger", name})) << name;
    HWND item = shownItem(preferences, control);
    return item ? GetParent(item) : nullptr;
}

}  // namespace

// Goes through the manager twice. The first visit tries four inputs that are refused and then
// signs bob on from the same open dialog; the second reads back what was remembered and deletes an
// account. The file is checked after the program has ended.
TEST(YahooConnectionPage, RefusesBadInputKeepingTheManagerOpenAndSignsOnAnotherAccount) {
    YahooProgram yahoo({.otherAccounts = {std::string("bob:") + kBobPassword}});
    auto& server = yahoo.server();
    ASSERT_TRUE(server.ready());
    struct Refusal {
        const char* id;
        const char* password;
        const char* box;
    };
    // Each row breaks one rule and satisfies the others, so its message can come from that check
    // alone. The last row, for instance, has a password that is valid, which leaves the name as
    // the only reason to refuse.
    const Refusal refusals[] = {
        {"", "secret", "Error: Please choose an ID!"},
        {"bob", "", "Error: Please enter a password."},
        {"bob", "seventeen-chars-x", "Error: Passwords cannot be longer than 16 chars in length."},
        // "me" is signed on already: the name is compared without letter case.
        {"ME", "secret", "Error: A connection using this name already exists.  If you wish to reconnect, please "
                         "right-click the existing console window and do so."},
    };
    EXPECT_EQ(yahoo.run([&](HWND) {
        ASSERT_TRUE(signedOn(yahoo, 0));
        // Filled in while the manager is open and compared after it has closed, entry i belonging
        // to refusals[i].
        std::vector<std::string> shown;
        std::vector<bool> keptOpen;
        withManager(yahoo, [&](HWND manager, HWND page) {
            EXPECT_EQ(comboItems(page, IDC_CONNECT_ID), std::vector<std::string>{"me"});
            for (const Refusal& refusal : refusals) {
                setText(page, IDC_CONNECT_ID, refusal.id);
                setText(page, IDC_CONNECT_PASSWORD, refusal.password);
                testapi::clickButton(manager, IDOK);
                shown.push_back(lastBox());
                keptOpen.push_back(IsWindowVisible(manager) && IsWindowVisible(page));
            }
            setText(page, IDC_CONNECT_ID, "bob");
            setText(page, IDC_CONNECT_PASSWORD, kBobPassword);
            snapshot("yahoo_connection_page");
            testapi::clickButton(manager, IDOK);
            EXPECT_FALSE(IsWindow(manager) && IsWindowVisible(manager)) << "done: the manager closes";
        });
        for (size_t i = 0; i < std::size(refusals); ++i) {
            EXPECT_EQ(shown[i], refusals[i].box) << i;
            EXPECT_TRUE(keptOpen[i]) << i;
        }
        // The server logs the account's own sign-on as "LOGIN me", so the capitals single out the
        // refused attempt. It was stopped in the page and never sent.
        EXPECT_EQ(server.count("LOGIN ME"), 0u);
        ASSERT_TRUE(server.waitForLine("LOGIN bob ok"));
        ASSERT_TRUE(signedOn(yahoo, 1)) << "bob's session is the second";

        // Opened again: the account last signed on is chosen with its
        // password; choosing another shows its own, typing forgets it.
        withManager(yahoo, [&](HWND, HWND page) {
            // Signing bob on added him to the list, which held only "me" on the first visit.
            EXPECT_EQ(comboItems(page, IDC_CONNECT_ID), (std::vector<std::string>{"bob", "me"}));
            EXPECT_EQ(textOf(page, IDC_CONNECT_ID), "bob");
            EXPECT_EQ(textOf(page, IDC_CONNECT_PASSWORD), kBobPassword);
            ASSERT_TRUE(testapi::pickItem(page, IDC_CONNECT_ID, "me"));
            EXPECT_EQ(textOf(page, IDC_CONNECT_PASSWORD), "secret");
            testapi::typeText(page, IDC_CONNECT_ID, "x");
            EXPECT_EQ(textOf(page, IDC_CONNECT_PASSWORD), "");
            // Delete forgets the account chosen; the first left is shown.
            ASSERT_TRUE(testapi::pickItem(page, IDC_CONNECT_ID, "me"));
            // withManager cancels the manager after this, yet the account is missing from the file
            // at the end: the deletion takes effect on the click and does not wait for OK.
            testapi::clickButton(page, IDC_CONNECT_DELETE);
            EXPECT_EQ(comboItems(page, IDC_CONNECT_ID), std::vector<std::string>{"bob"});
            EXPECT_EQ(textOf(page, IDC_CONNECT_PASSWORD), kBobPassword);
            testapi::clickButton(page, IDC_CONNECT_SIGN_UP);
            EXPECT_EQ(lastBox(), "Coming Soon!: Coming Soon!");
        });
    }), 0);
    std::string ini = readIni(yahoo);
    EXPECT_NE(ini.find("last yahoo=bob"), std::string::npos);
    EXPECT_NE(ini.find("n0=bob:"), std::string::npos) << ini;
    EXPECT_EQ(ini.find("n1="), std::string::npos) << "me was deleted";
}

// Automatic sign-on is off at the start, so the login seen by the server can only come from the
// wizard, and so can the settings found in the file afterwards.
TEST(YahooWizardPage, ChecksItsInputAndFinishSignsOnTheAccountAlways) {
    YahooProgram yahoo({.autoConnect = false});
    auto& server = yahoo.server();
    ASSERT_TRUE(server.ready());
    // The first start: the questionnaire, then the connection wizard.
    WritePrivateProfileString("General", "First Time", "no", yahoo.program().tessivarIni().c_str());
    struct Case {
        bool always;
        const char* id;
        const char* password;
        const char* box;  // null: the page may be left
    };
    // The cases run in order on the same open page. The first three keep it there; the last one
    // ends the wizard and has to stay last. It also ticks the box again that the two cases before
    // it cleared, which is why autoconnect=1 is expected in the file.
    const Case cases[] = {
        {true, "", "", "Error: Please supply an ID and password to auto-connect to!"},
        {false, "me", "", "Error: Please supply a password for your Yahoo account!"},
        {false, "me", "seventeen-chars-x", "Error: Passwords cannot exceed 16 characters in length."},
        {true, "me", "secret", nullptr},
    };
    std::vector<std::string> shown;
    std::vector<bool> stayed;
    std::atomic<bool> finished = false;  // set on the program's thread
    // The answers are used up in the order they are queued, so this order has to match the one in
    // which the program opens its dialogs: questionnaire, splash, wizard.
    testapi::answerNextDialog([](HWND questionnaire) { testapi::clickButton(questionnaire, IDCANCEL); });
    testapi::answerNextDialog([](HWND) {});  // the splash runs as it does
    testapi::answerNextDialog([&](HWND wizard) {
        testapi::clickButton(wizard, IDC_WIZARD_NEXT);
        HWND page = GetParent(testapi::dialogItem(wizard, IDC_WIZARD_NAME));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(IsWindowVisible(page));
        for (const Case& c : cases) {
            // The count tells whether this case raised a box. Without it the accepted last case
            // would report the password-length message left over from the third.
            size_t boxes = testapi::shownMessageBoxes().size();
            // A click flips the box, so it is clicked only when its state differs from the wanted
            // one.
            if (checked(page, IDC_WIZARD_ALWAYS) != c.always) testapi::clickButton(page, IDC_WIZARD_ALWAYS);
            setText(page, IDC_WIZARD_NAME, c.id);
            setText(page, IDC_WIZARD_PASSWORD, c.password);
            if (!c.box) snapshot("yahoo_wizard_page");
            testapi::clickButton(wizard, IDOK);
            shown.push_back(testapi::shownMessageBoxes().size() > boxes ? lastBox() : "");
            stayed.push_back(IsWindow(wizard) && IsWindowVisible(wizard));
        }
        finished = true;
    });
    EXPECT_EQ(yahoo.run([&](HWND) {
        // Moves the test clock by 50 ms a turn, at most 2000 turns or 100 seconds of clock time,
        // so that whatever waits on the clock during the start goes on. The short real sleep gives
        // the program's thread time to act. The limit makes a wizard that never opens a failure
        // instead of a hang.
        for (int i = 0; i < 2000 && !finished; ++i) {
            testapi::advanceClock(50);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(finished);
        ASSERT_TRUE(server.waitForLine("LOGIN me ok"));
        ASSERT_TRUE(signedOn(yahoo, 0));
    }), 0);
    // An answer whose dialog never opened would still be queued here, and the wizard's one refers
    // to local variables of this test. None may be left for a later test's dialogs.
    testapi::clearDialogAnswers();
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(shown[i], cases[i].box ? cases[i].box : "") << i;
        EXPECT_EQ(stayed[i], cases[i].box != nullptr) << i;
    }
    std::string ini = readIni(yahoo);
    for (const char* line : {"autoconnect=1", "save passwords=1", "autoconnect id=me"})
        EXPECT_NE(ini.find(line), std::string::npos) << line;
}

// The page is left as it came up and finished at once. An empty ID is refused only when automatic
// sign-on is asked for, as the first case of the test above shows; here it means that no Yahoo!
// account is wanted.
TEST(YahooWizardPage, FinishingWithoutAnIdCreatesNothingAndChangesNoSetting) {
    YahooProgram yahoo({.autoConnect = false});
    ASSERT_TRUE(yahoo.server().ready());
    WritePrivateProfileString("General", "First Time", "no", yahoo.program().tessivarIni().c_str());
    std::atomic<bool> finished = false;  // set on the program's thread
    testapi::answerNextDialog([](HWND questionnaire) { testapi::clickButton(questionnaire, IDCANCEL); });
    testapi::answerNextDialog([](HWND) {});
    testapi::answerNextDialog([&](HWND wizard) {
        testapi::clickButton(wizard, IDC_WIZARD_NEXT);
        testapi::clickButton(wizard, IDOK);
        // Becomes true only if the wizard has closed. Had the page refused to be left, the loop
        // below would run to its limit and the check after it would fail.
        finished = !IsWindow(wizard) || !IsWindowVisible(wizard);
    });
    EXPECT_EQ(yahoo.run([&](HWND) {
        for (int i = 0; i < 2000 && !finished; ++i) {
            testapi::advanceClock(50);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(finished);
        EXPECT_TRUE(yahoo.consoleLines().empty()) << "no session was made";
    }), 0);
    testapi::clearDialogAnswers();
    EXPECT_EQ(yahoo.server().count("LOGIN"), 0u);
    std::string ini = readIni(yahoo);
    EXPECT_NE(ini.find("autoconnect=0"), std::string::npos);
    EXPECT_NE(ini.find("autoconnect id=me"), std::string::npos) << "as the file had it";
}

TEST(YahooPreferences, ConnectAndMiscPagesEditTheSettingsThatTheFileKeeps) {
    YahooProgram yahoo;
    ASSERT_TRUE(yahoo.server().ready());
    // The cases share one setting and build on each other. "7" is stored; "0", "abc" and "-3" are
    // not taken, so the reopened page still shows 7; the empty field then gives 15. The last case,
    // 30, is the value the file is expected to hold.
    struct IdleCase {
        const char* typed;
        const char* shownAfter;
    };
    // Only a positive number of minutes is taken; an empty field means 15.
    const IdleCase idleCases[] = {{"7", "7"}, {"0", "7"}, {"abc", "7"}, {"-3", "7"}, {"", "15"}, {"30", "30"}};
    EXPECT_EQ(yahoo.run([&](HWND main) {
        ASSERT_TRUE(signedOn(yahoo, 0));
        yahoo.onGui([&] {
            HWND preferences = openPreferences(main);
            ASSERT_NE(preferences, nullptr);
            std::vector<std::string> rows = testapi::treeRows(GetDlgItem(preferences, IDC_PREFS_TREE));
            auto at = std::find(rows.begin(), rows.end(), "  Yahoo! Messenger");
            ASSERT_NE(at, rows.end());
            // The spaces in front of a row show its depth in the tree: two for the medium, four
            // for its pages. The comparison therefore covers the pages' order and their place
            // under the medium.
            EXPECT_EQ(std::vector<std::string>(at + 1, at + 5),
                      (std::vector<std::string>{"    Connect", "    Privacy", "    Away", "    Misc"}));
            ASSERT_TRUE(clickPath(preferences, {"Components", "Yahoo! Messenger"}));
            snapshot("yahoo_prefs_root");

            HWND connect = showPage(preferences, "Connect", IDC_PREFS_HOST);
            ASSERT_NE(connect, nullptr);
            EXPECT_EQ(textOf(connect, IDC_PREFS_HOST), "127.0.0.1");
            EXPECT_EQ(textOf(connect, IDC_PREFS_PORT), std::to_string(yahoo.server().port("pager")));
            EXPECT_EQ(textOf(connect, IDC_PREFS_ACCOUNT), "me");
            EXPECT_TRUE(checked(connect, IDC_PREFS_AUTO_CONNECT));
            EXPECT_TRUE(checked(connect, IDC_PREFS_SAVE_PASSWORDS));
            EXPECT_FALSE(checked(connect, IDC_PREFS_RECONNECT));
            snapshot("yahoo_prefs_connect");
            testapi::clickButton(connect, IDC_PREFS_RESET);
            EXPECT_EQ(textOf(connect, IDC_PREFS_HOST), "cs.yahoo.com");
            EXPECT_EQ(textOf(connect, IDC_PREFS_PORT), "5050");
            // Typed over again, so that no address but loopback is ever saved.
            setText(connect, IDC_PREFS_HOST, "127.0.0.2");
            // Differs from the default of 5050, so port=5051 in the file can only be the value
            // typed here.
            setText(connect, IDC_PREFS_PORT, "5051");
            testapi::clickButton(connect, IDC_PREFS_RECONNECT);
            // Without saved passwords nothing signs on by itself.
            testapi::clickButton(connect, IDC_PREFS_SAVE_PASSWORDS);
            EXPECT_FALSE(enabled(connect, IDC_PREFS_AUTO_CONNECT));
            EXPECT_FALSE(enabled(connect, IDC_PREFS_ACCOUNT));
            testapi::clickButton(preferences, IDC_APPLY);

            // Each turn closes the dialog with OK and opens another, so the old handles are dead
            // and preferences is assigned anew. The one opened in the last turn stays open for the
            // steps after the loop.
            for (const IdleCase& c : idleCases) {
                HWND misc = showPage(preferences, "Misc", IDC_MISC_IDLE_TIME);
                ASSERT_NE(misc, nullptr);
                setText(misc, IDC_MISC_IDLE_TIME, c.typed);
                testapi::clickButton(preferences, IDOK);
                // Opened again, the page is made afresh from the settings.
                preferences = openPreferences(main);
                misc = showPage(preferences, "Misc", IDC_MISC_IDLE_TIME);
                ASSERT_NE(misc, nullptr);
                EXPECT_EQ(textOf(misc, IDC_MISC_IDLE_TIME), c.shownAfter) << "typed \"" << c.typed << "\"";
            }
            HWND misc = showPage(preferences, "Misc", IDC_MISC_IDLE_TIME);
            EXPECT_TRUE(checked(misc, IDC_MISC_DETACHED));
            // Two boxes show the difference between Apply and Cancel. This one is switched off and
            // applied, giving "show buddy status=0". The detached box is switched off after the
            // Apply and then cancelled, so the file keeps "detached ims=1".
            testapi::clickButton(misc, IDC_MISC_BUDDY_STATUS);
            testapi::clickButton(preferences, IDC_APPLY);
            snapshot("yahoo_prefs_misc");
            // Cancel forgets what was not applied.
            testapi::clickButton(misc, IDC_MISC_DETACHED);
            testapi::clickButton(preferences, IDCANCEL);
        });
    }), 0);
    std::string ini = readIni(yahoo);
    for (const char* line : {"server=127.0.0.2", "port=5051", "save passwords=0", "autoconnect=0",
                             "auto reconnect=1", "idle time=30", "show buddy status=0", "detached ims=1"})
        EXPECT_NE(ini.find(line), std::string::npos) << line << "\n" << ini;
}

TEST(YahooPreferences, PrivacyAndAwayPagesEditTheChosenSessionsProfile) {
    YahooProgram yahoo({.otherAccounts = {std::string("bob:") + kBobPassword}});
    auto& server = yahoo.server();
    ASSERT_TRUE(server.ready());
    // A command without an @ prefix is for the account "me"; bob's take "@bob". Only me's list
    // gets an entry, so bob's empty list on the page shows that each session has its own.
    ASSERT_TRUE(server.commandAndWait("ignore spam1"));
    EXPECT_EQ(yahoo.run([&](HWND main) {
        ASSERT_TRUE(signedOn(yahoo, 0));
        connect(yahoo, "bob", kBobPassword);
        ASSERT_TRUE(signedOn(yahoo, 1));
        // Kept outside the GUI calls because the dialog stays open between them. The test waits
        // for the server in between, off the program's thread, which leaves that thread free to
        // send the edits.
        HWND preferences = nullptr;
        yahoo.onGui([&] {
            preferences = openPreferences(main);
            HWND privacy = showPage(preferences, "Privacy", IDC_PRIVACY_SESSION);
            ASSERT_NE(privacy, nullptr);
            EXPECT_EQ(comboItems(privacy, IDC_PRIVACY_SESSION), (std::vector<std::string>{"bob", "me"}));
            EXPECT_EQ(textOf(privacy, IDC_PRIVACY_SESSION), "bob");
            EXPECT_TRUE(listItems(privacy, IDC_PRIVACY_BLOCKED).empty());
            // me's block list is the server's ignore list.
            ASSERT_TRUE(testapi::pickItem(privacy, IDC_PRIVACY_SESSION, "me"));
            EXPECT_EQ(listItems(privacy, IDC_PRIVACY_BLOCKED), std::vector<std::string>{"spam1"});

            // Returns the dialog only if OK left it open, and null once it has closed. Null
            // doesn't mean that the name was added: a duplicate shows its message and closes the
            // dialog too, while an empty name keeps it open.
            auto addName = [&](const std::string& id) {
                testapi::clickButton(privacy, IDC_PRIVACY_ADD);
                HWND dialog = FindWindow("#32770", "Add username");
                EXPECT_NE(dialog, nullptr);
                setText(dialog, IDC_ADD_USERNAME_NAME, id);
                if (id == "pest") snapshot("yahoo_add_username");
                testapi::clickButton(dialog, IDOK);
                return IsWindow(dialog) ? dialog : nullptr;
            };
            EXPECT_EQ(addName("pest"), nullptr);
            EXPECT_EQ(listItems(privacy, IDC_PRIVACY_BLOCKED), (std::vector<std::string>{"pest", "spam1"}));
            EXPECT_EQ(addName("pest"), nullptr);
            EXPECT_EQ(lastBox(), "Error: Username already exists!");
            HWND stays = addName("");
            EXPECT_NE(stays, nullptr);
            EXPECT_EQ(lastBox(), "Error: You must enter a username!");
            if (stays) testapi::clickButton(stays, IDCANCEL);
            ASSERT_TRUE(testapi::pickItem(privacy, IDC_PRIVACY_BLOCKED, "spam1"));
            testapi::clickButton(privacy, IDC_PRIVACY_REMOVE);
            EXPECT_EQ(listItems(privacy, IDC_PRIVACY_BLOCKED), std::vector<std::string>{"pest"});
            snapshot("yahoo_prefs_privacy");
        });
        // At once, not when the page is applied.
        ASSERT_TRUE(server.waitForLine("IGNORE ADD pest"));
        ASSERT_TRUE(server.waitForLine("IGNORE DEL spam1"));
        // "pest" was entered twice, but the duplicate was stopped before it reached the server.
        EXPECT_EQ(server.count("IGNORE ADD"), 1u);
        // The edit went out under the session chosen on the page, although bob was the one
        // selected when the page opened.
        EXPECT_EQ(server.linesWith("HTTP QUERY .l=").back(), "HTTP QUERY .l=me");

        yahoo.onGui([&] {
            HWND away = showPage(preferences, "Away", IDC_AWAY_SESSION);
            ASSERT_NE(away, nullptr);
            EXPECT_EQ(textOf(away, IDC_AWAY_SESSION), "bob");
            EXPECT_TRUE(checked(away, IDC_AWAY_IDLE_REPLY));
            EXPECT_TRUE(checked(away, IDC_AWAY_AWAY_REPLY));
            EXPECT_EQ(textOf(away, IDC_AWAY_IDLE_MESSAGE), "I'm idling...");
            EXPECT_EQ(textOf(away, IDC_AWAY_AWAY_MESSAGE), "I'm away right now.");
            ASSERT_TRUE(testapi::pickItem(away, IDC_AWAY_SESSION, "me"));
            setText(away, IDC_AWAY_AWAY_MESSAGE, "Gone fishing");
            // Choosing another session keeps what was typed for the first.
            ASSERT_TRUE(testapi::pickItem(away, IDC_AWAY_SESSION, "bob"));
            // The text typed for "me" has not replaced bob's: each session has its own draft while
            // the page is open.
            EXPECT_EQ(textOf(away, IDC_AWAY_AWAY_MESSAGE), "I'm away right now.");
            // A refused change keeps the session and its texts on show.
            setText(away, IDC_AWAY_AWAY_MESSAGE, "");
            // The assertion says only that the item was there to pick. The page then turns the
            // choice down and selects bob again, which the next checks confirm.
            ASSERT_TRUE(testapi::pickItem(away, IDC_AWAY_SESSION, "me"));
            EXPECT_EQ(lastBox(), "Error: You must enter an away reason!");
            EXPECT_EQ(textOf(away, IDC_AWAY_SESSION), "bob");
            setText(away, IDC_AWAY_AWAY_MESSAGE, "Back soon");
            // Apply says what is missing and stores it as it is.
            setText(away, IDC_AWAY_IDLE_MESSAGE, "");
            testapi::clickButton(preferences, IDC_APPLY);
            EXPECT_EQ(lastBox(), "Error: You must enter an idle response!");
            snapshot("yahoo_prefs_away");
            testapi::clickButton(preferences, IDOK);
            preferences = openPreferences(main);
            away = showPage(preferences, "Away", IDC_AWAY_SESSION);
            EXPECT_EQ(textOf(away, IDC_AWAY_IDLE_MESSAGE), "");
            EXPECT_EQ(textOf(away, IDC_AWAY_AWAY_MESSAGE), "Back soon");
            testapi::clickButton(preferences, IDCANCEL);
        });
        // Away everywhere: each session answers with its own away message.
        yahoo.onGui([&] { SendMessage(main, WM_COMMAND, ID_AWAY, 0); });
        // An automatic reply is sent only while a session is away, so the messages follow once the
        // change has gone out.
        ASSERT_TRUE(server.waitForLine("login=bob name=bob text=2"));
        ASSERT_TRUE(server.commandAndWait("packet 6 0 alice,,are you there"));
        ASSERT_TRUE(server.commandAndWait("@bob packet 6 0 alice,,and you?"));
        // bob was on show when Apply was clicked, so this reply proves that Apply also stored the
        // text typed earlier for "me".
        EXPECT_TRUE(server.waitForLine("login=me name=me text=alice,Gone fishing"));
        EXPECT_TRUE(server.waitForLine("login=bob name=bob text=alice,Back soon"));
    }), 0);
    std::string ini = readIni(yahoo);
    EXPECT_NE(ini.find("away msg=Gone fishing"), std::string::npos) << ini;
}

TEST(YahooDialogs, TheCommandsDialogsMessageATypedIdEditAnAlertAndChooseTheSession) {
    YahooProgram yahoo({.otherAccounts = {std::string("bob:") + kBobPassword}});
    auto& server = yahoo.server();
    ASSERT_TRUE(server.ready());
    ASSERT_TRUE(server.commandAndWait("group Friends alice"));
    // alice is a buddy of both accounts, so whichever session the chooser offers her to knows her.
    ASSERT_TRUE(server.commandAndWait("@bob group Friends alice"));
    EXPECT_EQ(yahoo.run([&](HWND) {
        ASSERT_TRUE(signedOn(yahoo, 0));
        // 4007: a message to an ID typed into dialog 154.
        yahoo.command(0, 4007);
        yahoo.onGui([&] {
            HWND dialog = FindWindow("#32770", "Sending an Instant Message...");
            ASSERT_NE(dialog, nullptr);
            testapi::clickButton(dialog, IDOK);
            EXPECT_EQ(lastBox(), "Error: You must enter an ID!");
            EXPECT_TRUE(IsWindow(dialog));
            setText(dialog, IDC_MESSAGE_ID, "carol");
            snapshot("yahoo_send_message");
            testapi::clickButton(dialog, IDOK);
            EXPECT_FALSE(IsWindow(dialog));
        });
        // carol is in none of the server's groups: a message to a typed ID doesn't need her to be
        // a buddy. The conversation opens some time after the dialog closes, hence the wait, with
        // -1 standing for none yet.
        int32_t carol = -1;
        ASSERT_TRUE(yahoo.eventually([&] { return (carol = yahoo.conversation("carol")) >= 0; }));
        yahoo.type(carol, "hello carol");
        ASSERT_TRUE(server.waitForLine("text=carol,hello carol"));

        // 4029: an alert for alice, kept in pagerlink.ini once saved.
        yahoo.command(-1, 4029, "1:alice:alice");
        yahoo.onGui([&] {
            HWND editor = FindWindow("#32770", "Edit Buddy Alert: alice");
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(textOf(editor, IDC_ALERT_TEXT),
                      "Select the options below to notify you when \"alice\" is available, and click OK.");
            EXPECT_TRUE(checked(editor, IDC_ALERT_POPUP));
            EXPECT_FALSE(enabled(editor, IDC_ALERT_SOUND));
            testapi::clickButton(editor, IDC_ALERT_SAVE);
            testapi::clickButton(editor, IDOK);
            // The popup box is ticked already, but it only says how to notify. Until an event such
            // as IDC_ALERT_ONLINE is chosen as well, OK refuses and the editor stays open.
            EXPECT_EQ(lastBox(), "Error: Nothing to save!");
            EXPECT_TRUE(IsWindow(editor));
            testapi::clickButton(editor, IDC_ALERT_ONLINE);
            snapshot("yahoo_alert_editor");
            testapi::clickButton(editor, IDOK);
            EXPECT_FALSE(IsWindow(editor));
        });
        // Sent after the editor has closed, so that her sign-on finds the alert in place.
        ASSERT_TRUE(server.commandAndWait("packet 1 0 alice(0),a,b,c,d,e,"));
        // The alert opens when the packet has been handled, not at a moment the test controls. The
        // wait stores the handle as soon as the window is found, for the step after it.
        HWND alert = nullptr;
        ASSERT_TRUE(yahoo.eventually([&] { return (alert = FindWindow("#32770", "Buddy Alert - Y!")) != nullptr; }));
        yahoo.onGui([&] {
            EXPECT_EQ(textOf(alert, IDC_BUDDY_ALERT_TEXT), "alice has signed online.");
            snapshot("yahoo_buddy_alert");
            testapi::clickButton(alert, IDOK);
        });

        // 4028 with two sessions online asks where to send from (155).
        connect(yahoo, "bob", kBobPassword);
        // bob has to be online before 4028 is sent. With a single session there is nothing to
        // choose, and the command goes straight to the conversation.
        ASSERT_TRUE(signedOn(yahoo, 1));
        // The -1 names no session, as the command comes from a buddy's row and not from a
        // session's console. That is why the user has to be asked which one to use.
        yahoo.command(-1, 4028, "1:alice:alice");
        yahoo.onGui([&] {
            HWND chooser = FindWindow("#32770", "Choose where to send the IM from...");
            ASSERT_NE(chooser, nullptr);
            EXPECT_EQ(listItems(chooser, IDC_SESSION_LIST), (std::vector<std::string>{"bob", "me"}));
            // Nothing is selected when the chooser opens, so OK alone is refused.
            testapi::clickButton(chooser, IDOK);
            EXPECT_EQ(lastBox(), "Error: Please select a connection!");
            ASSERT_TRUE(testapi::pickItem(chooser, IDC_SESSION_LIST, "bob"));
            snapshot("yahoo_session_chooser");
            testapi::clickButton(chooser, IDOK);
            EXPECT_FALSE(IsWindow(chooser));
        });
        int32_t alice = -1;
        // The 1 asks for the conversation in bob's session. The line the server then receives,
        // with login=bob, confirms that the choice decided who sends.
        ASSERT_TRUE(yahoo.eventually([&] { return (alice = yahoo.conversation("alice", 1)) >= 0; }));
        yahoo.type(alice, "from bob");
        ASSERT_TRUE(server.waitForLine("login=bob name=bob text=alice,from bob"));
    }), 0);
    EXPECT_NE(readIni(yahoo).find("r0=alice:1:0:0"), std::string::npos);
}
