// Routing of WM_ROUTE_EVENT and the host's menu, toolbar, keyboard and
// relay commands, against a started set of recording components.
#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "host_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Slots of the standard components, as their addCompPtr results show them.
enum Slot { Engine, List, Oscar, Talk, Buddy, Peerdeck, Menu, Toolbar, Msn, Logo, Favorites };

// A host whose standard components are already started, with an empty log, so each test sees only
// the calls it causes itself.
struct StartedHost : HostFixture {
    // The registry, context and window belong to the base, which is constructed before this
    // member. The hub is built before start() runs, so it has to pick up the components bound
    // later.
    RouteHub hub{*registry, context, window};
    StartedHost() {
        standardComponents();
        start();
        // Starting the components logs calls of its own, and these are dropped here.
        recorderClear();
    }
    LRESULT route(const char* target, int32_t event, int32_t number, void* payload = nullptr) {
        // The header lives on this stack frame, which is enough because routeEvent() is called
        // directly and has returned before the frame ends.
        RouteHeader header = makeRouteHeader(target, event, number);
        return hub.routeEvent(&header, payload);
    }
};

// The number matters only for "connect": 0 and up picks one medium, -1 sends to all of them, and a
// number beyond the last reaches nobody. Target names match in any case, and an unknown target
// answers 0.
TEST(RouteHub, DeliversEachTargetToItsReceiver) {
    struct Case {
        const char* target;
        int32_t number;
        LRESULT result;
        Lines calls;
    };
    // A single receiver's own result comes back, so talk in slot 3 gives 5 * 10 + 3 = 53. A
    // broadcast gives the number of mediums instead, here 3.
    const Case cases[] = {
        {"talk", 0, 5 * 10 + Talk, {"talk.addCompPtr(5,0)"}},
        {"TALK", 0, 5 * 10 + Talk, {"talk.addCompPtr(5,0)"}},
        {"buddy", 0, 5 * 10 + Buddy, {"buddy.addCompPtr(5,0)"}},
        {"peerdeck", 0, 5 * 10 + Peerdeck, {"peerdeck.addCompPtr(5,0)"}},
        {"connect", -1, 3, {"engine.addCompPtr(5,0)", "oscar.addCompPtr(5,0)", "msn.addCompPtr(5,0)"}},
        {"connect", 2, 5 * 10 + Msn, {"msn.addCompPtr(5,0)"}},
        {"Connect", 0, 5 * 10 + Engine, {"engine.addCompPtr(5,0)"}},
        {"connect", 9, 0, {}},
        {"list", 0, 5 * 10 + List, {"list.addCompPtr(5,0)"}},
        {"menu", 0, 5 * 10 + Menu, {"menu.addCompPtr(5,0)"}},
        {"nobody", 0, 0, {}},
        {"tessivar", 0, 0, {}},  // event 5 of the host itself is nothing
    };
    StartedHost host;
    for (const Case& c : cases) {
        recorderClear();
        EXPECT_EQ(host.route(c.target, 5, c.number), c.result) << c.target << " " << c.number;
        EXPECT_EQ(calls(), c.calls) << c.target << " " << c.number;
    }
}

// Tells two kinds of absence apart: a receiver that is not bound answers 0, while a component that
// is there but lacks the export answers -999.
TEST(RouteHub, AbsentReceiversAnswerZeroAndMissingAddCompPtrMinus999) {
    HostFixture host;
    host.standardComponents();
    host.programFile("quiet.dll", {"quiet", "connect", 2, {"addCompPtr"}});
    RouteHub hub(*host.registry, host.context, host.window);
    RouteHeader header = makeRouteHeader("buddy", 1, 0);
    // The hub exists before host.start(), so the same object is asked both before and after the
    // components are bound.
    EXPECT_EQ(hub.routeEvent(&header, nullptr), 0) << "before the buddy list is bound";
    host.start();
    recorderClear();
    // The engine, oscar and msn are mediums 0, 1 and 2, so the added one is number 3.
    header = makeRouteHeader("connect", 1, 3);  // the quiet medium's number
    EXPECT_EQ(hub.routeEvent(&header, nullptr), -999);
    header.number = -1;
    // The broadcast counts the mediums it goes over, not the calls that succeed: three standard
    // ones plus the quiet one make 4.
    EXPECT_EQ(hub.routeEvent(&header, nullptr), 4) << "a medium without addCompPtr still counts";
    header = makeRouteHeader("logo", 1, 0);
    EXPECT_EQ(hub.routeEvent(&header, nullptr), 1 * 10 + Logo);
}

// A medium appended as pending after the start is neither called nor counted, so the broadcast
// still answers 3.
TEST(RouteHub, BroadcastSkipsPendingMediums) {
    StartedHost host;
    host.services.addModule("C:\\new.dll", {"fresh", "connect", 2});
    host.registry->append("C:\\new.dll", Pending::Yes);
    EXPECT_EQ(host.route("connect", 3, -1), 3);
    EXPECT_TRUE(callsOf("fresh").empty());
}

// Event 0 to the host carries a PrefsRequest. The preferences are opened hidden first, and then
// the page is shown by the component whose label matches, or by the host for "general".
TEST(RouteHub, PreferencesRequestReachesTheExactLabelOnly) {
    StartedHost host;
    // Zeroed, so the fields not set below have known values: b appears as the last 0 in the
    // showPrefs2 line.
    PrefsRequest request{};
    std::strcpy(request.component, "buddy");
    std::strcpy(request.entry, "Page");
    request.a = 2;
    EXPECT_EQ(host.route("tessivar", 0, 0, &request), 15);
    EXPECT_EQ(calls(), (Lines{"host.openPreferencesHidden()", "buddy.showPrefs2(Page,2,0)"}));

    recorderClear();
    // Unlike route targets, component labels are compared with their case. The preferences still
    // open, but no page is asked for.
    std::strcpy(request.component, "Buddy");  // differs only in case
    host.route("tessivar", 0, 0, &request);
    EXPECT_EQ(calls(), Lines{"host.openPreferencesHidden()"});

    recorderClear();
    std::strcpy(request.component, "general");
    std::strcpy(request.entry, "Skins");
    host.route("tessivar", 0, 0, &request);
    EXPECT_EQ(calls(), (Lines{"host.openPreferencesHidden()", "host.showHostPage(Skins)"}));
}

// Both structures are filled without a terminating zero, so the text has to be read by the size of
// its field and not up to a terminator.
TEST(RouteHub, UnterminatedPreferencesRequestIsReadWithinItsFields) {
    StartedHost host;
    PrefsRequest request;
    std::memset(&request, 'x', sizeof request);
    // Only the text should be odd here, so the two numbers are given plain values.
    request.a = request.b = 0;
    // The answer is 15 even though no component has this label.
    EXPECT_EQ(host.route("tessivar", 0, 0, &request), 15);
    RouteHeader header;
    std::memset(&header, 'k', sizeof header);
    // Set after the fill. The target stays a run of 'k' that names no receiver, so the answer is
    // 0.
    header.event = 1;
    EXPECT_EQ(host.hub.routeEvent(&header, nullptr), 0);
}

TEST(RouteHub, HelpTopicOpensInTheHelpFile) {
    StartedHost host;
    // A writable array, because the payload parameter is a non-const void*.
    char topic[] = "help-buddy.html";
    EXPECT_EQ(host.route("tessivar", 1, 0, topic), 1);
    EXPECT_EQ(calls(), Lines{"host.showHelp(C:\\Tessivar\\tessivar.chm::/help-buddy.html)"});
}

// The menu name matches in any case, and an unknown entry or button does nothing. Where a payload
// reads "ptr", this table checks only the event number; the words of the DCC records are checked
// in the next test.
TEST(RouteHub, MenuToolbarAndKeyCommandsReachTheirComponents) {
    StartedHost host;
    struct Case {
        std::function<void()> send;
        Lines calls;
    };
    // The sends are stored as functions so that each one runs inside the loop, after the log is
    // cleared. Commands 40016 and 40017 differ only in the payload, 1 or 0, that goes to all three
    // mediums.
    const std::vector<Case> cases = {
        {[&] { host.hub.menuCommand("FILE", "e&xit"); }, {"host.destroyMainWindow()"}},
        {[&] { host.hub.menuCommand("file", "&Connect"); }, {"host.runConnectionManager()", "talk.addCompPtr(200,0)"}},
        {[&] { host.hub.menuCommand("tools", "&Buddy List"); }, {"buddy.toggleVisible()"}},
        {[&] { host.hub.menuCommand("tools", "&DCC Manager"); }, {"peerdeck.toggleVisible()"}},
        {[&] { host.hub.menuCommand("tools", "&Tile Windows"); }, {"talk.addCompPtr(300,ptr)"}},
        {[&] { host.hub.menuCommand("dcc", "&Send"); }, {"talk.addCompPtr(10,ptr)"}},
        {[&] { host.hub.menuCommand("help", "anything"); }, {"host.showHelp(C:\\Tessivar\\tessivar.chm)"}},
        {[&] { host.hub.menuCommand("file", "&Nothing"); }, {}},
        {[&] { host.hub.toolbarCommand("list channels"); }, {"engine.sendToEngine(-1,Console,/list)"}},
        {[&] { host.hub.toolbarCommand("Finger"); }, {"engine.sendToEngine(-1,Console,/finger)"}},
        {[&] { host.hub.toolbarCommand("Private Message"); }, {"talk.addCompPtr(1,0)"}},
        {[&] { host.hub.toolbarCommand("Join a Channel"); }, {"talk.addCompPtr(2,0)"}},
        {[&] { host.hub.toolbarCommand("Unknown"); }, {}},
        {[&] { host.hub.command(40001); }, {"menu.addCompPtr(1,70)"}},
        {[&] { host.hub.command(40005); }, {"menu.addCompPtr(1,68)"}},
        {[&] { host.hub.command(40015); }, {"talk.addCompPtr(201,0)"}},
        {[&] { host.hub.command(40016); }, {"engine.addCompPtr(34,1)", "oscar.addCompPtr(34,1)", "msn.addCompPtr(34,1)"}},
        {[&] { host.hub.command(40017); }, {"engine.addCompPtr(34,0)", "oscar.addCompPtr(34,0)", "msn.addCompPtr(34,0)"}},
        {[&] { host.hub.command(3001); }, {"buddy.toggleVisible()"}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        recorderClear();
        cases[i].send();
        EXPECT_EQ(calls(), cases[i].calls) << "case " << i;
    }
}

// Global because the replacement for talk's addCompPtr captures nothing and needs a place to leave
// what it read.
std::vector<std::vector<int32_t>> g_talkRecords;

TEST(RouteHub, DccRecordsAreIntArraysWithTheEncryptedFlag) {
    StartedHost host;
    g_talkRecords.clear();
    // Takes the place of the recording export, which would log the payload only as "ptr". The
    // words are copied during the call, so the record need not outlive it.
    host.context.talkAddCompPtr = [](int32_t event, void* payload) -> int32_t {
        auto* words = static_cast<int32_t*>(payload);
        // Event 10, sending a file, is read as two words and the chat events as three, so the test
        // never reads a third word of a file record.
        g_talkRecords.push_back(event == 10 ? std::vector<int32_t>{words[0], words[1]}
                                            : std::vector<int32_t>{words[0], words[1], words[2]});
        return 0;
    };
    host.hub.toolbarCommand("Encrypted DCC Chat");
    host.hub.toolbarCommand("DCC Chat");
    host.hub.menuCommand("dcc", "&EChat");
    host.hub.toolbarCommand("Send a File");
    // The third word is the encrypted flag: 1 for the encrypted button and for "&EChat", 0 for the
    // plain chat.
    EXPECT_EQ(g_talkRecords, (std::vector<std::vector<int32_t>>{{0, -1, 1}, {0, -1, 0}, {0, -1, 1}, {0, -1}}));
}

TEST(RouteHub, AlwaysOnTopReachesEveryComponent) {
    StartedHost host;
    host.hub.command(1000);
    EXPECT_TRUE(host.context.alwaysOnTop);
    Lines lines = calls();
    // Stops the test here on an empty log, since front() below needs at least one line.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "host.setTopmost(1)");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "talk.setVariableBool(always_on_top,1)"), 1);
    // One line from the host and one from each of the 11 standard components.
    EXPECT_EQ(lines.size(), 1u + 11u);
}

TEST(RouteHub, RelaysSplitTheirWordsBetweenTalkAndTheEngine) {
    StartedHost host;
    // Each word equals its index, so the log shows where it went: 6 goes to the engine, 9 to
    // neither side, and the rest to talk.
    int32_t stuff[11] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    host.hub.relayAddStuff(stuff);
    int32_t words[3] = {20, 21, 22};
    host.hub.relayAddPtr(words, nullptr);
    // A null record is ignored and adds no line to the expected calls.
    host.hub.relayAddStuff(nullptr);
    EXPECT_EQ(calls(), (Lines{"talk.addStuff(0,1,2,3,4,5,7,8,10)", "engine.fmmTrap(6)",
                              "talk.addPtr(20,21,0)", "engine.fmmTrap(22)"}));
}

}  // namespace
