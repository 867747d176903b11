// switchlink.dll's menus, commands and dialogs as a person meets them in the
// host program: the console's and the conversation's menus opened with a
// right click and a command chosen from them, the buddy list's row
// commands as the list sends them, and what the server, the console and
// the screen then show; each dialog's wrong input answered by its box.
#include <gtest/gtest.h>

#include <functional>

#include "msn_program.h"
#include "component/resource_ids.h"
#include "testapi/dialogs.h"
#include "testapi/shell.h"

using namespace msn::testing;

namespace {

// These values only mark the source of a command in kCases. The test turns kConsole into window -1
// and looks up the number of Bob's conversation for kWindow, since that number is not known before
// the window opens.
constexpr int32_t kConsole = -2;  // the command comes from the console's menu
constexpr int32_t kWindow = -3;   // from the menu of the conversation with Bob
constexpr int32_t kRow = -1;      // from a buddy-list row

// Empty fields do not all mean the same: an empty server or dialog leaves that point unchecked,
// while an empty box demands that no message box appears.
struct Case {
    const char* what;
    int32_t from;
    int32_t command;
    std::string key;      // a row's buddy key
    std::string server;   // a line the server receives (part of it), or none
    std::string dialog;   // the title of the dialog that opens, or none
    std::string box{};    // "caption: text" of the message box shown, or none
    // Polled until it returns true, so it may run several times for one case and has to bear
    // repetition.
    std::function<bool(MsnProgram&)> shows{};  // what else the user sees
};

// The middle part is the login that server lines and dialog titles carry; the last part is the
// name under which a conversation is looked up.
const char* kBob = "1:bob@example.com:Bob";
const char* kCarol = "1:carol@example.com:Carol";

// A negative number from conversation means that no such window is open.
bool bobsWindowOpen(MsnProgram& msn) { return msn.conversation("Bob") >= 0; }

// Menus the stand-in attached for the session: its console's, and one for
// each conversation opened or blocked.
size_t menusAttached(MsnProgram& msn) {
    // The count covers the whole session so far. After Bob's first window it is 2, the console's
    // menu and his; a second window for him would raise it.
    size_t count = 0;
    for (const std::string& note : msn.talkNotes())
        if (note.rfind("menu 3 0 ", 0) == 0) ++count;
    return count;
}

// The alert editor for the buddy shows a saved alert.
bool editorShowsSavedAlert(MsnProgram& msn, const std::string& key, const std::string& login) {
    // Opens the editor with the row command, reads its save box and closes it again, so a repeated
    // call starts from a fresh editor.
    msn.rowCommand(ID_BUDDY_ALERT, key);
    // An editor that is not there counts as showing a saved alert. The caller negates the result,
    // so a missing window cannot pass for a removed alert and the polling tries again.
    bool saved = true;
    // A window can be destroyed only by the thread that created it, so the dialog is handled on
    // the GUI thread.
    msn.onGui([&] {
        HWND editor = shownDialog("Edit Buddy Alert: " + login);
        saved = !editor || IsDlgButtonChecked(editor, IDC_ALERT_SAVE) == BST_CHECKED;
        if (editor) DestroyWindow(editor);
    });
    return saved;
}

// All cases run in one session from top to bottom, and later ones build on earlier ones. The first
// opens the window that block, unblock and invite use, and the last needs the disconnect before
// it. Server counts add up over the session: block leaves one REM and unblock brings it to two. A
// case put in between must not disturb these counts.
const Case kCases[] = {
    {"IM to a buddy on line", kRow, ID_SEND_IM, kBob, "", "", "", bobsWindowOpen},
    {"IM again: the window is open already", kRow, ID_SEND_IM, kBob, "", "", "",
     [](MsnProgram& msn) { return menusAttached(msn) == 2; }},
    {"IM to a buddy off line", kRow, ID_SEND_IM, kCarol, "", "", "Buddy Offline: Buddy Offline: User is not online."},
    {"IM to a stranger", kRow, ID_SEND_IM, "1:nobody@example.com:Nobody", "", "", ""},
    {"away", kConsole, ID_STATUS_AWAY, "", "RECV NS CHG * AWY", "", ""},
    {"online", kConsole, ID_STATUS_ONLINE, "", "RECV NS CHG * NLN", "", ""},
    {"busy", kConsole, ID_STATUS_BUSY, "", "RECV NS CHG * BSY", "", ""},
    {"be right back", kConsole, ID_STATUS_BE_RIGHT_BACK, "", "RECV NS CHG * BRB", "", ""},
    {"on the phone", kConsole, ID_STATUS_ON_THE_PHONE, "", "RECV NS CHG * PHN", "", ""},
    {"out to lunch", kConsole, ID_STATUS_OUT_TO_LUNCH, "", "RECV NS CHG * LUN", "", ""},
    {"appear offline", kConsole, ID_STATUS_APPEAR_OFFLINE, "", "RECV NS CHG * HDN", "", ""},
    {"display name", kConsole, ID_SET_DISPLAY_NAME, "", "", "Change Display Name: alice@example.com", ""},
    {"block", kWindow, ID_BLOCK, "", "RECV NS ADD * BL bob@example.com Bob", "", "",
     [](MsnProgram& msn) { return msn.server().count("RECV NS REM") == 1; }},
    {"unblock", kWindow, ID_UNBLOCK, "", "RECV NS ADD * AL bob@example.com Bob", "", "",
     [](MsnProgram& msn) { return msn.server().count("RECV NS REM") == 2; }},
    {"invite", kWindow, ID_INVITE, "", "", "alice@example.com: Invite to Conversation", ""},
    {"alert editor", kRow, ID_BUDDY_ALERT, kBob, "", "Edit Buddy Alert: bob@example.com", ""},
    {"alert removed", kRow, ID_REMOVE_BUDDY_ALERT, kCarol, "", "", "",
     [](MsnProgram& msn) { return !editorShowsSavedAlert(msn, kCarol, "carol@example.com"); }},
    {"profile", kRow, ID_VIEW_PROFILE, kBob, "", "", "",
     [](MsnProgram&) { return lastOpened() == "http://members.msn.com/bob@example.com?lc=1033&mid=2260"; }},
    {"a console command on a row", kRow, ID_DISCONNECT, kBob, "", "", "",
     [](MsnProgram& msn) { return !msn.consoleHas("Disconnected."); }},
    {"reconnect while connected", kConsole, ID_RECONNECT, "", "", "", "",
     [](MsnProgram& msn) { return msn.server().count("CONNECT DS") == 1; }},
    {"disconnect", kConsole, ID_DISCONNECT, "", "CLOSED NS", "", "",
     [](MsnProgram& msn) { return msn.consoleHas("Disconnected."); }},
    {"IM with no session on line", kRow, ID_SEND_IM, kBob, "", "",
     "User offline: User offline: You're not connected to MSN!"},
};

TEST(MsnComponent, EveryMenuCommandDoesWhatItSays) {
    MsnProgram msn;
    ASSERT_TRUE(msn.server().ready());
    // Bob is on line and Carol is on the forward list but off line; the stranger of the table is
    // on no list at all.
    ASSERT_TRUE(msn.seed({"list FL bob@example.com Bob", "list AL bob@example.com Bob", "list FL carol@example.com Carol",
                          "online bob@example.com NLN"}));
    // Gives the removal case an alert to remove.
    msn.addAlert("carol@example.com", medium::ALERT_SIGNS_ON);
    // An ASSERT that fails inside the callback leaves only the callback; the test function itself
    // goes on after run returns.
    EXPECT_EQ(msn.run([&](HWND) {
        msn.announce(kBob, "Bob");
        msn.announce(kCarol, "Carol");
        ASSERT_TRUE(msn.signedOn());
        for (const Case& c : kCases) {
            SCOPED_TRACE(c.what);
            // Both marks are taken before the command is given, so that boxes and server lines
            // left by earlier cases are not counted for this one.
            size_t boxes = testapi::shownMessageBoxes().size();
            size_t lines = msn.server().lines().size();
            if (c.from == kRow)
                msn.rowCommand(c.command, c.key);
            else
                ASSERT_TRUE(msn.chooseFromMenu(c.from == kConsole ? -1 : msn.conversation("Bob"), c.command));
            if (!c.server.empty()) { EXPECT_TRUE(msn.serverReceives(c.server, lines)) << c.server; }
            if (!c.dialog.empty()) {
                EXPECT_TRUE(msn.eventually([&] { return shownDialog(c.dialog) != nullptr; }));
                // The dialog is closed here so that it does not stay open into the following
                // cases.
                msn.onGui([&] { DestroyWindow(shownDialog(c.dialog)); });
            }
            if (c.shows) { EXPECT_TRUE(msn.eventually([&] { return c.shows(msn); })); }
            // Read after the waits above. The lists are compared whole, so a second box fails the
            // case just as a missing one does.
            std::vector<std::string> shown = boxesSince(boxes);
            EXPECT_EQ(shown, c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
        }
    }), 0);
}

TEST(MsnComponent, AwayAndBackReachEverySessionAndTheInfoButtonOpensTheProfile) {
    MsnProgram msn;
    ASSERT_TRUE(msn.server().ready());
    ASSERT_TRUE(msn.seed({"list FL bob@example.com Bob"}));
    EXPECT_EQ(msn.run([&](HWND) {
        msn.announce(kBob, "Bob");
        ASSERT_TRUE(msn.signedOn());
        // The number travels in the pointer value itself and nothing is pointed to: 1 means away
        // and null means back.
        msn.route(CONNECT_AWAY, reinterpret_cast<void*>(intptr_t{1}));
        ASSERT_TRUE(msn.serverReceives("RECV NS CHG * AWY", 0));
        ASSERT_TRUE(msn.eventually([&] { return msn.consoleHas("You have been marked as being away."); }));
        msn.route(CONNECT_AWAY, reinterpret_cast<void*>(intptr_t{2}));  // neither away nor back
        msn.route(CONNECT_AWAY, nullptr);
        // Asks for the second NLN counted from the first line, because the sign-on has already
        // sent one. Waiting for one alone would succeed before the return from away arrived.
        ASSERT_TRUE(msn.serverReceives("RECV NS CHG * NLN", 0, 2));
        // A status change caused by the value 2 would make this four.
        EXPECT_EQ(msn.server().count("RECV NS CHG"), 3u) << "the sign-on's, away and back";

        struct Button {
            const char* action;
            const char* button;
            const char* key;
            bool opens;
        };
        // Only the first record may open a page, which also shows that the case of the button name
        // does not matter. The others each break one condition: the action, a known buddy, and a
        // key that can be taken apart.
        const Button buttons[] = {
            {"button_down", "INFO", kBob, true},
            {"button_up", "info", kBob, false},
            {"button_down", "info", "1:nobody@example.com:Nobody", false},
            {"button_down", "info", "no colons", false},
        };
        for (const Button& b : buttons) {
            size_t opened = testapi::shellExecutions().size();
            ListButtonRecord record{-1, MEDIUM_MSN, b.action, b.button, b.key};
            msn.route(CONNECT_LIST_BUTTON, &record);
            // Compared as soon as route returns, without polling, so the page must have been
            // opened by then.
            EXPECT_EQ(testapi::shellExecutions().size(), opened + (b.opens ? 1 : 0)) << b.action << " " << b.key;
        }
    }), 0);
}

// Each dialog as it opens (a snapshot), refusing what it must refuse with
// its box and staying, then doing what it is for.
TEST(MsnComponent, DialogsRefuseWrongInputAndThenAct) {
    MsnProgram msn;
    ASSERT_TRUE(msn.server().ready());
    // Dora is on the reverse list but on neither the allow nor the block list, so the sign-on has
    // to ask about her. Bob is on line so that a conversation with him can be opened.
    ASSERT_TRUE(msn.seed({"gtc A", "list FL bob@example.com Bob", "list RL dora@example.com Dora", "online bob@example.com NLN"}));
    EXPECT_EQ(msn.run([&](HWND) {
        msn.announce(kBob, "Bob");
        ASSERT_TRUE(msn.signedOn());

        // A new reverse-list user with "ask" on: the user decides.
        HWND allow = nullptr;
        // The handle is assigned inside the polled condition, so it holds the dialog found by the
        // successful try.
        ASSERT_TRUE(msn.eventually([&] { return (allow = shownDialog("alice@example.com: Allow user to see you?")); }));
        msn.snapshot("msn_allow_user");
        msn.onGui([&] {
            EXPECT_EQ(itemText(allow, IDC_ALLOW_LOGIN), "dora@example.com");
            testapi::clickButton(allow, IDC_ALLOW_NO);
        });
        // Answering no puts her on the block list. The name sent is her login, percent-encoded:
        // "@" becomes %40 and "." becomes %2E.
        EXPECT_TRUE(msn.serverReceives("RECV NS ADD * BL dora@example.com dora%40example%2Ecom", 0));
        EXPECT_EQ(msn.server().count("AL dora@example.com"), 0u);

        msn.rowCommand(ID_SEND_IM, kBob);
        ASSERT_TRUE(msn.eventually([&] { return msn.conversation("Bob") >= 0; }));
        // The invite row opens its dialog from this window's menu, so the conversation must exist
        // before the table is worked through.
        const int32_t window = msn.conversation("Bob");

        // The loop uses a row in this order: open, fill wrongly and press OK, compare the box,
        // fill rightly and press OK in the same dialog, then look for the server line if one is
        // given.
        struct Refusal {
            const char* what;
            std::function<void()> open;
            std::string title;
            std::function<void(HWND)> fillWrongly;
            std::string box;
            std::function<void(HWND)> fillRightly;
            std::string server;  // what the right input sends
        };
        // The new display name shows the encoding: in "Alice <A>" the space becomes %20, "<"
        // becomes %3C and ">" becomes %3E. The invite field is left as it opens, which is already
        // wrong input. The alert row sets the away-end alert that the end of the test waits for.
        const Refusal refusals[] = {
            {"display_name", [&] { msn.chooseFromMenu(-1, ID_SET_DISPLAY_NAME); },
             "Change Display Name: alice@example.com",
             [](HWND d) { testapi::replaceText(d, IDC_DISPLAY_NAME_TEXT, ""); },
             "Error: Please enter a new display name.",
             [](HWND d) { testapi::replaceText(d, IDC_DISPLAY_NAME_TEXT, "Alice <A>"); },
             "RECV NS REA * alice@example.com Alice%20%3CA%3E"},
            {"invite", [&] { msn.chooseFromMenu(window, ID_INVITE); }, "alice@example.com: Invite to Conversation",
             [](HWND) {}, "Error: You must enter a username to invite!",
             [](HWND d) { testapi::replaceText(d, IDC_INVITE_NAME, "erin@example.com"); }, ""},
            {"alert", [&] { msn.rowCommand(ID_BUDDY_ALERT, kBob); }, "Edit Buddy Alert: bob@example.com",
             [](HWND d) { testapi::clickButton(d, IDC_ALERT_SAVE); }, "Error: Nothing to save!",
             [](HWND d) { testapi::clickButton(d, IDC_ALERT_ON_AWAY_END); }, ""},
        };
        for (const Refusal& r : refusals) {
            SCOPED_TRACE(r.what);
            r.open();
            HWND dialog = nullptr;
            ASSERT_TRUE(msn.eventually([&] { return (dialog = shownDialog(r.title)); }));
            msn.snapshot(std::string("msn_dialog_") + r.what);
            size_t boxes = testapi::shownMessageBoxes().size();
            // Taken before the wrong input, so the line found later belongs to this dialog and not
            // to the sign-on, which sends a REA as well.
            size_t lines = msn.server().lines().size();
            msn.onGui([&] {
                r.fillWrongly(dialog);
                testapi::clickButton(dialog, IDOK);
            });
            EXPECT_EQ(boxesSince(boxes), std::vector<std::string>{r.box});
            EXPECT_TRUE(msn.eventually([&] { return IsWindowVisible(dialog) != FALSE; })) << "stays open";
            msn.onGui([&] {
                r.fillRightly(dialog);
                testapi::clickButton(dialog, IDOK);
            });
            // The window must be gone and not just hidden, hence IsWindow here where the refusal
            // above asked for visibility.
            EXPECT_TRUE(msn.eventually([&] { return !IsWindow(dialog); })) << "closes";
            // Still counted from the mark before the wrong input: one box in total means that the
            // right input raised none.
            EXPECT_EQ(boxesSince(boxes).size(), 1u);
            if (!r.server.empty()) { EXPECT_TRUE(msn.serverReceives(r.server, lines)) << r.server; }
        }
        // The alert now set: the buddy's coming back from away is told.
        ASSERT_TRUE(msn.server().commandAndWait("online bob@example.com AWY"));
        // Bob was on line from the start, so he has to go away first; the alert is for the end of
        // being away.
        ASSERT_TRUE(msn.server().commandAndWait("online bob@example.com NLN"));
        HWND notice = nullptr;
        ASSERT_TRUE(msn.eventually([&] { return (notice = shownDialog("Buddy Alert - MSN")); }));
        msn.onGui([&] {
            // The notice names the buddy by login, not by the display name "Bob".
            EXPECT_EQ(itemText(notice, IDC_ALERT_NOTICE_TEXT), "bob@example.com has returned from away status.");
        });
        msn.snapshot("msn_dialog_alert_notice");
        msn.onGui([&] { testapi::clickButton(notice, IDOK); });
        EXPECT_TRUE(msn.eventually([&] { return !IsWindow(notice); }));
    }), 0);
}

}  // namespace

namespace {

using Items = std::vector<std::string>;

// "id text" per item, "-" for a separator, a submenu's items indented.
void describe(const std::vector<testapi::PopupMenuItem>& items, const std::string& indent, Items& out) {
    // Walks the tree depth first, so the items of a submenu follow their heading directly, two
    // spaces further in.
    for (const testapi::PopupMenuItem& item : items) {
        // The type is a set of flags, so the separator bit is tested by itself.
        if (item.type & MF_SEPARATOR) {
            out.push_back(indent + "-");
            continue;
        }
        // A submenu's heading gets its text without a number: "Set &Status" stands above "  4002
        // Online".
        out.push_back(indent + (item.subItems.empty() ? std::to_string(item.id) + " " : "") + item.text);
        describe(item.subItems, indent + "  ", out);
    }
}

Items describe(const std::vector<testapi::PopupMenuItem>& items) {
    Items out;
    describe(items, "", out);
    return out;
}

// The same for a menu resource's popup, read with the menu calls.
Items describe(HMENU menu, const std::string& indent = "") {
    // Gives the same line format as the overload for recorded items, so either kind of menu can be
    // compared with the same sort of list.
    Items out;
    // GetMenuItemCount returns -1 on failure; the loop then does not run and the result is empty,
    // which fails a comparison with a filled list.
    for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
        // Zeroed so that an item without text leaves an empty string, which is how a separator is
        // recognised below.
        char text[256] = {};
        GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        HMENU sub = GetSubMenu(menu, i);
        // For an item that opens a submenu this call gives -1 and no command, so the value is used
        // only where there is no submenu.
        UINT id = GetMenuItemID(menu, i);
        if (!sub && text[0] == '\0') {
            out.push_back(indent + "-");
            continue;
        }
        out.push_back(indent + (sub ? std::string() : std::to_string(id) + " ") + text);
        // The lines come back with their indent already in place and are appended as they are.
        if (sub)
            for (const std::string& line : describe(sub, indent + "  ")) out.push_back(line);
    }
    return out;
}

// Order counts in the comparison, so Away with 4009 has to stand between 4002 and 4003. The
// numbers are written out, so a command whose value changes fails here, and "&" is part of the
// text.
const Items kConsoleMenu = {
    "4000 &Disconnect", "4001 &Reconnect", "Set &Status", "  4002 Online", "  4009 Away", "  4003 Busy",
    "  4004 Be Right Back", "  4005 On The Phone", "  4006 Out To Lunch", "  4007 Appear Offline",
    "4008 Set Display &Name",
};
const Items kConversationMenu = {"4010 &Block", "4012 &Invite User to Conversation..."};
// Differs from the unblocked menu in its first item alone, both in number and in text.
const Items kBlockedConversationMenu = {"4011 &Unblock", "4012 &Invite User to Conversation..."};
const Items kRowMenu = {"4028 Send Instant Message...", "-", "4025 Alert me when buddy is available...",
                        "4033 View Profile..."};
// The alert command keeps number 4025 but changes its text, and 4031 for removal appears after it.
const Items kRowWithAlertMenu = {"4028 Send Instant Message...", "-", "4025 Modify Buddy Alert...",
                                 "4031 Remove Buddy Alert", "4033 View Profile..."};

}  // namespace

// The menus a right click opens on the console and on a conversation (the
// latter following the block list), and the buddy-list rows' menus as the
// component's resources hold them.
TEST(MsnComponent, MenusCarryTheirCommandsAndTexts) {
    MsnProgram msn;
    ASSERT_TRUE(msn.server().ready());
    ASSERT_TRUE(msn.seed({"list FL bob@example.com Bob", "list AL bob@example.com Bob", "online bob@example.com NLN"}));
    EXPECT_EQ(msn.run([&](HWND) {
        msn.announce(kBob, "Bob");
        ASSERT_TRUE(msn.signedOn());
        EXPECT_EQ(describe(msn.menuOf(-1)), kConsoleMenu);
        msn.rowCommand(ID_SEND_IM, kBob);
        ASSERT_TRUE(msn.eventually([&] { return msn.conversation("Bob") >= 0; }));
        const int32_t window = msn.conversation("Bob");
        EXPECT_EQ(describe(msn.menuOf(window)), kConversationMenu);
        ASSERT_TRUE(msn.chooseFromMenu(window, ID_BLOCK));
        // Waiting for the server's line makes sure the block has been sent before the menu is read
        // again.
        ASSERT_TRUE(msn.serverReceives("RECV NS ADD * BL bob@example.com", 0));
        EXPECT_EQ(describe(msn.menuOf(window)), kBlockedConversationMenu);

        msn.onGui([&] {
            // Finds the copy the host has already loaded, by its full path. GetModuleHandle does
            // not raise the reference count, so nothing is freed afterwards.
            HMODULE module = GetModuleHandle((msn.program().dir + "switchlink.dll").c_str());
            ASSERT_NE(module, nullptr);
            const std::pair<int, Items> rows[] = {{IDM_BUDDY_ROW, kRowMenu}, {IDM_BUDDY_ROW_ALERT, kRowWithAlertMenu}};
            for (const auto& [id, expected] : rows) {
                HMENU menu = LoadMenu(module, MAKEINTRESOURCE(id));
                ASSERT_NE(menu, nullptr) << id;
                // LoadMenu returns the bar that holds the popup, so the items to compare are in
                // its first submenu.
                EXPECT_EQ(describe(GetSubMenu(menu, 0)), expected) << id;
                // The menu belongs to no window and would not be released with one; destroying it
                // takes the popup along.
                DestroyMenu(menu);
            }
        });
    }), 0);
}

// Blocking the only other person in a conversation ends its switchboard;
// in a group conversation the block waits for the next one.
TEST(MsnComponent, BlockingInAConversationEndsItOnlyWhenTheBuddyIsAlone) {
    // Runs the same course twice, first with Bob alone and then with Erin joined, and changes only
    // what the block is expected to cause.
    MsnProgram msn;
    ASSERT_TRUE(msn.server().ready());
    ASSERT_TRUE(msn.seed({"list FL bob@example.com Bob", "list AL bob@example.com Bob", "list FL erin@example.com Erin",
                          "list AL erin@example.com Erin", "online bob@example.com NLN", "online erin@example.com NLN"}));
    EXPECT_EQ(msn.run([&](HWND) {
        msn.announce(kBob, "Bob");
        ASSERT_TRUE(msn.signedOn());
        // The flag inWindow says where expected is looked for: in the text of the conversation or
        // among the server's lines.
        struct Step {
            const char* what;
            bool withErin;
            std::string expected;  // a server line, or a line of the conversation
            bool inWindow;
        };
        const Step steps[] = {
            {"alone", false, "CLOSED SB", false},
            {"in a group", true, "Your block of Bob will not take affect for this conversation.", true},
        };
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            msn.rowCommand(ID_SEND_IM, kBob);
            int32_t window = -1;
            ASSERT_TRUE(msn.eventually([&] { return (window = msn.conversation("Bob")) >= 0; }));
            size_t lines = msn.server().lines().size();
            msn.type(window, "hello");
            // Typing the first message is what makes the medium call Bob, so the server can let
            // him join only after this line.
            ASSERT_TRUE(msn.serverReceives("CAL bob@example.com", lines));
            ASSERT_TRUE(msn.server().commandAndWait("join bob@example.com Bob"));
            if (step.withErin) { ASSERT_TRUE(msn.server().commandAndWait("join erin@example.com Erin")); }
            // Erin joins after Bob, so in the group step it is enough to wait for her line.
            const char* joined = step.withErin ? "(Erin) has joined" : "(Bob) has joined";
            ASSERT_TRUE(msn.eventually([&] { return msn.conversationHas(window, joined); }));
            // Marked anew so that neither the call nor an earlier step's closed switchboard is
            // taken for the effect of this block.
            lines = msn.server().lines().size();
            ASSERT_TRUE(msn.chooseFromMenu(window, ID_BLOCK));
            EXPECT_TRUE(msn.serverReceives("RECV NS ADD * BL bob@example.com Bob", lines));
            if (step.inWindow)
                EXPECT_TRUE(msn.eventually([&] { return msn.conversationHas(window, step.expected); }));
            else
                EXPECT_TRUE(msn.serverReceives(step.expected, lines));
            // Unblocked again, and the window closed for the next step.
            ASSERT_TRUE(msn.chooseFromMenu(window, ID_UNBLOCK));
            // Without the unblock, the window's menu in the next step would offer Unblock and not
            // the Block command that the step chooses.
            EXPECT_TRUE(msn.serverReceives("RECV NS ADD * AL bob@example.com Bob", lines));
            msn.closeConversation(window);
            // Waits until the window is gone, because the next step looks it up by the same name
            // and would otherwise find this one.
            ASSERT_TRUE(msn.eventually([&] { return msn.conversation("Bob") < 0; }));
        }
        // Two in all: the first ended with the block in the step alone, the second when the
        // group's window was closed.
        EXPECT_TRUE(msn.server().waitForLine("CLOSED SB", 10, 2)) << "the group's switchboard ends with its window";
    }), 0);
}
