// The OSCAR medium in the real program for end-to-end tests: oscarlink.dll
// with the conversation stand-in (talk.dll) and the buddy list, its two
// accounts ("me" on AIM, "1000" on ICQ) signing on by themselves against
// the fake server, and the stand-in's windows read as the user sees them.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "fake_server.h"
#include "program_fixture.h"
#include "route_connect.h"
#include "settings.h"
#include "oscar_program.h"
#include "talk_view.h"

namespace oscar_in_program {

using namespace program_fixture;
using oscar::testing::FakeOscarServer;

constexpr int32_t kAimCid = 0;  // the automatic AIM account signs on first
constexpr int32_t kIcqCid = 1;

using oscar::testing::TalkView;

inline bool contains(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// Pumps the program's thread until `done` holds, for up to ten seconds.
inline bool pumpUntil(const std::function<bool()>& done) {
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
inline void typeInto(HWND window, const std::string& text) {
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
    void run(const std::function<void(HWND, TalkView&)>& body) {
        EXPECT_EQ(m_program->run("", [&](HWND main) {
            testapi::runOnWindowThread(main, [&] {
                TalkView talk(m_program->dir);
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

}  // namespace oscar_in_program
