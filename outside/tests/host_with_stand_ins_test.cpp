// The host program with the real stand-ins: what the conversation stand-in
// routes reaches a medium through the host's main window and comes back.
#include "program_fixture.h"
#include "route_talk.h"
#include "talk_test_hooks.h"

namespace {

using namespace program_fixture;

TEST(HostWithStandIns, TypedLinesReachTheMediumThroughTheHost) {
    ProgramDir program({"list.dll", "oscar.dll", "buddy.dll", "peerdeck.dll", "menu.dll", "toolbar.dll"});
    for (const char* file : {"talk.dll", "connect.dll"})
        fs::copy_file(fs::path(TESSIVAR_PROGRAM_DIR) / file, program.root / file);
    program.listEngine();
    program.chooseSkin();
    int32_t windowId = -1;
    LRESULT typed = 0;
    EXPECT_EQ(program.run("", [&](HWND main) {
        // oscar is component number 1: the engine from Component.ini is 0.
        ConsoleRecord console{7, "me", 1, MEDIUM_AIM, "aim-console", "AIM - me"};
        route(main, "talk", TALK_OPEN_CONSOLE, 0, reinterpret_cast<intptr_t>(&console));
        OpenConversationRecord open{7, "Bob", MEDIUM_AIM, 0, 1};
        windowId = static_cast<int32_t>(route(main, "talk", TALK_OPEN_CONVERSATION, 0, reinterpret_cast<intptr_t>(&open)));
        HMODULE talk = LoadLibrary((program.dir + "talk.dll").c_str());
        auto type = reinterpret_cast<TalkTestTypeFn>(reinterpret_cast<void*>(GetProcAddress(talk, "talkTestType")));
        recorderClear();
        typed = type(windowId, "hello Bob");
        FreeLibrary(talk);
    }), 0);
    EXPECT_GE(windowId, 0);
    EXPECT_EQ(typed, 22 * 10 + 2) << "the recording medium's answer came back through the host";
    Lines log = recorderLines();
    EXPECT_NE(std::find(log.begin(), log.end(), "oscar.addCompPtr(22,ptr)"), log.end());
}

}  // namespace
