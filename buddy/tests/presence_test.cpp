// Presence as the buddy list shows it: the state machine and aggregate rules
// as tables of event sequences, read back through the list's rows, the
// recent states on the virtual clock, sounds and the offline folder.
#include <gtest/gtest.h>

#include "buddy_program.h"
#include "model/presence.h"

namespace {

using namespace buddy_test;

TEST(BuddyPresence, SmokeShowsDefaultGroups)
{
    BuddyProgram program;
    EXPECT_EQ(program.run([&](Session& session) {
        for (const std::string& row : session.rows())
            std::printf("ROW [%s]\n", row.c_str());
        session.newEntry("Friends", "Alice", "3:alice", 3, "alice@example");
        session.newEntry("Friends", "Alice", "1:alice:Alice", 1, "Alice AIM");
        session.newEntry("Work", "Bob", "3:bob", 3, "bob@example");
        session.presence(0, "3:alice", 3);
        session.presence(5, "3:bob", 3);
        session.presence(0, "3:bob", 3);
        session.presence(5, "3:bob", 3);
        session.presence(7, "3:bob", 3, 1, "Test", 12);
        session.ticks(2);
        for (const std::string& row : session.rows())
            std::printf("ROW [%s]\n", row.c_str());
        session.snapshot("smoke");
    }), 0);
    std::printf("%s\n", program.readUserFile("BuddyList.dat").c_str());
    for (auto& f : fs::directory_iterator(program.program.root / "users" / "default")) std::printf("FILE %s\n", f.path().c_str());
    std::ifstream ini(program.program.root / "users" / "global" / "Component.ini");
    std::stringstream t; t << ini.rdbuf(); std::printf("INI %s\n", t.str().c_str());
}

}  // namespace
