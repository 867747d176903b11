// The IRC engine stand-in, loaded as the host loads it.
#include <gtest/gtest.h>

#include <windows.h>

#include "connect_test_hooks.h"
#include "route_peerdeck.h"

namespace {

// Loads the engine library by name and checks its exports through function pointers, as a host
// would. Each test holds its own Engine, which loads the module on construction and releases it at
// the end of the scope, so pointers fetched with get must not be used after that. The get method
// returns null for a missing export, and the caller names the signature, which nothing verifies.
// The callback test collects its reports in a global, because a plain function pointer cannot
// carry state.
struct Engine {
    HMODULE module = LoadLibrary(CONNECT_DLL);
    ~Engine() { FreeLibrary(module); }
    template <class Fn>
    Fn get(const char* name) {
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    }
};

std::vector<std::pair<int32_t, std::vector<int32_t>>> g_reports;

// The third word is read only for progress reports, as state reports are taken to have two. The
// result 7 is arbitrary but distinct from 0 and -1, so a test can tell that it was passed back
// through the engine.
int32_t recordInfo(int32_t kind, void* record) {
    auto* words = static_cast<int32_t*>(record);
    g_reports.push_back({kind, kind == DCC_INFO_PROGRESS ? std::vector<int32_t>{words[0], words[1], words[2]}
                                                         : std::vector<int32_t>{words[0], words[1]}});
    return 7;
}

TEST(ConnectEngine, IsAVersionOneConnectComponentThatNeverVetoes) {
    Engine engine;
    ASSERT_NE(engine.module, nullptr);
    EXPECT_STREQ(engine.get<GetDllTypeFn>("getDllType")(), "connect");
    EXPECT_EQ(engine.get<GetVersionFn>("getVersion")(), 1);
    EXPECT_EQ(engine.get<ShowConnectionWizardFn>("showConnectionWizard")(1, nullptr), 0);
    EXPECT_EQ(engine.get<ConnectionWizardOkFn>("connectionWizardOk")(), 0);
    EXPECT_EQ(engine.get<ConnectionWizardCancelFn>("connectionWizardCancel")(), 0);
    EXPECT_EQ(engine.get<ConnectResultFn>("connectResult")(1), 0);
    EXPECT_STREQ(engine.get<GetMediumNameFn>("getMediumName")(), "IRC");
    for (const char* name : {"setNumber", "setDccPtr", "setWnd", "start", "fmmTrap", "create", "setConstraints",
                             "initControl", "getMediumDescription", "showConnectionDialog"})
        EXPECT_NE(GetProcAddress(engine.module, name), nullptr) << name;
}

TEST(ConnectEngine, KeepsCommandLinesAndBroadcastEvents) {
    Engine engine;
    auto send = engine.get<SendToEngineFn>("sendToEngine");
    auto add = engine.get<AddCompPtrFn>("addCompPtr");
    // Positions are taken relative to the count before the test, so lines kept from earlier calls
    // do not matter.
    int32_t before = engine.get<EngineTestCommandCountFn>("engineTestCommandCount")();
    send(-1, "Console", "/list");
    send(2, "Console", "/dcccloseid 9");
    auto command = engine.get<EngineTestCommandFn>("engineTestCommand");
    EXPECT_STREQ(command(before), "-1|Console|/list");
    EXPECT_STREQ(command(before + 1), "2|Console|/dcccloseid 9");
    EXPECT_EQ(command(before + 2), nullptr);

    int32_t events = engine.get<EngineTestEventCountFn>("engineTestEventCount")();
    // The payload of this event is a number carried in the pointer itself, not an address, and
    // shows up as "34:1".
    EXPECT_EQ(add(34, reinterpret_cast<void*>(1)), 0);
    EXPECT_EQ(add(3, nullptr), 0);
    auto event = engine.get<EngineTestEventFn>("engineTestEvent");
    EXPECT_STREQ(event(events), "34:1");
    EXPECT_STREQ(event(events + 1), "3");
}

TEST(ConnectEngine, ReportsDccProgressAndStateThroughInfo) {
    Engine engine;
    auto progress = engine.get<EngineTestDccProgressFn>("engineTestDccProgress");
    auto stateReport = engine.get<EngineTestDccStateFn>("engineTestDccState");
    // Passing null puts the engine in the state without a callback, whatever ran before.
    engine.get<SetDccPtrFn>("setDccPtr")(nullptr);
    EXPECT_EQ(progress(1, 2, 3), -1) << "no info callback yet";
    g_reports.clear();
    engine.get<SetDccPtrFn>("setDccPtr")(&recordInfo);
    EXPECT_EQ(progress(5, 100, 0), 7);
    EXPECT_EQ(stateReport(5, 2), 7);
    // Also fixes the order of the reports and their kinds, 1 for progress and 2 for state.
    EXPECT_EQ(g_reports, (std::vector<std::pair<int32_t, std::vector<int32_t>>>{{1, {5, 100, 0}}, {2, {5, 2}}}));
}

}  // namespace
