// oscarlink.dll through its exports in a host-like window: it loads as a
// chat medium, signs on the account its settings choose for automatic
// connection, routes through the host window, and saves and stops when the
// library is released.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "component_exports.h"
#include "core_fixture.h"
#include "fake_server.h"
#include "testapi/user.h"
#include "winuser.h"

using namespace oscar;
using namespace oscar::testing;

namespace {

RecordingSink* g_sink = nullptr;
AddCompPtrFn g_addCompPtr = nullptr;
constexpr int32_t kNumber = 4;

LRESULT CALLBACK hostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_ROUTE_EVENT) return DefWindowProc(hwnd, message, wParam, lParam);
    auto* header = reinterpret_cast<RouteHeader*>(wParam);
    g_sink->deliver(*header, reinterpret_cast<void*>(lParam));
    if (std::string(header->target) == "connect" && header->number == kNumber)
        return g_addCompPtr(header->event, reinterpret_cast<void*>(lParam));
    return 0;
}

template <typename Function>
Function exportOf(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

// oscarlink.dll loaded into a host-like window with an automatic AIM account.
class OscarlinkDll : public ::testing::Test {
protected:
    void SetUp() override {
        testapi::resetUser();
        g_sink = &sink;
        ASSERT_TRUE(server.ready());
        char pattern[] = "/tmp/oscarlink-dll-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory = pattern;
        config = directory + "\\";
        OscarSettings settings;
        settings.setDefaultSettings();
        settings.prefs.setPrefText(SERVER, std::string("127.0.0.1"));
        settings.prefs.setPrefText(PORT, std::to_string(server.authPort()));
        settings.prefs.setPrefInt(AUTO_CONNECT_AIM, 1);
        settings.prefs.setPrefText(AUTO_CONNECT_AIM_SN, std::string("me"));
        settings.accounts.addSavedAccount("me", "secret", "me");
        ASSERT_TRUE(settings.saveSettings(config));

        std::string path = std::string(getenv("TESSIVAR_PROGRAM_DIR")) + "/oscarlink.dll";
        module = LoadLibrary(path.c_str());
        ASSERT_NE(module, nullptr);
        g_addCompPtr = exportOf<AddCompPtrFn>(module, "addCompPtr");
        ASSERT_NE(g_addCompPtr, nullptr);
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = hostProc;
        windowClass.lpszClassName = "OscarlinkHost";
        RegisterClass(&windowClass);
        host = CreateWindowEx(0, "OscarlinkHost", "host", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                              nullptr);
    }
    void TearDown() override {
        if (module) FreeLibrary(module);
        DestroyWindow(host);
        testapi::resetUser();
        std::filesystem::remove_all(directory);
    }
    void start() {
        exportOf<SetConfigFn>(module, "setConfig")(config.c_str());
        exportOf<CreateFn>(module, "create")(host, nullptr);
        exportOf<SetNumberFn>(module, "setNumber")(kNumber);
        exportOf<StartFn>(module, "start")();
    }
    // Serves the medium's sends to this thread until `done` holds.
    bool pumpUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 2000 && !done(); ++i) {
            testapi::pumpMessages();
            Sleep(5);
        }
        return done();
    }
    // Releases the library, which saves and stops the network thread; the
    // saved file's text.
    std::string release() {
        std::filesystem::remove(directory + "/oscarlink.ini");
        EXPECT_TRUE(FreeLibrary(module));
        module = nullptr;
        std::ifstream saved(directory + "/oscarlink.ini");
        std::stringstream text;
        text << saved.rdbuf();
        return text.str();
    }

    RecordingSink sink;
    FakeOscarServer server{{"--account", "me:secret"}};
    std::string directory, config;
    HMODULE module = nullptr;
    HWND host = nullptr;
};

TEST_F(OscarlinkDll, LoadsAsAChatMediumAndSignsOnTheAutomaticAccount) {
    EXPECT_STREQ(exportOf<GetDllTypeFn>(module, "getDllType")(), "connect");
    EXPECT_EQ(exportOf<GetVersionFn>(module, "getVersion")(), 2);
    start();
    EXPECT_TRUE(pumpUntil(
        [&] { return sink.hasLine("You have successfully connected to the AOL Instant Messenger service."); }));
    EXPECT_TRUE(server.waitForLine("LOGIN me ok", 1));
    auto consoles = sink.of("talk", TALK_OPEN_CONSOLE);
    ASSERT_FALSE(consoles.empty());
    EXPECT_EQ(consoles[0].values[1], kNumber);  // the console's events come back to this component
    EXPECT_EQ(consoles[0].texts[2], "AIM - me");
    EXPECT_NE(release().find("aim autoconnect sn=me"), std::string::npos);
}

// Released while the server is still signing the account on, with the
// network thread in the middle of its sends to this thread: the thread ends,
// the settings are saved, and nothing is left running.
TEST_F(OscarlinkDll, ReleasedDuringSignOnEndsCleanlyWithItsSettingsSaved) {
    start();
    ASSERT_TRUE(pumpUntil([&] { return server.count("BOSLOGIN me") > 0; }));
    std::string saved = release();
    EXPECT_NE(saved.find("aim autoconnect sn=me"), std::string::npos);
    EXPECT_TRUE(server.waitForLine("CLOSED bos me"));  // the connection went with the medium
    size_t routed = sink.all().size();
    testapi::pumpMessages();
    EXPECT_EQ(sink.all().size(), routed);  // the thread is gone: nothing routes after the release
}
