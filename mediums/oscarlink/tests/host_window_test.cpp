// Through a real host window on the GUI thread: the network thread's routed
// events arrive there by cross-thread SendMessage, and a message box it asks
// for does not stop the other sessions' traffic while it is open.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core_fixture.h"
#include "fake_server.h"
#include "network_thread.h"
#include "self_message_box.h"
#include "testapi/user.h"
#include "winuser.h"

using namespace oscar;
using namespace oscar::testing;

namespace {

// The window procedure is a plain function with no room for captured state, so the test hands over
// its sink and thread id through these globals, set before the window exists.
RecordingSink* g_sink = nullptr;
std::atomic<int> g_offThread{0};
DWORD g_guiThread = 0;

LRESULT CALLBACK hostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Everything but the routed event goes to the default handling, including the messages that
    // arrive while CreateWindowEx is still running.
    if (message != WM_ROUTE_EVENT) return DefWindowProc(hwnd, message, wParam, lParam);
    if (GetCurrentThreadId() != g_guiThread) ++g_offThread;
    auto* header = reinterpret_cast<RouteHeader*>(wParam);
    // Deliver first, then show the box, so that the helper thread can already find the event in
    // the sink while the box is open.
    g_sink->deliver(*header, reinterpret_cast<void*>(lParam));
    if (std::string(header->target) == "connect" && header->event == CONNECT_SELF_EVENT)
        medium::showSelfMessageBox(hwnd, *reinterpret_cast<SelfEventRecord*>(lParam));
    return 0;
}

}  // namespace

TEST(HostWindow, EventsArriveOnTheGuiThreadAndAnOpenBoxStopsNoTraffic) {
    testapi::resetUser();
    RecordingSink sink;
    g_sink = &sink;
    g_guiThread = GetCurrentThreadId();
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = hostProc;
    windowClass.lpszClassName = "OscarTestHost";
    ASSERT_NE(RegisterClass(&windowClass), 0);
    HWND host = CreateWindowEx(0, "OscarTestHost", "host", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(host, nullptr);
    // A result of 0 leaves the box unanswered until the helper calls closeMessageBox.
    testapi::setMessageBoxHandler([](const testapi::MessageBoxRecord&) { return 0; });  // stays open

    FakeOscarServer server({"--account", "me:secret"});
    ASSERT_TRUE(server.ready());
    ASSERT_TRUE(server.configure("roster me Friends=alice"));
    OscarSettings settings;
    settings.prefs.setPrefText(SERVER, std::string("127.0.0.1"));
    settings.prefs.setPrefText(PORT, std::to_string(server.authPort()));
    settings.prefs.setPrefInt(IDLE_TIME, 15);
    medium::HostWindowSink hostSink(host);
    OscarCore core(settings, &hostSink, 1);
    NetworkThread thread(core);
    ASSERT_TRUE(thread.start());
    ASSERT_NE(core.createSession(OscarCore::Guard(core), "me", "secret", "Tessivar User"), nullptr);

    std::atomic<bool> arrivedWhileOpen{false};
    std::atomic<bool> helperDone{false};
    // The waiting needs its own thread because the GUI thread has to keep pumping messages.
    std::thread helper([&] {
        bool boxOpen = sink.waitFor([] { return testapi::openMessageBoxCount() == 1; });
        if (boxOpen) {
            server.command("arrive me alice");
            // The count is read again after alice's arrival: an arrival seen only once the box had
            // gone would prove nothing.
            arrivedWhileOpen = sink.waitFor([&] { return sink.of("buddy", BUDDY_SIGNED_ON).size() == 1; }) &&
                               testapi::openMessageBoxCount() == 1;
        }
        // Runs even when no box appeared or the arrival timed out, so the GUI thread is not left
        // waiting in an open box and the join below can finish.
        testapi::closeMessageBox(IDOK);
        helperDone = true;
    });
    auto done = [&] { return helperDone && sink.hasLine("successfully connected"); };
    // Pumping lets the network thread's SendMessage calls through. The sleeps alone allow 4000
    // times 5 ms, about 20 seconds, before the checks run anyway.
    for (int i = 0; i < 4000 && !done(); ++i) {
        testapi::pumpMessages();
        Sleep(5);
    }
    helper.join();

    EXPECT_TRUE(arrivedWhileOpen);
    auto boxes = testapi::shownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Server-side Buddies Notice");
    EXPECT_EQ(boxes[0].owner, host);
    // MB_ICONWARNING is made of two bits, so the masked value is compared whole; a nonzero test
    // would also accept the question icon.
    EXPECT_EQ(boxes[0].type & MB_ICONWARNING, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_EQ(sink.of("buddy", BUDDY_NEW_ENTRY).size(), 1u);
    EXPECT_EQ(g_offThread, 0);
    // The network thread stops before its target window is destroyed.
    thread.stop();
    DestroyWindow(host);
    testapi::resetUser();
}
