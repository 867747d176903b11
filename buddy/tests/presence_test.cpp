// Presence as the buddy list shows it: the aggregate rules, event sequences
// read back through the list's rows with the sounds they play, the recent
// states on the virtual clock, key matching and the offline folder.
#include <gtest/gtest.h>

#include "buddy_program.h"
#include "model/presence.h"
#include "buddy_resource_ids.h"
#include "testapi/shell.h"

namespace {

using namespace buddy_test;

// Checks presence at two levels: aggregatePresence directly on lists of records, and whole event
// sequences through a running BuddyProgram. In the program tests session.presence sends an event,
// and session.rows() returns the list as text with icons and colours, which rowOf and parentOf
// search. User files are written before run, so the program finds them when it starts. Time moves
// only by session.ticks, which makes the recent states exact to one tick.
std::vector<buddy::PresenceRecord> records(std::initializer_list<int> states)
{
    std::vector<buddy::PresenceRecord> list;
    for (int state : states)
        list.push_back(buddy::PresenceRecord{0, std::nullopt, state, 0, 0});
    return list;
}

// Searches from the end for a row that does not start with a blank, since nested rows are
// indented. For "Work", "  Carol", "Offline Buddies", "  bob" it returns "Offline Buddies", and
// with no top row an empty string.
std::string lastTopRow(const std::vector<std::string>& rows)
{
    for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
        if (!row->empty() && row->front() != ' ')
            return *row;
    }
    return std::string();
}

// The file names of the sounds played since 'from'.
std::vector<std::string> soundsSince(std::size_t from)
{
    std::vector<std::string> names;
    const auto played = testapi::playedSounds();
    // Cuts everything up to the last backslash. A name without one stays whole, because npos + 1
    // wraps to 0.
    for (std::size_t i = from; i < played.size(); ++i)
        names.push_back(played[i].sound.substr(played[i].sound.find_last_of('\\') + 1));
    return names;
}

TEST(BuddyPresence, AggregateRulesDependOnTheOrderOfTheRecords)
{
    // The same states can give different results: {1, 6, 1} gives 6, but {1, 1, 6} gives 3. State
    // 5 gives way to 1, 2 or 4 beside it, as in {5, 1} giving 1, and stands only when no other
    // state is there. An empty list gives 0.
    const struct {
        std::initializer_list<int> states;
        int aggregate;
    } cases[] = {
        {{}, 0},     {{1, 1}, 3}, {{1, 6}, 6},    {{6, 1}, 6}, {{1, 6, 1}, 6}, {{1, 1, 6}, 3}, {{4, 5}, 4},
        {{5}, 5},    {{5, 1}, 1}, {{5, 4}, 4},    {{2, 4}, 3}, {{6, 2}, 6},    {{2, 6}, 6},    {{5, 5}, 5},
        {{4}, 4},    {{2}, 2},    {{6, 4}, 6},    {{5, 2}, 2},
    };
    for (const auto& c : cases) {
        std::string name;
        for (int state : c.states)
            name += std::to_string(state) + " ";
        EXPECT_EQ(buddy::aggregatePresence(records(c.states)), c.aggregate) << "[" << name << "]";
    }
}

TEST(BuddyPresence, EventSequencesSetTheRowsIconColourPlaceAndSound)
{
    // The idle value may be left out, so {7, 1, 12} is event 7 for session 1 with idle 12, while
    // {0, 1} has idle 0.
    struct Step {
        int32_t event;
        int32_t cid;
        int32_t idle = 0;
    };
    // Row holds what follows the name: left icon, right icon and, for an idle entry, the text
    // colour. Some cases pin less obvious rules. Event 5 without an earlier sign-on changes
    // nothing and plays nothing. With two idle sessions the colour stays when only one stops being
    // idle. A second sign-off leaves the row alone but plays its sound again.
    const struct {
        const char* name;
        std::vector<Step> steps;
        const char* row;
        const char* place;
        std::vector<std::string> sounds;
    } cases[] = {
        {"signs-on", {{0, 1}}, "<L4> <R0>", "signs-on (1/1)", {"online.wav"}},
        {"goes-away", {{0, 1}, {5, 1}}, "<L6> <R0>", "goes-away (1/1)", {"online.wav"}},
        {"comes-back", {{0, 1}, {5, 1}, {6, 1}}, "<L1> <R0>", "comes-back (1/1)", {"online.wav"}},
        {"two-sessions", {{0, 1}, {0, 2}}, "<L3> <R0>", "two-sessions (1/1)", {"online.wav", "online.wav"}},
        {"away-then-on", {{0, 1}, {5, 1}, {0, 2}}, "<L6> <R0>", "away-then-on (1/1)", {"online.wav", "online.wav"}},
        {"on-then-away", {{0, 1}, {0, 2}, {5, 2}}, "<L6> <R0>", "on-then-away (1/1)", {"online.wav", "online.wav"}},
        {"maybe", {{2, 1}}, "<L2> <R0>", "maybe (1/1)", {"maybe.wav"}},
        {"away-unseen", {{5, 1}}, "<L0> <R0>", "Offline Buddies", {}},
        {"idle", {{0, 1}, {7, 1, 12}}, "<L4> <R0> #7e8a9c", "idle (1/1)", {"online.wav"}},
        {"idle-ends", {{0, 1}, {7, 1, 12}, {8, 1}}, "<L4> <R0>", "idle-ends (1/1)", {"online.wav"}},
        {"one-of-two-idle",
         {{0, 1}, {0, 2}, {7, 1, 3}, {7, 2, 3}, {8, 2}},
         "<L3> <R0> #7e8a9c",
         "one-of-two-idle (1/1)",
         {"online.wav", "online.wav"}},
        {"signs-off", {{0, 1}, {1, 1}}, "<L5> <R0>", "signs-off (0/1)", {"online.wav", "offline.wav"}},
        {"signs-off-twice",
         {{0, 1}, {1, 1}, {1, 1}},
         "<L5> <R0>",
         "signs-off-twice (0/1)",
         {"online.wav", "offline.wav", "offline.wav"}},
    };
    BuddyProgram program;
    program.writeUserFile("buddy.ini", "[Options]\r\nUse Offline Folder=1\r\n");
    program.run([&](Session& session) {
        // All cases run in one program, so each has its own buddy and key, and no case can change
        // the row of another.
        for (const auto& c : cases) {
            const std::string key = std::string("3:") + c.name;
            session.newEntry("Presence", c.name, key.c_str(), 3, c.name);
            // Counted after the entry is made and before the first step, so that only the sounds
            // of this case's steps are compared.
            const std::size_t played = testapi::playedSounds().size();
            for (const Step& step : c.steps)
                session.presence(step.event, key.c_str(), 3, step.cid, "Test", step.idle);
            const auto rows = session.rows();
            EXPECT_EQ(rowOf(rows, c.name), std::string(c.name) + " " + c.row) << c.name;
            EXPECT_EQ(parentOf(rows, c.name), c.place) << c.name;
            EXPECT_EQ(soundsSince(played), c.sounds) << c.name;
        }
    });
}

TEST(BuddyPresence, RecentStatesLastSixtyTicksOfTheTimer)
{
    BuddyProgram program;
    program.writeUserFile("buddy.ini", "[Options]\r\nUse Offline Folder=1\r\n");
    program.writeUserFile("BuddyList.dat", "TESSIVAR_BUDDYLIST\r\n1 1\r\n1\r\nFriends\r\n1\r\nAlice\r\n1\r\n3\r\n"
                                           "3:alice\r\nalice\r\n");
    program.run([&](Session& session) {
        // Reads the rows afresh on each call, so every check sees the state after the latest event
        // or tick.
        auto row = [&] { return rowOf(session.rows(), "alice"); };
        EXPECT_EQ(parentOf(session.rows(), "alice"), "Offline Buddies") << "a new entry starts in the folder";
        EXPECT_EQ(session.presence(0, "3:alice", 3), 0) << "the folder move's answer";
        EXPECT_EQ(parentOf(session.rows(), "alice"), "Alice (1/1)");
        EXPECT_EQ(row(), "alice <L4> <R0>");
        // Stopping at 59 and then adding one tick pins the change to the sixtieth. Sixty ticks
        // stand for 15 seconds, so one tick is 250 ms.
        session.ticks(59);
        EXPECT_EQ(row(), "alice <L4> <R0>");
        session.ticks(1);
        EXPECT_EQ(row(), "alice <L1> <R0>") << "online after 15 s";

        EXPECT_EQ(session.presence(1, "3:alice", 3), 1) << "the state before the event";
        EXPECT_EQ(row(), "alice <L5> <R0>");
        EXPECT_EQ(parentOf(session.rows(), "alice"), "Alice (0/1)");
        // The sign-off starts the count, and 30 + 29 = 59 ticks later the row is still in the
        // recent state. The next tick ends it. Had the second sign-off restarted the count, only
        // 30 ticks would have passed by then and the row would not change.
        session.ticks(30);
        session.presence(1, "3:alice", 3);  // already going: the countdown runs on
        session.ticks(29);
        EXPECT_EQ(row(), "alice <L5> <R0>");
        session.ticks(1);
        EXPECT_EQ(row(), "alice <L0> <R0>") << "gone after 15 s";
        EXPECT_EQ(parentOf(session.rows(), "alice"), "Offline Buddies");
        EXPECT_EQ(session.presence(5, "3:alice", 3), 0) << "no session reports it: nothing changes";
        EXPECT_EQ(row(), "alice <L0> <R0>");
    });
}

TEST(BuddyPresence, EntriesMatchByWholeKeyWithoutLetterCaseAndByMedium)
{
    BuddyProgram program;
    program.run([&](Session& session) {
        session.newEntry("Friends", "Alice", "3:Alice", 3, "alice");
        // The cases run in order on one entry, and each starts from what the one before left. The
        // fourth answers 4 because the first set that state and the two between matched nothing;
        // the fifth still shows the fourth's icon.
        const struct {
            const char* key;
            int32_t medium;
            int32_t event;
            int32_t result;
            const char* row;
        } cases[] = {
            {"3:ALICE", 3, 0, 0, "alice <L4> <R0>"},   // no folder: the answer is 0
            {"3:alice ", 3, 5, 0, "alice <L4> <R0>"},  // a blank more names another
            {"3:alice", 1, 5, 0, "alice <L4> <R0>"},   // another medium
            {"3:alice", 3, 5, 4, "alice <L6> <R0>"},   // the state before the event
            {nullptr, 3, 6, 0, "alice <L6> <R0>"},     // no key names nothing
        };
        for (const auto& c : cases) {
            EXPECT_EQ(session.presence(c.event, c.key, c.medium), c.result) << (c.key ? c.key : "(null)");
            EXPECT_EQ(rowOf(session.rows(), "alice"), c.row) << (c.key ? c.key : "(null)");
        }
        // An unknown event is answered with its own number, here 50. A sign-on without a payload
        // is answered with 0.
        BuddyEvent unknown{1, "3:alice", nullptr, nullptr, nullptr, 3, 50, 0};
        EXPECT_EQ(session.route("buddy", 50, 0, &unknown), 50);
        EXPECT_EQ(session.route("buddy", BUDDY_SIGNED_ON, 0, nullptr), 0);
    });
}

TEST(BuddyPresence, TheOfflineFolderHoldsOfflineEntriesWhileItIsOn)
{
    BuddyProgram program;
    program.writeUserFile("BuddyList.dat", "TESSIVAR_BUDDYLIST\r\n1 0\r\n");
    program.run([&](Session& session) {
        EXPECT_TRUE(session.rows().empty()) << "header 1 0: no list";
        session.newEntry("Friends", "Alice", "3:alice", 3, "alice");
        session.newEntry("Friends", "Bob", "3:bob", 3, "bob");
        session.presence(0, "3:alice", 3);
        // The menu choice is queued before the right click, because the popup menu opens during
        // the click and takes its answer from the queue. The first call turns the folder on, the
        // second turns it off.
        auto toggleFolder = [&] {
            testapi::queuePopupMenuChoice(testapi::MenuChoice::byId(ID_USE_OFFLINE_FOLDER));
            session.clickRow("Friends", testapi::MouseButton::Right);
        };

        toggleFolder();
        auto rows = session.rows();
        EXPECT_EQ(lastTopRow(rows), "Offline Buddies") << "the folder goes last";
        EXPECT_EQ(parentOf(rows, "bob"), "Offline Buddies");
        EXPECT_EQ(parentOf(rows, "alice"), "Alice (1/1)");
        // Added while the folder is on, to show where a new group goes. Work keeps its own row
        // even though its only entry is shown in the folder.
        session.newEntry("Work", "Carol", "3:carol", 3, "carol");
        rows = session.rows();
        EXPECT_EQ(lastTopRow(rows), "Offline Buddies") << "new groups stay above it";
        EXPECT_EQ(rowOf(rows, "Work"), "Work");
        EXPECT_EQ(parentOf(rows, "carol"), "Offline Buddies") << "in the folder until its first event";
        const auto menus = testapi::shownPopupMenus();
        ASSERT_FALSE(menus.empty());

        toggleFolder();
        rows = session.rows();
        // rowOf gives an empty string for a row that is not there, so this checks that the folder
        // is gone. Its entries return under their buddies, counted as 0 of 1 online.
        EXPECT_EQ(rowOf(rows, "Offline Buddies"), "");
        EXPECT_EQ(parentOf(rows, "bob"), "Bob (0/1)");
        EXPECT_EQ(parentOf(rows, "carol"), "Carol (0/1)");
    });
    EXPECT_NE(program.readUserFile("buddy.ini").find("Use Offline Folder=0"), std::string::npos);
}

}  // namespace
