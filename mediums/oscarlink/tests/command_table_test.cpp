// Every command of the component's menus as a table: where it comes from
// (a session's console or conversation, or a buddy-list row), and what the
// user and the server then see: the SNACs the session sends, the records
// routed to the conversation component and the buddy list, the dialog that
// opens and the message box shown.
#include <gtest/gtest.h>

#include <algorithm>

#include "command_fixture.h"
#include "commands.h"
#include "resource_ids.h"
#include "testapi/user.h"

namespace oscar::testing {
namespace {

// Runs the rows of kCases as separate tests over the two sessions of CommandFixture. A row holds
// the fields of a command record and what must follow from it. The test prepares the buddies,
// queues a message box answer, issues the command and compares; described() first turns the routed
// records into the text lines the rows spell out. Routed records, SNACs and boxes are compared as
// whole lists, so a surplus one fails a row just as a missing one does, whereas a dialog merely
// has to be present.
constexpr int32_t kAim = 0;  // the sessions' CIDs, in the order the fixture signs them on
constexpr int32_t kIcq = 1;
constexpr int32_t kRow = -1;
using Snacs = std::vector<std::pair<int, int>>;
using Lines = std::vector<std::string>;

// An empty `window` means that no dialog is looked for, while empty lists and an empty `box`
// demand that nothing came. `what` is more than a label: it becomes the test's name, and the word
// "back" in it makes both sessions start out away.
struct Case {
    const char* what;
    int32_t cid;
    int32_t medium;
    int32_t command;
    std::string key;  // the row's buddy key, or the conversation window's name
    Lines routed;     // as described below
    Snacs aimSnacs;
    Snacs icqSnacs;
    std::string window;  // the title of the dialog shown
    std::string box;     // "caption: text" of the message box shown
};

// Must stay above kCases, which copies it during static initialization; within one file that runs
// in the order of definition.
const Snacs kNone;
// Family and subtype, in the order snacsAt() returns them.
constexpr std::pair<int, int> kSetInfo{2, 4}, kSetStatus{1, 0x1E}, kIcqMeta{0x15, 2}, kDenyAdd{9, 7},
    kUserInfo{2, 5};

class CommandTable : public CommandFixture, public ::testing::WithParamInterface<Case> {
protected:
    // Routed records carry a menu handle as a plain integer, so the comparison is made on
    // integers. A handle outside these six, such as a console menu's, gives "?" and makes the row
    // fail visibly.
    std::string menuName(int64_t handle) {
        const OscarMenus& menus = m_core->menus();
        // Built from the core's menus at call time, since handles are known only once SetUp has
        // loaded the menus.
        const std::pair<HMENU, const char*> names[] = {
            {menus.conversation, "145"}, {menus.blockedConversation, "146"}, {menus.aimRow, "152"},
            {menus.aimRowAlert, "153"},  {menus.icqRow, "154"},             {menus.icqRowAlert, "155"}};
        for (const auto& [menu, name] : names)
            if (reinterpret_cast<intptr_t>(menu) == handle) return name;
        return "?";
    }
    // The routed records a case expects, one line each.
    Lines described() {
        Lines lines;
        for (const Routed& r : m_sink.all()) {
            // Target and event number come first and the branches add the details. A text line
            // whose first text is "(null)" belongs to the console: with "Disconnected." as its
            // second text it becomes "talk 24 console: Disconnected."
            std::string line = r.target + " " + std::to_string(r.event);
            if (r.target == "talk" && r.event == TALK_TEXT_LINE)
                line += (r.texts[0] == "(null)" ? " console: " : " " + r.texts[0] + ": ") + r.texts[1];
            else if (r.target == "talk" && r.event == TALK_STATUS_INDICATOR)
                line += " kind " + std::to_string(r.values[2]) + ": " + r.texts[1];
            else if (r.target == "talk" && r.event == TALK_OPEN_CONVERSATION)
                line += " " + r.texts[0] + " detached=" + std::to_string(r.values[2]) +
                        " byUser=" + std::to_string(r.values[3]);
            else if (r.target == "talk" && r.event == TALK_ITEM_MENU)
                line += " " + r.texts[0] + " menu " + menuName(r.values[3]);
            else if (r.target == "buddy" && r.event == BUDDY_ITEM_MENU)
                line += " " + r.texts[0] + " menu " + menuName(r.values[2]);
            else if (r.target == "buddy" && r.event == BUDDY_REKEY)
                line += " " + r.texts[0] + " -> " + r.texts[3] + " shown " + r.texts[2];
            // Reached for a record no branch matched as well, which then shows as bare target and
            // number, so an unexpected event cannot slip through.
            lines.push_back(line);
        }
        return lines;
    }
};

TEST_P(CommandTable, DoesWhatTheCommandSays) {
    const Case& c = GetParam();
    {
        OscarCore::Guard guard(*m_core);
        // "Gone" has an alert; the ICQ buddy is shown by nickname.
        m_settings.alerts.newBuddyAlert("gone")->saved = 1;
        // SetUp put "gone" on the AIM session's list; this makes it known to the core too, under
        // the key the rows use.
        m_core->addKnownBuddy(guard, "gone", "Gone", "1:gone:Gone", MEDIUM_AIM);
        m_core->addKnownBuddy(guard, "1002", "1002", "1:1002:1002", MEDIUM_ICQ);
        // On the ICQ session's list but not marked online, so an IM to it brings the offline note.
        // Its display name equals its UIN, and switching to the nickname is expected to send a
        // request to the server, whereas 1:1001:Friend can be rekeyed to its UIN at once.
        m_core->addSessionBuddy(*m_icq, "1002", "1002", "1:1002:1002");
        // A substring test on the description: it matches "back", "ICQ free for chat, back" and
        // "ICQ invisible, back". Wording another row with "back" would change its starting state.
        if (std::string(c.what).find("back") != std::string::npos) m_aim->away = m_icq->away = 1;
    }
    // Has to be queued beforehand, because a message box would be shown and answered inside the
    // command call. Rows that show no box leave it unused.
    testapi::queueMessageBoxAnswer(IDOK);
    command(c.cid, c.medium, c.command, c.key);

    // The order counts here: "disconnect" expects the status indicator before the console line,
    // "away" the other way round.
    EXPECT_EQ(described(), c.routed);
    // Both peers are checked whichever session the command names, so a SNAC sent over the wrong
    // session is caught.
    EXPECT_EQ(snacsAt(m_aimPeer), c.aimSnacs);
    EXPECT_EQ(snacsAt(m_icqPeer), c.icqSnacs);
    if (!c.window.empty()) {
        EXPECT_NE(shownWindow(c.window), nullptr) << c.window;
    }
    std::vector<testapi::MessageBoxRecord> boxes = testapi::shownMessageBoxes();
    Lines shownBoxes;
    // Caption and text are joined, so "Buddy Offline: Buddy Offline: User is not online." is the
    // caption "Buddy Offline" and a text that begins with the same words.
    for (const auto& box : boxes) shownBoxes.push_back(box.caption + ": " + box.text);
    EXPECT_EQ(shownBoxes, c.box.empty() ? Lines{} : Lines{c.box});
}

// The last rows of the conversation and buddy-list groups cover commands that must do nothing: one
// sent under another medium than its session's, and a console command sent from a row. In the
// expected lines, indicator kind 0 goes with being marked away or occupied and kind 1 with the
// return; "disconnect" expects kind 1 even though the session was not away.
const Case kCases[] = {
    // The console of a session.
    {"disconnect", kAim, MEDIUM_AIM, ID_DISCONNECT, "", {"talk 31 kind 1: You are currently marked as away.",
                                                         "talk 24 console: Disconnected."}, kNone, kNone, "", ""},
    {"away", kAim, MEDIUM_AIM, ID_AIM_AWAY, "",
     {"talk 24 console: You have been marked as being away.", "talk 31 kind 0: You are currently marked as away."},
     {kSetInfo}, kNone, "", ""},
    {"back", kAim, MEDIUM_AIM, ID_AIM_BACK, "",
     {"talk 24 console: You have returned.", "talk 31 kind 1: You are currently marked as away."}, {kSetInfo}, kNone,
     "", ""},
    {"change password", kAim, MEDIUM_AIM, ID_CHANGE_PASSWORD, "", {}, kNone, kNone, "Change Password: me", ""},
    {"format screen name", kAim, MEDIUM_AIM, ID_FORMAT_SCREEN_NAME, "", {}, kNone, kNone, "Format Screen Name: me", ""},
    {"find by e-mail (AIM)", kAim, MEDIUM_AIM, ID_FIND_BY_EMAIL, "", {}, kNone, kNone,
     "Find a Buddy by E-Mail Address", ""},
    {"find by e-mail (ICQ)", kIcq, MEDIUM_ICQ, ID_FIND_BY_EMAIL, "", {}, kNone, kNone, "Search by E-mail Address", ""},
    {"find by name (AIM)", kAim, MEDIUM_AIM, ID_FIND_BY_NAME, "", {}, kNone, kNone,
     "Find a Buddy By Name and Address", ""},
    {"find by name (ICQ)", kIcq, MEDIUM_ICQ, ID_FIND_BY_NAME, "", {}, kNone, kNone, "Search by Details", ""},
    {"find by interest (AIM)", kAim, MEDIUM_AIM, ID_FIND_BY_INTEREST, "", {}, kNone, kNone,
     "Find a Buddy by Common Interest", ""},
    {"find by interest (ICQ)", kIcq, MEDIUM_ICQ, ID_FIND_BY_INTEREST, "", {}, kNone, kNone, "Search by Interest", ""},
    {"find by UIN", kIcq, MEDIUM_ICQ, ID_FIND_BY_UIN, "", {}, kNone, kNone, "Search by UIN", ""},
    {"update profile", kAim, MEDIUM_AIM, ID_UPDATE_PROFILE, "", {}, kNone, kNone,
     "Create a Profile -- User Directory: me", ""},
    {"send an IM", kAim, MEDIUM_AIM, ID_SEND_IM_DIALOG, "", {}, kNone, kNone, "Sending an Instant Message...", ""},
    {"my details", kIcq, MEDIUM_ICQ, ID_MY_DETAILS, "", {}, kNone, kNone, "View/Change My Details: 1000", ""},
    {"toggle authorization", kIcq, MEDIUM_ICQ, ID_TOGGLE_AUTHORIZATION, "", {}, kNone, {kIcqMeta}, "", ""},
    {"ICQ available while not away", kIcq, MEDIUM_ICQ, ID_ICQ_AVAILABLE, "", {}, kNone, {kSetStatus}, "", ""},
    {"ICQ free for chat, back", kIcq, MEDIUM_ICQ, ID_ICQ_FREE_FOR_CHAT, "",
     {"talk 24 console: You have been marked as being free for chat.",
      "talk 31 kind 1: You are currently marked as away."},
     kNone, {kSetStatus, kSetInfo}, "", ""},
    {"ICQ occupied", kIcq, MEDIUM_ICQ, ID_ICQ_OCCUPIED, "",
     {"talk 24 console: You have been marked as being occupied.",
      "talk 31 kind 0: You are currently marked as occupied."},
     kNone, {kSetStatus, kSetInfo}, "", ""},
    {"ICQ invisible, back", kIcq, MEDIUM_ICQ, ID_ICQ_INVISIBLE, "",
     {"talk 24 console: You have been marked as being invisible."}, kNone, {kSetStatus}, "", ""},
    // A conversation window.
    {"block", kAim, MEDIUM_AIM, ID_BLOCK_USER, "Pest", {"talk 100 Pest menu 146"}, {kDenyAdd}, kNone, "", ""},
    {"member info of a conversation", kAim, MEDIUM_AIM, ID_CONVERSATION_MEMBER_INFO, "Pal", {}, {kUserInfo}, kNone,
     "Buddy Info", ""},
    {"nothing (4022)", kAim, MEDIUM_AIM, 4022, "Pal", {}, kNone, kNone, "", ""},
    {"another medium's record", kAim, MEDIUM_MSN, ID_DISCONNECT, "", {}, kNone, kNone, "", ""},
    // A buddy-list row.
    {"IM to a buddy on line", kRow, MEDIUM_AIM, ID_SEND_IM, "1:pal:Pal",
     {"talk 27 Pal detached=1 byUser=1", "talk 100 Pal menu 145"}, kNone, kNone, "", ""},
    {"IM to an AIM buddy off line", kRow, MEDIUM_AIM, ID_SEND_IM, "1:gone:Gone", {}, kNone, kNone, "",
     "Buddy Offline: Buddy Offline: User is not online."},
    {"IM to an ICQ buddy off line", kRow, MEDIUM_ICQ, ID_SEND_IM, "1:1002:1002",
     {"talk 27 1002 detached=1 byUser=1",
      "talk 24 1002: NOTE: This user is offline.  Your messages will be received when he/she logs into ICQ."},
     kNone, kNone, "", ""},
    {"IM to a stranger", kRow, MEDIUM_AIM, ID_SEND_IM, "1:nobody:Nobody", {}, kNone, kNone, "", ""},
    {"member info of a row", kRow, MEDIUM_AIM, ID_ROW_MEMBER_INFO, "1:pal:Pal", {}, {kUserInfo}, kNone, "Buddy Info",
     ""},
    {"alert editor", kRow, MEDIUM_AIM, ID_BUDDY_ALERT, "1:pal:Pal", {}, kNone, kNone, "Edit Buddy Alert: pal", ""},
    {"alert removed", kRow, MEDIUM_AIM, ID_REMOVE_BUDDY_ALERT, "1:gone:Gone", {"buddy 100 1:gone:Gone menu 152"},
     kNone, kNone, "", ""},
    {"nickname to UIN", kRow, MEDIUM_ICQ, ID_TOGGLE_UIN_NICKNAME, "1:1001:Friend",
     {"buddy 9 1:1001:Friend -> 1:1001:1001 shown 1001"}, kNone, kNone, "", ""},
    {"UIN to nickname", kRow, MEDIUM_ICQ, ID_TOGGLE_UIN_NICKNAME, "1:1002:1002", {}, kNone, {kIcqMeta}, "", ""},
    {"user details", kRow, MEDIUM_ICQ, ID_USER_DETAILS, "1:1001:Friend", {}, kNone, {kIcqMeta}, "View Details: 1001",
     ""},
    {"a console command on a row", kRow, MEDIUM_AIM, ID_DISCONNECT, "1:pal:Pal", {}, kNone, kNone, "", ""},
};

// Googletest takes letters, digits and underscores in these names and wants them unique, so "find
// by e-mail (AIM)" becomes "find_by_e_mail__AIM_". Two descriptions that differ in punctuation
// alone would clash.
INSTANTIATE_TEST_SUITE_P(Commands, CommandTable, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    // The cast matters because isalnum is undefined for negative values other than EOF, which a
    // plain char can hold.
    for (char c : std::string(info.param.what)) name += isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

}  // namespace
}  // namespace oscar::testing
