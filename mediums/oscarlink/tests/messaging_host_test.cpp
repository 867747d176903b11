// The OSCAR medium in the real program: oscarlink.dll signs its accounts on
// against the fake server, and conversations happen in the conversation
// stand-in (talk.dll) as the user types into its windows.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "fake_server.h"
#include "oscar_program.h"
#include "program_fixture.h"
#include "route_connect.h"
#include "settings.h"
#include "talk_test_hooks.h"

namespace {

using namespace program_fixture;
using oscar::testing::FakeOscarServer;

constexpr int32_t kAimCid = 0;  // the automatic AIM account signs on first
constexpr int32_t kIcqCid = 1;

template <typename Function>
Function hook(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The conversation stand-in as the user sees it: its windows and their lines.
struct Talk {
    explicit Talk(const std::string& dir) : module(LoadLibrary((dir + "talk.dll").c_str())) {}
    ~Talk() { FreeLibrary(module); }
    int32_t conversation(int32_t medium, int32_t cid, const char* name) {
        return hook<TalkTestConversationFn>(module, "talkTestConversation")(medium, cid, name);
    }
    std::vector<std::string> lines(int32_t windowId) {
        std::vector<std::string> out;
        auto line = hook<TalkTestConversationLineFn>(module, "talkTestConversationLine");
        for (int32_t i = 0; const char* text = line(windowId, i); ++i) out.push_back(text);
        return out;
    }
    std::vector<std::string> console(int32_t medium, int32_t cid) {
        std::vector<std::string> out;
        auto line = hook<TalkTestConsoleLineFn>(module, "talkTestConsoleLine");
        for (int32_t i = 0; const char* text = line(medium, cid, i); ++i) out.push_back(text);
        return out;
    }
    HWND window(int32_t windowId) { return hook<TalkTestWindowFn>(module, "talkTestWindow")(windowId, 0, 0); }
    HMODULE module;
};

bool contains(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// Pumps the program's thread until `done` holds, for up to ten seconds.
bool pumpUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        testapi::pumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Clicks into a conversation window where no other covers it (the
// stand-in cascades its windows) and types a line into it.
void typeInto(HWND window, const std::string& text) {
    RECT frame;
    GetWindowRect(window, &frame);
    POINT visible{frame.right - 8, frame.bottom - 8};
    ASSERT_EQ(WindowFromPoint(visible), window);
    testapi::click(visible.x, visible.y);
    testapi::typeText(text + "\r");
}

class OscarInTheProgram : public ::testing::Test {
protected:
    void SetUp() override {
        m_server = std::make_unique<FakeOscarServer>(std::vector<std::string>{
            "--account", "me:secret", "--account", "1000:icqpass"});
        ASSERT_TRUE(m_server->ready());
        m_program = oscar::testing::oscarProgram();
        oscar::OscarSettings settings;
        settings.setDefaultSettings();
        settings.prefs.setPrefText(oscar::SERVER, std::string("127.0.0.1"));
        settings.prefs.setPrefText(oscar::PORT, std::to_string(m_server->authPort()));
        settings.prefs.setPrefInt(oscar::IDLE_TIME, 15);
        settings.prefs.setPrefInt(oscar::IM_BUDDY_STATUS, 1);
        settings.prefs.setPrefInt(oscar::AUTO_CONNECT_AIM, 1);
        settings.prefs.setPrefText(oscar::AUTO_CONNECT_AIM_SN, std::string("me"));
        settings.prefs.setPrefInt(oscar::AUTO_CONNECT_ICQ, 1);
        settings.prefs.setPrefText(oscar::AUTO_CONNECT_ICQ_UIN, std::string("1000"));
        settings.accounts.addSavedAccount("me", "secret", "me");
        settings.accounts.addSavedAccount("1000", "icqpass", "1000");
        ASSERT_TRUE(settings.saveSettings(m_program->dir + "users\\default\\"));
    }
    void TearDown() override {
        if (HasFailure())
            for (const std::string& line : m_server->lines()) printf("server: %.200s\n", line.c_str());
        m_program.reset();
        m_server.reset();
    }
    // Runs the program and `body` on its thread once both accounts are on.
    void run(const std::function<void(HWND, Talk&)>& body) {
        EXPECT_EQ(m_program->run("", [&](HWND main) {
            testapi::runOnWindowThread(main, [&] {
                Talk talk(m_program->dir);
                bool on = pumpUntil([&] {
                    return contains(talk.console(MEDIUM_AIM, kAimCid), "successfully connected") &&
                           contains(talk.console(MEDIUM_ICQ, kIcqCid), "successfully connected");
                });
                EXPECT_TRUE(on);
                if (on) body(main, talk);
            });
        }), 0);
    }

    std::unique_ptr<FakeOscarServer> m_server;
    std::unique_ptr<ProgramDir> m_program;
};

TEST_F(OscarInTheProgram, AimMessagesTypedAndAnsweredInAConversation) {
    ASSERT_TRUE(m_server->configure("answering pal Fine, see www.example.com"));
    run([&](HWND, Talk& talk) {
        m_server->command("im me pal hi there");
        int32_t window = -1;
        ASSERT_TRUE(pumpUntil([&] { return (window = talk.conversation(MEDIUM_AIM, kAimCid, "pal")) >= 0; }));
        ASSERT_TRUE(pumpUntil([&] { return !talk.lines(window).empty(); }));
        typeInto(talk.window(window), "how are you?");
        ASSERT_TRUE(m_server->waitForLine("IM me -> pal normal text=how are you?"));
        ASSERT_TRUE(pumpUntil([&] { return talk.lines(window).size() >= 3; }));
        EXPECT_EQ(talk.lines(window), (std::vector<std::string>{
                                          "<pal> hi \x06there",
                                          "<me> how \x06" "are \x06you?",
                                          "<pal> Fine, \x06see \x06<fc000000255<u<lc1.0:web:\"www.example.com\":1:1:"
                                          "www.example.com\x01www.example.com<\\l<fc000000000<\\u",
                                      }));
        saveScreenSnapshot("oscar_aim_conversation");
    });
}

TEST_F(OscarInTheProgram, IcqMessagesBothWaysAndOfflineOnesAtSignOn) {
    ASSERT_TRUE(m_server->configure("offline 1000 1002 2001 2 3 9 5 1 sent while you were away"));
    ASSERT_TRUE(m_server->configure("answering 1001 got it"));
    run([&](HWND, Talk& talk) {
        int32_t stored = -1;
        ASSERT_TRUE(pumpUntil([&] { return (stored = talk.conversation(MEDIUM_ICQ, kIcqCid, "1002")) >= 0; }));
        ASSERT_TRUE(pumpUntil([&] { return !talk.lines(stored).empty(); }));
        EXPECT_EQ(talk.lines(stored)[0],
                  "<1002> sent while you were away [\x03" "4Offline Message (2/3/2001 [9:5])\x03" "1]");
        EXPECT_TRUE(m_server->waitForLine("ICQ 1000 offline-delete seq=7"));

        m_server->command("icqmsg 1000 1001 1 hello from icq");
        int32_t window = -1;
        ASSERT_TRUE(pumpUntil([&] { return (window = talk.conversation(MEDIUM_ICQ, kIcqCid, "1001")) >= 0; }));
        typeInto(talk.window(window), "hi back");
        ASSERT_TRUE(m_server->waitForLine("IM 1000 -> 1001 normal text=hi back"));
        ASSERT_TRUE(pumpUntil([&] { return talk.lines(window).size() >= 3; }));
        EXPECT_EQ(talk.lines(window), (std::vector<std::string>{"<1001> hello from icq", "<me> hi \x06" "back",
                                                                "<1001> got \x06it"}));
        saveScreenSnapshot("oscar_icq_conversation");
    });
}

TEST_F(OscarInTheProgram, WhileAwayEachConversationGetsOneAutomaticReply) {
    ASSERT_TRUE(m_server->configure("answering pal ok"));
    run([&](HWND main, Talk& talk) {
        route(main, "connect", CONNECT_AWAY, -1, 1);
        ASSERT_TRUE(pumpUntil([&] { return contains(talk.console(MEDIUM_AIM, kAimCid), "marked as being away"); }));
        m_server->command("im me pal are you there?");
        m_server->command("im me pal hello?");
        int32_t window = -1;
        ASSERT_TRUE(pumpUntil([&] {
            window = talk.conversation(MEDIUM_AIM, kAimCid, "pal");
            return window >= 0 && talk.lines(window).size() >= 3;
        }));
        ASSERT_TRUE(m_server->waitForLine("IM me -> pal auto text=I'm away right now."));
        EXPECT_EQ(talk.lines(window), (std::vector<std::string>{"<pal> are \x06you \x06there?",
                                                                "Auto-response sent to pal: I'm away right now.",
                                                                "<pal> hello?"}));
        route(main, "connect", CONNECT_AWAY, -1, 0);
        route(main, "connect", CONNECT_AWAY, -1, 1);
        m_server->command("im me pal back?");
        ASSERT_TRUE(m_server->waitForLine("IM me -> pal auto text=I'm away right now.", 10, 2));
        ASSERT_TRUE(pumpUntil([&] { return talk.lines(window).size() >= 5; }));
        EXPECT_EQ(m_server->count(" auto text="), 2u);
        saveScreenSnapshot("oscar_away_reply");
    });
}

}  // namespace
