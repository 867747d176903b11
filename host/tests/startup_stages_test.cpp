// The staged start-up against recording components: the whole call
// sequence, the missing-components stop and the drawer list callback.
#include <gtest/gtest.h>

#include "host_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Builds the calls one component receives while it is loaded. The three directories come before
// create(), and the all-zero placement comes before initControl. Components passed with false get
// their initControl in a later stage, after their real placement or other set-up.
Lines stageZero(const std::string& name, bool initControl) {
    Lines lines = {name + ".setConfig(C:\\Tessivar\\users\\default\\)",
                   name + ".setSkin(C:\\Tessivar\\skins\\Default\\)",
                   name + ".setGlobal(C:\\Tessivar\\users\\global\\)", name + ".create()",
                   name + ".setConstraints(0,{0,0,0,0})"};
    if (initControl) lines.push_back(name + ".initControl(0)");
    return lines;
}

TEST(StartupStages, RunsEveryStageInItsOrder) {
    HostFixture host;
    host.standardComponents();
    ASSERT_EQ(host.start(), 1);

    Lines expected;
    // The list is in load order, and each component goes through its whole block before the next
    // one begins. The flag is false for talk, buddy, peerdeck and toolbar, whose initControl calls
    // appear in the later stages below.
    for (auto [name, init] : std::initializer_list<std::pair<const char*, bool>>{
             {"engine", true}, {"list", true}, {"oscar", true}, {"talk", false}, {"buddy", false},
             {"peerdeck", false}, {"menu", true}, {"toolbar", false}, {"msn", true},
             {"logo", true}, {"favorites", true}}) {
        Lines part = stageZero(name, init);
        expected.insert(expected.end(), part.begin(), part.end());
    }
    // Each medium is added to the host and numbered before its version is asked for and before it
    // is started. The numbers follow the load order: engine 0, oscar 1, msn 2. Engine also
    // receives its pointers and its window before start(), so moving start() up would change the
    // sequence.
    Lines rest = {
        "host.stage(1)",
        "host.addFontResource()", "list.addCompPtr(0,ptr)", "list.addCompPtr(0,ptr)",
        "host.createScrollControls()", "menu.setConstraints(0,{10,5,210,25})",
        "logo.setConstraints(0,{5,418,124,475})", "host.stage(2)",
        "talk.setYoureOn(1)", "talk.initControl(-1)", "talk.initControl(0)",
        "talk.setMConstraints(20,50,620,426)", "host.stage(3)",
        "peerdeck.setConstraints(0,{30,30,408,207})", "peerdeck.initControl(0)",
        "toolbar.setConstraints(0,{200,440,600,470})", "toolbar.initControl(0)", "host.stage(4)",
        "host.attachFavorites(favorites,1)", "talk.setListResults(ptr)", "host.stage(5)",
        "host.addMedium(engine)", "engine.setNumber(0)", "engine.getVersion()", "engine.setDccPtr(ptr)",
        "talk.setFmmTrap(ptr)", "talk.setSendToEngine(ptr)", "engine.setWnd(16)", "engine.start()",
        "peerdeck.setSendToEngine(ptr)",
        "host.addMedium(oscar)", "oscar.setNumber(1)", "oscar.getVersion()", "oscar.start()",
        "host.addMedium(msn)", "msn.setNumber(2)", "msn.getVersion()", "msn.start()", "host.stage(6)",
        "buddy.setGetList(fn)", "buddy.setComponents(3,[1 3 9])",
        "buddy.setConstraints(0,{30,30,152,266})", "buddy.initControl(0)"};
    expected.insert(expected.end(), rest.begin(), rest.end());
    // The option goes to all eleven components in load order, after buddy, the last one, has been
    // initialised.
    for (const char* name : {"engine", "list", "oscar", "talk", "buddy", "peerdeck", "menu",
                             "toolbar", "msn", "logo", "favorites"})
        expected.push_back(std::string(name) + ".setVariableBool(always_on_top,0)");
    expected.push_back("host.stage(7)");

    // Compares the complete recording, so an extra, missing or moved call fails the test even
    // where the final state would be the same.
    EXPECT_EQ(calls(), expected);
    EXPECT_EQ(host.context.stage, 7);
    EXPECT_NE(host.context.talkAddCompPtr, nullptr);
    EXPECT_NE(host.context.buddyAddCompPtr, nullptr);
    EXPECT_NE(host.context.engineSendToEngine, nullptr);
}

TEST(StartupStages, MissingRequiredTypeStopsBeforeLoadingAnything) {
    HostFixture host;
    // Compared with the full start above, peerdeck, msn, logo and favorites are left out. The
    // engine and the other modules are present, so the stop comes from the incomplete set and not
    // from an empty directory.
    host.services.addModule(kProgramDir + "connect.dll", {"engine", "connect", 1});
    host.programFile("list.dll", {"list", "list"});
    host.programFile("talk.dll", {"talk", "talk"});
    host.programFile("buddy.dll", {"buddy", "BuddyList"});
    host.programFile("menu.dll", {"menu", "menu"});
    host.programFile("toolbar.dll", {"toolbar", "ToolBar"});
    host.programFile("oscar.dll", {"oscar", "connect", 2});

    EXPECT_EQ(host.start(), 0);
    // The one recorded line belongs to the host. No component got even its first setConfig call,
    // which shows that the check runs before loading.
    EXPECT_EQ(calls(), Lines{"host.hideSplash()"});
    EXPECT_EQ(host.services.boxes,
              Lines{"Error Loading Core Components.|Unable to find all components needed to run "
                    "Tessivar, please reinstall or go to Preferences->Components and find them."});
    EXPECT_EQ(host.context.stage, 0);
    EXPECT_EQ(host.context.talkAddCompPtr, nullptr);
}

TEST(StartupStages, WithoutAVisibleChannelListTalkIsToldMinusOne) {
    HostFixture host;
    host.standardComponents();
    host.window.channelsVisible = false;
    host.window.menuVisible = false;
    host.start();
    // Without a visible channel list the id stays -1, and that same value is handed to talk in
    // place of the list's id.
    EXPECT_EQ(host.stages->channelsList(), -1);
    Lines talk = callsOf("talk");
    EXPECT_NE(std::find(talk.begin(), talk.end(), "talk.setYoureOn(-1)"), talk.end());
    Lines menu = callsOf("menu");
    // A visible menu is placed twice, first at all zeros during load and then at its real
    // rectangle in stage 1. With the menu hidden only the first call remains, hence the count of
    // 1.
    EXPECT_EQ(std::count_if(menu.begin(), menu.end(), [](auto& l) { return l.starts_with("menu.setConstraints"); }), 1)
        << "only the all-zero placement of load";
}

TEST(StartupStages, ComponentsWithoutExportsNeverStopTheStartUp) {
    HostFixture host;
    host.standardComponents();
    // A medium with nothing but getDllType: numbered, never started.
    host.programFile("bare.dll", {"bare", "connect", 2, {}, {"getDllType"}});
    ASSERT_EQ(host.start(), 1);
    EXPECT_TRUE(callsOf("bare").empty());
    // The bare module was added after the standard ones, so its record is the last. The path check
    // confirms this before the record's other fields are looked at.
    ComponentRecord* bare = host.registry->record(host.registry->count() - 1);
    ASSERT_EQ(bare->path(), kProgramDir + "bare.dll");
    // The three standard media hold 0 to 2, so this one gets 3. A number is given even when the
    // module has no setNumber to receive it, and getVersion answers -1 when that export is absent.
    EXPECT_EQ(bare->number, 3);
    EXPECT_EQ(bare->getVersion(), -1);
}

// Global because captureCreate is installed as a plain function pointer and can capture nothing.
// It keeps its content between tests, so it is cleared before each use.
std::vector<ListCreateRecord> g_created;

// Copies the record, as the pointer need not stay valid after the call. The result serves as the
// list's id: the first creation returns 1 + 40 = 41 and the second 42. Other codes are answered as
// well but not stored.
int32_t captureCreate(int32_t code, void* payload) {
    if (code == LIST_CREATE) g_created.push_back(*static_cast<ListCreateRecord*>(payload));
    return static_cast<int32_t>(g_created.size()) + 40;
}

TEST(StartupStages, DrawerListsGetTheDrawersCreateRecord) {
    HostFixture host;
    host.standardComponents();
    // Has to happen before start(), which creates both drawer lists.
    host.services.replaceExport(kProgramDir + "list.dll", "addCompPtr", reinterpret_cast<void*>(&captureCreate));
    g_created.clear();
    ASSERT_EQ(host.start(), 1);
    ASSERT_EQ(g_created.size(), 2u);
    // The ids tell the order: the channel list is created first and the favorites list second.
    EXPECT_EQ(host.stages->channelsList(), 41);
    EXPECT_EQ(host.stages->favoritesList(), 42);
    for (const ListCreateRecord& record : g_created) {
        // The bitwise OR is zero only if all four edges are zero, so one comparison covers the
        // rectangle. The sort and option fields below are checked the same way.
        EXPECT_EQ(record.rect.left | record.rect.top | record.rect.right | record.rect.bottom, 0);
        EXPECT_EQ(record.parent, host.context.mainWindow);
        // A COLORREF keeps blue in the high byte and red in the low one, so 0xFF0018 is RGB(24, 0,
        // 255) and 0xFFC700 is RGB(0, 199, 255).
        EXPECT_EQ(record.hoverBackColor, 0xFF0018u);
        EXPECT_EQ(record.hoverTextColor, 0xFFC700u);
        EXPECT_EQ(record.selectedTextColor, 0xFFC700u);
        EXPECT_EQ(record.selectedBackColor, 0u);
        EXPECT_EQ(record.textColor, 0xFFC700u);
        EXPECT_EQ(record.backColor, 0u);
        EXPECT_EQ(record.groupBoxes, 1);
        EXPECT_EQ(record.selectOnClick, 0);
        EXPECT_EQ(record.reserved52[0], 0);
        EXPECT_EQ(record.reserved52[1], 0);
        EXPECT_EQ(record.reserved52[2], 12);
        EXPECT_EQ(record.sortItems | record.sortGroups | record.optionMask, 0);
        EXPECT_EQ(record.indent, 11);
        EXPECT_EQ(record.visible, 1);
        EXPECT_EQ(record.font, reinterpret_cast<HFONT>(0x77));
        EXPECT_EQ(record.ownerMenu, nullptr);
    }
    // The two records agree in every field checked in the loop. The callback is what separates the
    // events of one list from those of the other.
    EXPECT_EQ(g_created[0].callback, &StartupStages::channelsListCallback);
    EXPECT_EQ(g_created[1].callback, &StartupStages::favoritesListCallback);
}

TEST(StartupStages, ChannelListScrollEventsStayWithTheDrawer) {
    HostFixture host;
    host.standardComponents();
    host.start();
    // Drops the calls of the start, so the comparison below sees only what the three events cause.
    recorderClear();
    StartupStages::channelsListCallback(nullptr, 1, LIST_EVENT_SCROLLED, 40, 0);
    StartupStages::channelsListCallback(nullptr, 1, LIST_EVENT_CONTENT_HEIGHT, 120, 0);
    // Scrolling and content height end at the host's drawer. A double click is passed on to talk,
    // with the list id 1, the value 7 and the final 0 unchanged.
    StartupStages::channelsListCallback(nullptr, 1, LIST_EVENT_DOUBLE_CLICK, 7, 0);
    EXPECT_EQ(calls(), (Lines{"host.scrollPosition(40)", "host.scrollRange(120)",
                              "talk.statusUpdate(1,6,7,0)"}));
}

TEST(StartupStages, ListFactoryMakesAFreshListInstanceForTheBuddyList) {
    HostFixture host;
    host.standardComponents();
    host.start();
    recorderClear();
    INT_PTR out[2] = {0, 0};
    EXPECT_EQ(StartupStages::makeListForBuddy(reinterpret_cast<HWND>(32), out), 1);
    // The list component was initialised as instance 0 during load, so the fresh one is instance
    // 1, the number that initControl receives below.
    EXPECT_EQ(out[1], 1);
    EXPECT_EQ(out[0], 0x101);
    // Only create and initControl are repeated. The directories were given to the module at load
    // and are not sent again.
    EXPECT_EQ(calls(), (Lines{"list.create()", "list.initControl(1)"}));
}

}  // namespace
