// The whole road in the real program with the real buddy list, list,
// conversation stand-in and oscarlink.dll against the fake server, driven
// only by input and scripted answers: the first start's wizard signs an AIM
// account on, its server-side buddies show with their presence, a double
// click opens a conversation that the buddy answers, away and back go to
// every session, the console's menu signs off, and the next start signs on
// by itself from what the first one saved.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "buddy_program.h"
#include "fake_server.h"
#include "route_talk.h"
#include "settings.h"
#include "talk_view.h"
#include "testapi/dialogs.h"

namespace {

using namespace buddy_test;
using oscar::testing::FakeOscarServer;

constexpr int kWizardAimName = 1043, kWizardAimPassword = 1044, kWizardAimAlways = 1045;
constexpr int32_t kCid = 0;

// The AIM session's console and conversations.
struct Talk : oscar::testing::TalkView {
    using TalkView::TalkView;
    bool consoleSays(const std::string& part) const { return TalkView::consoleSays(MEDIUM_AIM, kCid, part); }
    int32_t conversation(const char* name) const { return TalkView::conversation(MEDIUM_AIM, kCid, name); }
    HWND window(int32_t id) const { return TalkView::window(id, MEDIUM_AIM, kCid); }
};

// Serves the GUI thread until the condition holds, for at most 20 seconds
// of real time; the program's virtual clock moves on meanwhile, so its
// timers come due.
bool waitMovingTheClock(const Session& session, const std::function<bool()>& condition) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        testapi::advanceClock(10);
        session.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A right click at a place of the window's client area; the popup menu that
// opens is answered with `choice`.
void rightClickChoosing(HWND window, POINT client, const char* choice) {
    testapi::queuePopupMenuChoice(testapi::MenuChoice::byText(choice));
    ClientToScreen(window, &client);
    ASSERT_EQ(WindowFromPoint(client), window) << "nothing covers the place clicked";
    testapi::click(client.x, client.y, testapi::MouseButton::Right);
}

// Whether a library whose file name holds `part` is mapped in this process.
bool libraryMapped(const std::string& part) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

void saveSnapshot(const std::string& name) {
    testapi::pumpMessages();
    fs::create_directories("snapshots");
    EXPECT_TRUE(testapi::saveScreenPng("snapshots/" + name + ".png")) << name;
}

class WholeProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_server.ready());
        ASSERT_TRUE(m_server.configure("roster me Friends=pal,kim"));
        ASSERT_TRUE(m_server.configure("answering pal Fine, thanks!"));
        // Where the login server is: set once, as the Connect page would.
        oscar::OscarSettings settings;
        settings.prefs.setPrefText(oscar::SERVER, std::string("127.0.0.1"));
        settings.prefs.setPrefText(oscar::PORT, std::to_string(m_server.authPort()));
        ASSERT_TRUE(settings.saveSettings(m_program.userDir()));
        // The first start: the questionnaire has not been shown yet.
        WritePrivateProfileString("General", "First Time", "no", m_program.program.tessivarIni().c_str());
        // The server-side list's notice is read and closed.
        testapi::setMessageBoxHandler([](const testapi::MessageBoxRecord&) { return IDOK; });
    }
    void TearDown() override {
        if (HasFailure())
            for (const std::string& line : m_server.lines()) printf("server: %.160s\n", line.c_str());
    }

    FakeOscarServer m_server{{"--account", "me:secret"}};
    BuddyProgram m_program{{"oscarlink.dll"}};
};

// The wizard's page for AIM and ICQ, after the introduction where only
// AIM/ICQ stays chosen.
void signOnThroughTheWizard(HWND wizard) {
    constexpr int kChosen = 1076, kUnchoose = 1078, kNext = 1016;
    for (const char* other : {"IRC", "Test Medium"}) {
        ASSERT_TRUE(testapi::pickItem(wizard, kChosen, other)) << other;
        testapi::clickButton(wizard, kUnchoose);
    }
    saveSnapshot("road_1_wizard_introduction");
    testapi::clickButton(wizard, kNext);
    HWND name = testapi::dialogItem(wizard, kWizardAimName);
    ASSERT_NE(name, nullptr) << "the medium's page";
    ASSERT_TRUE(IsWindowVisible(name));
    HWND page = GetParent(name);
    testapi::typeText(page, kWizardAimName, "me");
    testapi::typeText(page, kWizardAimPassword, "secret");
    testapi::clickButton(page, kWizardAimAlways);
    saveSnapshot("road_2_wizard_page");
    testapi::clickButton(wizard, IDOK);
}

TEST_F(WholeProgram, FromTheFirstStartsWizardToTheNextStartsAutomaticSignOn) {
    testapi::answerNextDialog([](HWND questionnaire) { testapi::clickButton(questionnaire, IDCANCEL); });
    testapi::answerNextDialog([](HWND) {});  // the splash
    testapi::answerNextDialog(signOnThroughTheWizard);
    std::vector<std::string> conversation;
    EXPECT_EQ(m_program.run([&](Session& session) {
        Talk talk(m_program.program.dir);
        ASSERT_TRUE(waitMovingTheClock(session, [&] { return talk.consoleSays("successfully connected"); }));
        // Its skins read, the program holds no XML parser in memory.
        EXPECT_FALSE(libraryMapped("libxerces-c"));
        // The server-side buddies are filed under their group, as entries of
        // the buddy "Imported".
        ASSERT_TRUE(waitMovingTheClock(session, [&] { return !rowOf(session.rows(), "kim").empty(); }))
            << testing::PrintToString(session.rows());
        m_server.command("arrive me pal");
        ASSERT_TRUE(waitMovingTheClock(session, [&] { return rowOf(session.rows(), "pal").find("<L4>") != std::string::npos; }))
            << rowOf(session.rows(), "pal");
        EXPECT_EQ(parentOf(session.rows(), "pal"), "Imported (1/2)") << testing::PrintToString(session.rows());
        EXPECT_EQ(parentOf(session.rows(), "Imported (1/2)"), "Friends");
        saveSnapshot("road_3_signed_on");

        session.doubleClickRow("pal");
        int32_t window = -1;
        ASSERT_TRUE(waitMovingTheClock(session, [&] { return (window = talk.conversation("pal")) >= 0; }));
        HWND shown = talk.window(window);
        ASSERT_NE(shown, nullptr);
        RECT frame;
        GetWindowRect(shown, &frame);
        testapi::click(frame.right - 8, frame.bottom - 8);
        testapi::typeText("how are you?\r");
        ASSERT_TRUE(m_server.waitForLine("IM me -> pal normal text=how are you?"));
        ASSERT_TRUE(waitMovingTheClock(session, [&] { return talk.lines(window).size() >= 2; }));
        conversation = talk.lines(window);
        saveSnapshot("road_4_conversation");

        // Away and back for every session, from the host's menu.
        HWND main = session.main();
        rightClickChoosing(main, {300, 35}, "Set &Away Globally");
        ASSERT_TRUE(waitMovingTheClock(session, [&] { return talk.consoleSays("You have been marked as being away."); }));
        rightClickChoosing(main, {300, 35}, "Set &Back Globally");
        ASSERT_TRUE(waitMovingTheClock(session, [&] { return talk.consoleSays("You have returned."); }));

        // Signed off from the console's own menu.
        HWND console = talk.window(-1);
        ASSERT_NE(console, nullptr);
        BringWindowToTop(console);
        RECT client;
        GetClientRect(console, &client);
        rightClickChoosing(console, {client.right - 10, client.bottom - 30}, "&Disconnect");
        ASSERT_TRUE(waitMovingTheClock(session, [&] { return talk.consoleSays("Disconnected."); }));
        ASSERT_TRUE(waitMovingTheClock(session, [&] { return rowOf(session.rows(), "pal").find("<L4>") == std::string::npos; }));
        saveSnapshot("road_5_signed_off");
    }), 0);
    EXPECT_EQ(conversation, (Lines{"<me> how \x06" "are \x06you?", "<pal> Fine, \x06thanks!"}));

    // What the first start kept.
    const std::string saved = m_program.readUserFile("oscarlink.ini");
    EXPECT_NE(saved.find("aim autoconnect=1"), std::string::npos) << saved;
    EXPECT_NE(saved.find("aim autoconnect sn=me"), std::string::npos);
    EXPECT_NE(saved.find("n0=me:"), std::string::npos) << "the account with its password";
    const std::string buddies = m_program.readUserFile("BuddyList.dat");
    EXPECT_NE(buddies.find("1:pal:pal"), std::string::npos) << buddies;
    EXPECT_NE(buddies.find("1:kim:kim"), std::string::npos);

    // The next start signs on by itself, with the buddies it knows.
    EXPECT_EQ(m_program.run([&](Session& session) {
        // Signed on once the buddies it knows are on the server's list (the
        // conversation stand-in still holds the first start's lines).
        ASSERT_TRUE(waitMovingTheClock(session, [&] { return m_server.count("BUDDYLIST me total=2") == 2; }));
        m_server.command("arrive me kim");
        ASSERT_TRUE(waitMovingTheClock(session, [&] { return rowOf(session.rows(), "kim").find("<L4>") != std::string::npos; }))
            << testing::PrintToString(session.rows());
        saveSnapshot("road_6_next_start");
    }), 0);
    EXPECT_EQ(m_server.count("LOGIN me ok"), 2u);
}

}  // namespace
