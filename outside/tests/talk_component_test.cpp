// The conversation stand-in as a loaded component: its windows, what typing
// in them routes to the host window, and the host's commands.
#include <gtest/gtest.h>

#include <windows.h>

#include "component_exports.h"
#include "route.h"
#include "route_talk.h"
#include "talk_test_hooks.h"
#include "testapi/user.h"

namespace {

// Loads the conversation component as a DLL beside a bare host window and checks the traffic both
// ways. Records go in through the exported addCompPtr; typing in or closing a window comes back as
// WM_ROUTE_EVENT to hostProc, which appends what it reads to g_routed. The fixture empties that
// list and loads the module before each test. The tests read the list by index, so the order of
// the events counts.
struct Routed {
    std::string target;
    int32_t event;
    int32_t number;
    std::string text;
    int32_t windowId;
};
std::vector<Routed> g_routed;

LRESULT CALLBACK hostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ROUTE_EVENT) {
        auto* header = reinterpret_cast<RouteHeader*>(wParam);
        auto* record = reinterpret_cast<MessageRecord*>(lParam);
        // Every routed payload is read as a MessageRecord, so a test here may only cause events
        // that carry one. The texts are copied into strings and stay readable once the sender's
        // record is gone.
        g_routed.push_back({header->target, header->event, header->number, record->text, record->windowId});
        return 5;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

struct TalkComponent : ::testing::Test {
    HMODULE module = nullptr;
    HWND host = nullptr;

    void SetUp() override {
        testapi::resetUser();
        g_routed.clear();
        WNDCLASS hostClass{};
        hostClass.lpfnWndProc = &hostProc;
        hostClass.lpszClassName = "Talk Test Host";
        RegisterClass(&hostClass);
        host = CreateWindowEx(0, "Talk Test Host", "host", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                              nullptr, nullptr, nullptr);
        module = LoadLibrary(TALK_DLL);
        // A failure ends SetUp before an export is looked up in a null module; gtest then skips
        // the test body but still runs TearDown.
        ASSERT_NE(module, nullptr);
        get<CreateFn>("create")(host, nullptr);
        get<SetMConstraintsFn>("setMConstraints")(20, 50, 620, 426);
    }
    void TearDown() override {
        FreeLibrary(module);
        testapi::resetUser();
    }
    template <class Fn>
    Fn get(const char* name) {
        // Fn is not checked against the export, so it must be the type that belongs to the name. A
        // missing export gives null, and calling that crashes.
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }
    int32_t send(int32_t event, void* record) { return get<AddCompPtrFn>("addCompPtr")(event, record); }
};

TEST_F(TalkComponent, TypingInAConversationWindowRoutesToTheConsolesNumber) {
    // The cid is 3 and the component number 4, so the number expected below can only be the
    // component's.
    ConsoleRecord console{3, "me", 4, MEDIUM_AIM, "aim-console", "AIM - me"};
    send(TALK_OPEN_CONSOLE, &console);
    OpenConversationRecord open{3, "Bob", MEDIUM_AIM, 0, 1};
    int32_t id = send(TALK_OPEN_CONVERSATION, &open);
    ASSERT_GE(id, 0);
    HWND window = get<TalkTestWindowFn>("talkTestWindow")(id, 0, 0);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(GetParent(window), host);

    SetFocus(window);
    // Each letter brings one event 25; the return brings event 22 with the whole line and no 25 of
    // its own, hence three events.
    testapi::typeText("hi\r");
    ASSERT_EQ(g_routed.size(), 3u);
    EXPECT_EQ(g_routed[0].event, 25);
    EXPECT_EQ(g_routed[1].event, 25);
    EXPECT_EQ(g_routed[2].target, "connect");
    EXPECT_EQ(g_routed[2].event, 22);
    EXPECT_EQ(g_routed[2].number, 4);
    EXPECT_EQ(g_routed[2].text, "hi");
    EXPECT_EQ(g_routed[2].windowId, id);

    SendMessage(window, WM_CLOSE, 0, 0);
    ASSERT_EQ(g_routed.size(), 4u);
    EXPECT_EQ(g_routed[3].event, 28);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(get<TalkTestConversationFn>("talkTestConversation")(MEDIUM_AIM, 3, "Bob"), -1);
}

TEST_F(TalkComponent, ConsoleLinesAndClosingTheConsole) {
    ConsoleRecord console{8, "you", 1, MEDIUM_MSN, "aim-console", "MSN - you"};
    send(TALK_OPEN_CONSOLE, &console);
    TextLineRecord line{8, MEDIUM_MSN, nullptr, "Connecting...", -1, 0};
    send(TALK_TEXT_LINE, &line);
    EXPECT_STREQ(get<TalkTestConsoleLineFn>("talkTestConsoleLine")(MEDIUM_MSN, 8, 0), "Connecting...");
    HWND window = get<TalkTestWindowFn>("talkTestWindow")(-1, MEDIUM_MSN, 8);
    ASSERT_NE(window, nullptr);
    SendMessage(window, WM_CLOSE, 0, 0);
    // Opening the console and showing a line routed nothing, so the close is the only event.
    ASSERT_EQ(g_routed.size(), 1u);
    EXPECT_EQ(g_routed[0].event, 21);
    EXPECT_EQ(g_routed[0].windowId, -1);
}

TEST_F(TalkComponent, BearsEveryExportTheHostCalls) {
    for (const char* name : {"getDllType", "create", "setConstraints", "initControl", "setYoureOn",
                             "setMConstraints", "setListResults", "setFmmTrap", "setSendToEngine", "addStuff",
                             "addPtr", "statusUpdate", "addCompPtr"})
        EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
    EXPECT_STREQ(get<GetDllTypeFn>("getDllType")(), "talk");
    EXPECT_EQ(send(200, nullptr), 0);
    // Event 200 answered 0 above but still left the first note of this freshly loaded module.
    EXPECT_STREQ(get<TalkTestNoteFn>("talkTestNote")(0), "focus");
}

}  // namespace
