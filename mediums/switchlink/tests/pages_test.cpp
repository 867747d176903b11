// The medium's pages in the host's dialogs, as a person fills them in: the
// Connection Manager's account page signing accounts on (and refusing what
// it must), the connection wizard's page that signs on from then on, and
// the preference pages whose privacy moves reach the server and whose
// settings reach switchlink.ini.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "component/resource_ids.h"
#include "msn_program.h"
#include "testapi/clock.h"
#include "testapi/comctl.h"
#include "testapi/dialogs.h"
#include "testapi/shell.h"

using namespace msn::testing;

namespace {

// Host controls the tests drive (the host's resource ids).
constexpr UINT kConnectionManagerCommand = 40006;
// Sent as WM_SYSCOMMAND, while the Connection Manager's command goes as WM_COMMAND.
constexpr UINT kPreferencesCommand = 1001;
constexpr int kPrefsTree = 1000;
constexpr int kPrefsApply = 1029;
constexpr int kWizardNext = 1016;

// The child dialog of `parent` that holds control `id`.
HWND pageWith(HWND parent, int id) {
    // Visibility counts as well as the id, because a page that was shown earlier can still exist,
    // hidden, with its controls. The id should belong to one page alone, or the first visible
    // child holding it is taken.
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetDlgItem(child, id) && IsWindowVisible(child)) return child;
    return nullptr;
}

// Posts the host command that opens a modal dialog; `answer` runs on the
// program's thread while it is open, and must close it.
bool whileOpen(MsnProgram& msn, UINT command, const std::function<void(HWND)>& answer) {
    // Set on the program's thread and read on the test's, hence atomic. It is set after `answer`
    // returns, so whatever `answer` wrote can be read once this function gives true.
    std::atomic<bool> answered{false};
    testapi::answerNextDialog([&](HWND dialog) {
        answer(dialog);
        answered = true;
    });
    // Posted, not sent: a modal dialog runs inside the handling of its command, so a sent message
    // would not return until the dialog had closed.
    PostMessage(msn.mainWindow(), WM_COMMAND, command, 0);
    // Gives up after 2000 sleeps of 5 ms, about ten seconds, and the false result lets the
    // caller's ASSERT stop the test.
    for (int i = 0; i < 2000 && !answered; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return answered;
}

// Reads the file itself instead of going through MsnSettings, which would fill in a default for a
// missing key. Here a missing key shows as "(none)". The folder name must end in a separator,
// since the file name is simply appended.
std::string savedValue(MsnProgram& msn, const char* section, const char* key) {
    char value[512] = {};
    GetPrivateProfileString(section, key, "(none)", value, sizeof value, (msn.configDir() + "switchlink.ini").c_str());
    return value;
}

struct AccountInput {
    const char* user;
    const char* password;
    const char* displayName;
    std::string box{};  // "caption: text", or none: the account connects
};

// Fills the Connection Manager's MSN page and presses Connect; the boxes shown.
std::vector<std::string> connectWith(HWND manager, const AccountInput& input) {
    // The page is recognised by its account box, and the Connect button belongs to the manager
    // around it. An accepted account closes the manager and a refused one leaves it open, so
    // callers press Cancel only after a refusal.
    HWND page = pageWith(manager, IDC_ACCOUNT_NAME);
    EXPECT_NE(page, nullptr);
    // Taken before the press, so that boxes from earlier attempts are not returned again.
    size_t boxes = testapi::shownMessageBoxes().size();
    testapi::replaceText(page, IDC_ACCOUNT_NAME, input.user);
    testapi::replaceText(page, IDC_ACCOUNT_PASSWORD, input.password);
    testapi::replaceText(page, IDC_ACCOUNT_DISPLAY_NAME, input.displayName);
    testapi::clickButton(manager, IDOK);
    return boxesSince(boxes);
}

// Compared whole with what boxesSince gives, so it starts with the box's caption and a colon.
const char* const kAlreadyConnected =
    "Error: A connection using this name already exists.  If you wish to reconnect, please right-click the existing "
    "console window and do so.";

}  // namespace

TEST(MsnPages, TheConnectionManagersPageRefusesWrongInputSignsOnAndChoosesTheSessionToMessageFrom) {
    // The server gets zed as a second account beside alice. autoConnect is off, so no account is
    // saved and both have to be typed into the page. Sessions are numbered in the order they
    // connect: alice is 0 and zed is 1.
    MsnProgram msn({{"--account", "zed@example.com:zpass:Zed"}, kPassword, false, false, false});
    ASSERT_TRUE(msn.server().ready());
    // Bob is on the contact list and on line before the sign-on, so the console has a buddy to
    // show as soon as alice is connected.
    ASSERT_TRUE(msn.seed({"list FL bob@example.com Bob", "online bob@example.com NLN"}));
    EXPECT_EQ(msn.run([&](HWND) {
        // The same key is used again below to send the row's command.
        msn.announce("1:bob@example.com:Bob", "Bob");
        // A name with a space in it is refused with the same words as an empty one. The missing
        // password is tried with a good name, so that the name check does not answer first.
        const AccountInput refused[] = {
            {"", "secret", "", "Error: You must enter a username!"},
            {"two words", "secret", "", "Error: You must enter a username!"},
            {"alice@example.com", "", "Alice", "Error: You must enter a password!"},
        };
        // One opening of the dialog serves the three refusals and the good account, because a
        // refusal keeps it open. The good account has to come last, since it closes the manager,
        // which whileOpen requires.
        ASSERT_TRUE(whileOpen(msn, kConnectionManagerCommand, [&](HWND manager) {
            program_fixture::saveScreenSnapshot("msn_connection_page");
            for (const AccountInput& input : refused) {
                EXPECT_EQ(connectWith(manager, input), std::vector<std::string>{input.box}) << input.user;
                EXPECT_TRUE(IsWindowVisible(manager)) << "the Connection Manager stays";
            }
            // No display name: the username is shown.
            EXPECT_TRUE(connectWith(manager, {"alice@example.com", "secret", ""}).empty());
        }));
        ASSERT_TRUE(msn.signedOn());
        EXPECT_TRUE(msn.consoleHas("bob@example.com Bob")) << "the buddies show";
        // The last word is the display name in its encoded form: "@" becomes %40 and "." becomes
        // %2E. With the display name left empty, it is the username that is sent. The star stands
        // for the transaction number.
        EXPECT_TRUE(msn.serverReceives("RECV NS REA * alice@example.com alice%40example%2Ecom", 0));

        // The account is remembered; the same login, in any letter case, is refused.
        ASSERT_TRUE(whileOpen(msn, kConnectionManagerCommand, [&](HWND manager) {
            // The manager was closed and opened again, so these values come from what the first
            // connection left behind.
            HWND page = pageWith(manager, IDC_ACCOUNT_NAME);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(itemText(page, IDC_ACCOUNT_NAME), "alice@example.com") << "the last account is chosen";
            EXPECT_EQ(itemText(page, IDC_ACCOUNT_PASSWORD), "secret");
            // The refusal leaves the manager open for zed's account on the next line, which is
            // accepted and closes it.
            EXPECT_EQ(connectWith(manager, {"Alice@Example.COM", "secret", ""}),
                      std::vector<std::string>{kAlreadyConnected});
            EXPECT_TRUE(connectWith(manager, {"zed@example.com", "zpass", "Zed"}).empty());
        }));
        // The second argument picks zed's console, which holds its own single sign-on line, so one
        // is enough.
        ASSERT_TRUE(msn.signedOn(1, 1));

        // Two sessions on line: the user chooses the one to message from.
        msn.rowCommand(ID_SEND_IM, "1:bob@example.com:Bob");
        HWND chooser = nullptr;
        // The lambda stores the handle and ends the wait in one step: it gives null until the
        // dialog is visible.
        ASSERT_TRUE(msn.eventually([&] { return (chooser = shownDialog("Choose where to send the IM from...")); }));
        msn.snapshot("msn_dialog_choose_session");
        // Nothing is selected yet, so OK is refused and the chooser stays open for the second try.
        size_t boxes = testapi::shownMessageBoxes().size();
        msn.onGui([&] { testapi::clickButton(chooser, IDOK); });
        EXPECT_EQ(boxesSince(boxes), std::vector<std::string>{"Error: Please select a connection!"});
        msn.onGui([&] {
            EXPECT_TRUE(testapi::pickItem(chooser, IDC_CHOOSE_SESSIONS, "zed@example.com"));
            testapi::clickButton(chooser, IDOK);
        });
        EXPECT_TRUE(msn.eventually([&] { return msn.conversation("Bob", 1) >= 0; })) << "from zed's session";
        // Checked after Bob's conversation has appeared in session 1; any earlier, its absence
        // from session 0 would prove nothing.
        EXPECT_LT(msn.conversation("Bob", 0), 0);
        EXPECT_TRUE(msn.eventually([&] { return !IsWindow(chooser); }));

        // An account forgotten; the service's sign-up page.
        ASSERT_TRUE(whileOpen(msn, kConnectionManagerCommand, [&](HWND manager) {
            HWND page = pageWith(manager, IDC_ACCOUNT_NAME);
            ASSERT_NE(page, nullptr);
            // Picking a saved account fills in its password and display name, which the next two
            // lines check before it is deleted.
            EXPECT_TRUE(testapi::pickItem(page, IDC_ACCOUNT_NAME, "zed@example.com"));
            EXPECT_EQ(itemText(page, IDC_ACCOUNT_PASSWORD), "zpass");
            EXPECT_EQ(itemText(page, IDC_ACCOUNT_DISPLAY_NAME), "Zed");
            testapi::clickButton(page, IDC_ACCOUNT_DELETE);
            // The deletion leaves alice alone in the list, and the page moves on to her account
            // and password without another pick.
            EXPECT_EQ(SendDlgItemMessage(page, IDC_ACCOUNT_NAME, CB_GETCOUNT, 0, 0), 1);
            EXPECT_EQ(itemText(page, IDC_ACCOUNT_NAME), "alice@example.com");
            EXPECT_EQ(itemText(page, IDC_ACCOUNT_PASSWORD), "secret");
            testapi::clickButton(page, IDC_ACCOUNT_SIGN_UP);
            // rfind from position 0 matches at the very start or not at all, so this checks the
            // beginning of the address and leaves what follows open.
            EXPECT_EQ(lastOpened().rfind("http://register.passport.com/cgi-bin/register/default.asp?id=956&ru=", 0), 0u);
            // Cancel closes the manager but does not bring zed back: the checks after the run find
            // the account gone from the file.
            testapi::clickButton(manager, IDCANCEL);
        }));
    }), 0);
    // The account left is remembered, the last one signed on chosen next time.
    EXPECT_EQ(savedValue(msn, "msn", "last msn"), "zed@example.com");
    // The file is read as plain text here, since the account lines are searched by their beginning
    // and not by key.
    std::ifstream file(std::filesystem::path(msn.program().root) / "users" / "default" / "switchlink.ini");
    std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(saved.find("alice@example.com:"), std::string::npos);
    // The colon matters. "last msn" still holds zed's name, so a search for the bare name would
    // find it there; an account saved with a password or display name has a colon after the name.
    EXPECT_EQ(saved.find("zed@example.com:"), std::string::npos) << saved;
}

namespace {

// Chooses the tree's entry for one of the medium's pages; the page shown.
HWND showPrefsPage(HWND preferences, const char* name, int control) {
    // Null means that the tree has no such entry, the click failed, or no visible page holds
    // `control`. The first case also fails the test here, with the page's name; the others are
    // left to the caller's check.
    HWND tree = GetDlgItem(preferences, kPrefsTree);
    HTREEITEM item = testapi::findTreeItem(tree, {"Components", "MSN Messenger", name});
    EXPECT_NE(item, nullptr) << name;
    if (!item || !testapi::clickTreeItem(tree, item)) return nullptr;
    return pageWith(preferences, control);
}

std::vector<std::string> listItems(HWND page, int id) {
    std::vector<std::string> items;
    HWND list = GetDlgItem(page, id);
    // The count is read once, before the loop. LB_GETTEXT is given no buffer size, so an item must
    // fit in 255 characters and its ending zero.
    for (LRESULT i = 0, n = SendMessage(list, LB_GETCOUNT, 0, 0); i < n; ++i) {
        char text[256] = {};
        SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        items.push_back(text);
    }
    return items;
}

bool has(const std::vector<std::string>& items, const std::string& item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

struct ProxyInput {
    const char* host;
    const char* port;
    std::string box;  // none: stored
};

}  // namespace

TEST(MsnPages, PreferencePagesMoveUsersOnTheServerAndStoreWhatTheyHold) {
    // The default options save alice's account and sign it on at the start, so the privacy page
    // has a session to show.
    MsnProgram msn;
    ASSERT_TRUE(msn.server().ready());
    // Bob is allowed, Mallory is blocked, and Carol has alice on her list but is on neither of
    // alice's two. Signing on has to settle Carol, and the test waits for that below.
    ASSERT_TRUE(msn.seed({"list AL bob@example.com Bob", "list BL mallory@example.com Mallory",
                          "list RL bob@example.com Bob", "list RL carol@example.com Carol"}));
    EXPECT_EQ(msn.run([&](HWND main) {
        ASSERT_TRUE(msn.signedOn());
        ASSERT_TRUE(msn.serverReceives("RECV NS ADD * AL carol@example.com", 0)) << "allowed at sign-on";
        // Taken once Carol has been added, so her sign-on command cannot be mistaken for the moves
        // made on the page.
        size_t lines = msn.server().lines().size();
        HWND preferences = nullptr;
        msn.onGui([&] {
            // Sent and not posted, unlike in whileOpen: this dialog does not hold up the call, and
            // the next line finds it at once on the same thread.
            SendMessage(main, WM_SYSCOMMAND, kPreferencesCommand, 0);
            preferences = FindWindow("#32770", "Preferences");
        });
        ASSERT_NE(preferences, nullptr);

        // The medium's own node.
        msn.onGui([&] {
            HWND tree = GetDlgItem(preferences, kPrefsTree);
            // The path stops one level short of showPrefsPage's, so it picks the medium's own
            // entry and none of its pages.
            HTREEITEM item = testapi::findTreeItem(tree, {"Components", "MSN Messenger"});
            ASSERT_NE(item, nullptr);
            ASSERT_TRUE(testapi::clickTreeItem(tree, item));
            program_fixture::saveScreenSnapshot("msn_prefs_root");
        });

        // Privacy: the session's lists, users moved between them.
        HWND privacy = nullptr;
        msn.onGui([&] { privacy = showPrefsPage(preferences, "Privacy", IDC_PRIVACY_ALLOW); });
        // Checked outside the lambda. A failed ASSERT inside one leaves just that lambda, and the
        // test would go on with a null page.
        ASSERT_NE(privacy, nullptr);
        msn.onGui([&] {
            EXPECT_EQ(itemText(privacy, IDC_PRIVACY_SESSION), "alice@example.com");
            // The lists show display names, while the commands checked below carry the logins.
            EXPECT_EQ(listItems(privacy, IDC_PRIVACY_BLOCK_LIST), std::vector<std::string>{"Mallory"});
            std::vector<std::string> allowed = listItems(privacy, IDC_PRIVACY_ALLOW_LIST);
            // This row stands for the people on neither list and can be moved between the lists
            // like a user.
            EXPECT_EQ(allowed.front(), "All other users");
            EXPECT_TRUE(has(allowed, "Bob") && has(allowed, "Carol"));
            program_fixture::saveScreenSnapshot("msn_prefs_privacy");
            EXPECT_TRUE(testapi::pickItem(privacy, IDC_PRIVACY_BLOCK_LIST, "Mallory"));
            testapi::clickButton(privacy, IDC_PRIVACY_ALLOW);
        });
        // One press makes two commands, off the block list and onto the allow list. The two waits
        // do not check which came first.
        EXPECT_TRUE(msn.serverReceives("RECV NS REM * BL mallory@example.com", lines));
        EXPECT_TRUE(msn.serverReceives("RECV NS ADD * AL mallory@example.com Mallory", lines));
        // The lists are read again after the server has received both commands.
        msn.onGui([&] {
            EXPECT_TRUE(has(listItems(privacy, IDC_PRIVACY_ALLOW_LIST), "Mallory"));
            EXPECT_TRUE(listItems(privacy, IDC_PRIVACY_BLOCK_LIST).empty());
            // Moving this row changes the rule for people not listed, so the server gets a BLP
            // command with BL and no ADD or REM for a single user.
            EXPECT_TRUE(testapi::pickItem(privacy, IDC_PRIVACY_ALLOW_LIST, "All other users"));
            testapi::clickButton(privacy, IDC_PRIVACY_BLOCK);
            EXPECT_EQ(listItems(privacy, IDC_PRIVACY_BLOCK_LIST), std::vector<std::string>{"All other users"});
            // Asked about new users from now on: told to the server at Apply.
            testapi::clickButton(privacy, IDC_PRIVACY_ASK);
            testapi::clickButton(preferences, kPrefsApply);
        });
        EXPECT_TRUE(msn.serverReceives("RECV NS BLP * BL", lines));
        EXPECT_TRUE(msn.serverReceives("RECV NS GTC * A", lines));

        msn.onGui([&] { testapi::clickButton(privacy, IDC_PRIVACY_VIEW); });
        HWND reverse = nullptr;
        // The title carries the display name Alice, where the privacy page showed the login.
        ASSERT_TRUE(msn.eventually([&] { return (reverse = shownDialog("Reverse List for Alice")); }));
        msn.onGui([&] {
            std::vector<std::string> users = listItems(reverse, IDC_REVERSE_USERS);
            // Sorted so that the comparison does not depend on the order in which the dialog lists
            // them.
            std::sort(users.begin(), users.end());
            EXPECT_EQ(users, (std::vector<std::string>{"Bob", "Carol"}));
            program_fixture::saveScreenSnapshot("msn_dialog_reverse_list");
            testapi::clickButton(reverse, IDCANCEL);
            // No waiting here: the dialog is gone by the time the click returns.
            EXPECT_FALSE(IsWindow(reverse));
        });

        // Proxy: host and port are checked before they are stored.
        const ProxyInput proxies[] = {
            {"proxy.example", "", "Error: You must enter a port!"},
            {"proxy.example", "70000", "Error: The port must be a number from 1 to 65535!"},
            {"proxy.example", "10 80", "Error: The port must be a number from 1 to 65535!"},
            {"", "1080", "Error: You must enter a host name!"},
            {"127.0.0.1", "1081", ""},
        };
        msn.onGui([&] {
            HWND proxy = showPrefsPage(preferences, "Proxy", IDC_PROXY_USE);
            ASSERT_NE(proxy, nullptr);
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(proxy, IDC_PROXY_HOST))) << "off until Use Proxy";
            // Both clicks are needed, one to use a proxy and one for its kind; they are stored as
            // "use socks" and "socks5".
            testapi::clickButton(proxy, IDC_PROXY_USE);
            testapi::clickButton(proxy, IDC_PROXY_SOCKS5);
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(proxy, IDC_PROXY_HOST)));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(proxy, IDC_PROXY_USER))) << "no authentication yet";
            program_fixture::saveScreenSnapshot("msn_prefs_proxy");
            // The page stays filled in after a refusal, so each round replaces both fields. 70000
            // is above 65535, and "10 80" has digits but is no single number. The last pair is
            // accepted and is what the file must hold at the end.
            for (const ProxyInput& input : proxies) {
                size_t boxes = testapi::shownMessageBoxes().size();
                testapi::replaceText(proxy, IDC_PROXY_HOST, input.host);
                testapi::replaceText(proxy, IDC_PROXY_PORT, input.port);
                // The button belongs to the preferences window, not to the page, and the page's
                // checks run when it is pressed.
                testapi::clickButton(preferences, kPrefsApply);
                EXPECT_EQ(boxesSince(boxes), input.box.empty() ? std::vector<std::string>{}
                                                               : std::vector<std::string>{input.box})
                    << input.host << ":" << input.port;
            }

            // Connect: without saved passwords there is no signing on by itself.
            HWND connect = showPrefsPage(preferences, "Connect", IDC_CONNECT_RESET);
            ASSERT_NE(connect, nullptr);
            EXPECT_EQ(itemText(connect, IDC_CONNECT_ACCOUNT), "alice@example.com");
            // Replaces the loopback address and the fake server's port from the constructor's
            // settings. The session is already signed on, so it does not need them again.
            testapi::clickButton(connect, IDC_CONNECT_RESET);
            EXPECT_EQ(itemText(connect, IDC_CONNECT_HOST), "messenger.hotmail.com");
            EXPECT_EQ(itemText(connect, IDC_CONNECT_PORT), "1863");
            // Saved passwords are on by default, so one click turns them off. Signing on by itself
            // was on in the settings file, and the file must show it off at the end.
            testapi::clickButton(connect, IDC_CONNECT_SAVE_PASSWORDS);
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(connect, IDC_CONNECT_AUTO)));
            program_fixture::saveScreenSnapshot("msn_prefs_connect");

            HWND misc = showPrefsPage(preferences, "Misc", IDC_MISC_BUDDY_STATUS);
            ASSERT_NE(misc, nullptr);
            EXPECT_EQ(itemText(misc, IDC_MISC_IDLE_MINUTES), "15");
            // A value other than the default 15, so that finding 20 in the file proves it was
            // stored.
            testapi::replaceText(misc, IDC_MISC_IDLE_MINUTES, "20");
            testapi::clickButton(misc, IDC_MISC_DETACHED);
            program_fixture::saveScreenSnapshot("msn_prefs_misc");
            // Going back to Proxy hides Misc, so the OK below has to store a page that is not in
            // front.
            EXPECT_NE(showPrefsPage(preferences, "Proxy", IDC_PROXY_USE), nullptr) << "shown again, alone";
            EXPECT_EQ(pageWith(preferences, IDC_MISC_BUDDY_STATUS), nullptr);
            // Connect and Misc were filled in after the last Apply, so OK is what stores them.
            testapi::clickButton(preferences, IDOK);
        });
    }), 0);
    // Proxy values come from Apply, the rest from OK. They are read after the program has ended.
    const std::pair<const char*, const char*> saved[] = {
        {"use socks", "1"},    {"socks5", "1"},       {"socks server", "127.0.0.1"}, {"socks port", "1081"},
        {"save passwords", "0"}, {"msn autoconnect", "0"}, {"server", "messenger.hotmail.com"},
        {"idle time", "20"},   {"detached ims", "1"},
    };
    for (const auto& [key, value] : saved) EXPECT_EQ(savedValue(msn, "msn", key), value) << key;
}

namespace {

struct WizardInput {
    const char* user;
    const char* password;
    bool always;
    std::string box;
};

}  // namespace

// At the first start the connection wizard takes the account; with "Always
// connect" the next start signs it on by itself.
TEST(MsnPages, TheWizardsPageRefusesWrongInputAndItsAccountSignsOnAtTheNextStart) {
    // No account is saved, so the one that signs on must come from the wizard.
    MsnProgram msn({{}, kPassword, false, false, false});
    ASSERT_TRUE(msn.server().ready());
    WritePrivateProfileString("General", "First Time", "no", msn.program().tessivarIni().c_str());
    const WizardInput inputs[] = {
        {"", "", true, "Error: Please supply a screen name and password to auto-connect to!"},
        {"alice@example.com", "", false, "Error: Please supply a password for your MSN account!"},
        {"alice@example.com", "secret", true, ""},
    };
    std::atomic<bool> answered{false};
    // Three dialogs open during the start, and the answers are used in the order queued: the
    // questionnaire, the splash, then the wizard. They are queued before run(), because the test's
    // own function may start too late for them.
    testapi::answerNextDialog([](HWND questionnaire) { testapi::clickButton(questionnaire, IDCANCEL); });
    testapi::answerNextDialog([](HWND) {});  // the splash runs as it does
    testapi::answerNextDialog([&](HWND wizard) {
        // The account page comes into view with Next, so it is looked up after the click.
        testapi::clickButton(wizard, kWizardNext);
        HWND page = pageWith(wizard, IDC_WIZARD_NAME);
        ASSERT_NE(page, nullptr);
        program_fixture::saveScreenSnapshot("msn_wizard_page");
        // The first input has no name, the second no password, and both are refused. The good one
        // comes last because it closes the wizard.
        for (const WizardInput& input : inputs) {
            size_t boxes = testapi::shownMessageBoxes().size();
            testapi::replaceText(page, IDC_WIZARD_NAME, input.user);
            testapi::replaceText(page, IDC_WIZARD_PASSWORD, input.password);
            // A click flips the box, so it is made just when the box differs from what the input
            // wants.
            if ((IsDlgButtonChecked(page, IDC_WIZARD_ALWAYS) == BST_CHECKED) != input.always)
                testapi::clickButton(page, IDC_WIZARD_ALWAYS);
            testapi::clickButton(wizard, IDOK);
            EXPECT_EQ(boxesSince(boxes), input.box.empty() ? std::vector<std::string>{}
                                                           : std::vector<std::string>{input.box})
                << input.user;
            EXPECT_EQ(IsWindowVisible(wizard) != FALSE, !input.box.empty()) << "a refusal keeps the wizard";
        }
        // Not reached when the page is missing, so the ASSERT on it after the wait stops the test.
        answered = true;
    });
    EXPECT_EQ(msn.run([&](HWND) {
        // The program's clock is pushed on by 50 at each pass while this thread sleeps 2 ms, so
        // the timed parts of the start go by quickly. The sleeps add up to about four seconds at
        // the most.
        for (int i = 0; i < 2000 && !answered; ++i) {
            testapi::advanceClock(50);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_TRUE(answered);
        ASSERT_TRUE(msn.signedOn());
    }), 0);
    // An answer left over from the first run would otherwise be given to a dialog in the second.
    testapi::clearDialogAnswers();
    EXPECT_EQ(savedValue(msn, "msn", "msn autoconnect"), "1");
    EXPECT_EQ(savedValue(msn, "msn", "msn autoconnect uname"), "alice@example.com");

    EXPECT_EQ(msn.run([&](HWND) {
        // The server and its log live on between the two runs. The wizard's account has already
        // logged in once, so this waits for the second such line.
        EXPECT_TRUE(msn.server().waitForLine("LOGIN alice@example.com ok", 10, 2)) << "signed on by itself";
    }), 0);
}

// "Disconnect" keeps the session, down, in its console, so its account
// cannot connect a second time; closing the console ends the session, and
// the account connects again.
TEST(MsnPages, AClosedConsolesAccountConnectsAgainWhileADisconnectedOneIsRefused) {
    MsnProgram msn;
    ASSERT_TRUE(msn.server().ready());
    EXPECT_EQ(msn.run([&](HWND) {
        ASSERT_TRUE(msn.signedOn());
        ASSERT_TRUE(msn.chooseFromMenu(-1, ID_DISCONNECT));
        // Waits until the server has seen the connection end, so the refusal below comes from the
        // session kept in its console and not from a connection still open.
        ASSERT_TRUE(msn.server().waitForLine("CLOSED NS"));
        ASSERT_TRUE(whileOpen(msn, kConnectionManagerCommand, [&](HWND manager) {
            EXPECT_EQ(connectWith(manager, {"alice@example.com", "secret", "Alice"}),
                      std::vector<std::string>{kAlreadyConnected});
            // The refusal left the manager open, and whileOpen needs it closed.
            testapi::clickButton(manager, IDCANCEL);
        }));

        HWND console = msn.talkWindow(-1);
        ASSERT_NE(console, nullptr);
        msn.onGui([&] { SendMessage(console, WM_CLOSE, 0, 0); });
        // Released in the loop's next cycle.
        bool connected = false;
        // An attempt made before the session is released is refused like the one above, so the
        // manager is cancelled and opened again after 20 ms, up to 50 times.
        for (int attempt = 0; attempt < 50 && !connected; ++attempt) {
            ASSERT_TRUE(whileOpen(msn, kConnectionManagerCommand, [&](HWND manager) {
                // A plain bool is enough although another thread writes it: whileOpen gives true
                // only after reading the atomic set behind this write.
                connected = connectWith(manager, {"alice@example.com", "secret", "Alice"}).empty();
                if (!connected) testapi::clickButton(manager, IDCANCEL);
            }));
            if (!connected) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_TRUE(connected);
        // The first such line is from the sign-on at the start, so the second shows that the
        // account really connected again.
        EXPECT_TRUE(msn.server().waitForLine("LOGIN alice@example.com ok", 10, 2));
    }), 0);
}
