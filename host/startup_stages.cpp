// Stages 0 to 6 of the component start-up, in their fixed order.
#include "startup_stages.h"

#include <vector>

#include "component_placement.h"

namespace {

// The callbacks handed to components are plain C functions; they reach the
// start-up that bound them through this pointer.
ComponentRegistry* g_activeRegistry = nullptr;
StartupView* g_activeView = nullptr;

bool isAnyOf(ComponentRecord* record, std::initializer_list<const char*> types) {
    for (const char* type : types)
        if (record->isType(type)) return true;
    return false;
}

}  // namespace

StartupStages::StartupStages(ComponentRegistry& registry, HostContext& context,
                             HostServices& services, StartupView& view)
    : m_registry(registry), m_context(context), m_services(services), m_view(view) {
    // The callbacks carry no context argument for their start-up, so the stages constructed last
    // receive them.
    g_activeRegistry = &registry;
    g_activeView = &view;
}

StartupStages::~StartupStages() {
    // Only stages whose view is still the bound one clear the pointers, so destroying an older
    // object does not unhook a newer one built on another view.
    if (g_activeView == &m_view) {
        g_activeRegistry = nullptr;
        g_activeView = nullptr;
    }
}

// The context gets the number before the view is told, so code that runs under stageDone already
// reads the new stage.
void StartupStages::finishStage(int stage) {
    m_context.stage = stage;
    m_view.stageDone(stage);
}

// Each number passed to finishStage is that of the stage about to run: 1 after stage0Load, up to 7
// when stage6Buddy is done. Later stages rely on what earlier ones left in the members and the
// context, so the order must hold.
int StartupStages::startComponents() {
    m_registry.loadIni(m_context.paths.globalDir + "Component.ini");
    m_registry.scanDirectory(m_context.paths.programDir);
    // This check comes before stage0Load, so a failed start returns with no stage run and
    // m_context.stage untouched.
    if (!m_registry.hasRequiredTypes()) {
        m_view.hideSplash();
        m_services.messageBox(m_context.mainWindow,
                              "Unable to find all components needed to run Tessivar, please "
                              "reinstall or go to Preferences->Components and find them.",
                              "Error Loading Core Components.", HostServices::BoxButtons::Ok);
        return 0;
    }
    stage0Load();
    finishStage(1);
    stage1Drawer();
    finishStage(2);
    stage2Talk();
    finishStage(3);
    stage3PeerdeckAndToolbar();
    finishStage(4);
    stage4Favorites();
    finishStage(5);
    stage5Connect();
    finishStage(6);
    stage6Buddy();
    finishStage(7);
    return 1;
}

// Pending records are passed over here and in the later loops. A record that fails to load is
// skipped without stopping the others.
void StartupStages::stage0Load() {
    const HostPaths& paths = m_context.paths;
    for (int i = 0; i < m_registry.count(); ++i) {
        ComponentRecord* record = m_registry.record(i);
        if (record->pending()) continue;
        record->load(paths.settingsDir, paths.skinDir, paths.globalDir);
        if (!record->loaded()) continue;
        // These four types get their controls later, once they are wired or placed: talk in stage
        // 2, peerdeck and toolbar in stage 3, BuddyList in stage 6. A type removed from this list
        // would have initControls run twice.
        if (!isAnyOf(record, {"talk", "BuddyList", "peerdeck", "toolbar"})) record->initControls();
    }
}

// The caller must have checked that a "list" component exists, since the lookup at the end is used
// without a test. m_drawerFont must be set by then too, because the record carries it to the new
// list. The result is the id by which the other stages name the list.
int32_t StartupStages::createDrawerList(ListEventCallback callback) {
    ListCreateRecord create{};
    create.parent = m_context.mainWindow;
    create.hoverBackColor = 0xFF0018;
    create.hoverTextColor = 0xFFC700;
    create.selectedTextColor = 0xFFC700;
    create.selectedBackColor = 0;
    create.textColor = 0xFFC700;
    create.backColor = 0;
    create.groupBoxes = 1;
    create.selectOnClick = 0;
    create.reserved52[2] = 12;
    create.indent = 11;
    create.visible = 1;
    create.font = m_drawerFont;
    create.callback = callback;
    return m_registry.findByType("list")->addCompPtr(LIST_CREATE, &create);
}

void StartupStages::stage1Drawer() {
    // The font resource is added before createDrawerFont asks for a font, and the font exists
    // before either list is created with it.
    m_view.addFontResource();
    if (m_registry.findByType("list")) {
        m_drawerFont = m_view.createDrawerFont();
        // An id stays -1 when the skin does not show that control or there is no list component.
        // Stage 4 tests the favorites id for this.
        if (m_view.drawerControlVisible("channels")) m_channelsList = createDrawerList(&channelsListCallback);
        if (m_view.drawerControlVisible("favorites")) m_favoritesList = createDrawerList(&favoritesListCallback);
    }
    m_view.createScrollControls();
    if (ComponentRecord* menu = m_registry.findByType("menu")) {
        m_context.menuAddCompPtr = menu->exportOf<AddCompPtrFn>("addCompPtr");
        StartupView::Placement placement = m_view.mainControl("menu");
        // place takes a width and a height, not edges: a rect with left 10 and right 110 is placed
        // at 10 with width 100.
        const RECT& r = placement.rect;
        if (ComponentInstance* placed = menu->instance(0))
            placed->place(r.left, r.top, r.right - r.left, r.bottom - r.top);
        // The menu is placed even when its control is hidden, but its constraints are applied only
        // when it is shown.
        if (placement.visible) menu->setConstraints(0);
    }
    placement::placeLogo(m_registry, m_view.bodySize());
}

// Needs stage 1 to have run, since talk is given the channel list's id before its controls are
// created. Without a talk component the conversation area is not placed either.
void StartupStages::stage2Talk() {
    ComponentRecord* talk = m_registry.findByType("talk");
    if (!talk) return;
    if (auto fn = talk->exportOf<SetYoureOnFn>("setYoureOn")) fn(m_channelsList);
    talk->initControl(-1, m_context.mainWindow);
    talk->initControls();
    m_context.talkAddCompPtr = talk->exportOf<AddCompPtrFn>("addCompPtr");
    placement::placeConversationArea(m_registry, m_view.bodySize());
}

void StartupStages::stage3PeerdeckAndToolbar() {
    if (ComponentRecord* peerdeck = m_registry.findByType("Peerdeck")) {
        // These exports are kept in the context for use after this stage: stage 5 passes
        // peerdeckInfo on to a version 1 connect component, so it has to be filled before that.
        m_context.peerdeckToggleVisible = peerdeck->exportOf<ToggleVisibleFn>("toggleVisible");
        m_context.peerdeckInfo = peerdeck->exportOf<DccInfoFn>("info");
        m_context.peerdeckAddCompPtr = peerdeck->exportOf<AddCompPtrFn>("addCompPtr");
        if (ComponentInstance* placed = peerdeck->instance(0)) placed->place(30, 30, 378, 177);
        peerdeck->setConstraints(0);
        peerdeck->initControls();
    }
    if (ComponentRecord* toolbar = m_registry.findByType("ToolBar")) {
        placement::placeToolbar(m_registry, m_view.mainControl("toolbar").rect);
        toolbar->initControls();
    }
}

void StartupStages::stage4Favorites() {
    // Stays null when there is no favorites component or it lacks the export. Talk's
    // setListResults is still called then, with the null.
    UpdateListFn updateList = nullptr;
    if (ComponentRecord* favorites = m_registry.findByType("favorites")) {
        updateList = favorites->exportOf<UpdateListFn>("updateList");
        // The drawer shows the favorites in their own list.
        if (m_favoritesList != -1) m_view.attachFavorites(*favorites, m_favoritesList);
    }
    if (ComponentRecord* talk = m_registry.findByType("talk"))
        if (auto fn = talk->exportOf<SetListResultsFn>("setListResults")) fn(updateList);
}

// Walks the records in registry order, so miscellaneous and connect components start interleaved
// as they are listed. Version 2 connect components are simply started, while version 1 is first
// wired to talk and peerdeck. With another version, such as the -1 of a component without
// getVersion, a record is listed and numbered but not started.
void StartupStages::stage5Connect() {
    ComponentRecord* talk = m_registry.findByType("talk");
    ComponentRecord* peerdeck = m_registry.findByType("Peerdeck");
    int32_t number = 0;
    for (int i = 0; i < m_registry.count(); ++i) {
        ComponentRecord* record = m_registry.record(i);
        if (record->pending()) continue;
        if (record->isType("miscellaneous")) {
            record->start();
            continue;
        }
        if (!record->isType("connect")) continue;
        m_view.addToConnectionManager(*record);
        // The number counts connect records only: for connect, menu, connect the two mediums get 0
        // and 1, not 0 and 2.
        record->setNumber(number++);
        int32_t version = record->getVersion();
        if (version == 2) {
            record->start();
        } else if (version == 1) {
            if (auto fn = record->exportOf<SetDccPtrFn>("setDccPtr")) fn(m_context.peerdeckInfo);
            // The context holds one set of engine functions, so if two version 1 records exist,
            // the later one's replace the earlier one's.
            m_context.engineFmmTrap = record->exportOf<FmmTrapFn>("fmmTrap");
            m_context.engineAddCompPtr = record->exportOf<AddCompPtrFn>("addCompPtr");
            SendToEngineFn sendToEngine = nullptr;
            if (talk) {
                m_context.talkAddStuff = talk->exportOf<AddStuffFn>("addStuff");
                m_context.talkAddPtr = talk->exportOf<AddPtrFn>("addPtr");
                if (auto fn = talk->exportOf<SetFmmTrapFn>("setFmmTrap")) fn(m_context.engineFmmTrap);
                sendToEngine = record->exportOf<SendToEngineFn>("sendToEngine");
                m_context.engineSendToEngine = sendToEngine;
                if (auto fn = talk->exportOf<SetSendToEngineFn>("setSendToEngine")) fn(sendToEngine);
                if (auto fn = record->exportOf<SetWndFn>("setWnd")) fn(m_context.mainWindow);
                // Started only after talk has the engine's functions and the engine has the main
                // window, so both sides are wired before it runs.
                record->start();
            }
            if (peerdeck)
                if (auto fn = peerdeck->exportOf<SetSendToEngineFn>("setSendToEngine")) fn(sendToEngine);
        }
    }
}

// The buddy list receives its list factory and the connect modules before initControls, so both
// are in place when its controls are made.
void StartupStages::stage6Buddy() {
    if (ComponentRecord* buddy = m_registry.findByType("BuddyList")) {
        if (auto fn = buddy->exportOf<SetGetListFn>("setGetList")) fn(&makeListForBuddy);
        m_context.buddyAddCompPtr = buddy->exportOf<AddCompPtrFn>("addCompPtr");
        m_context.buddyToggleVisible = buddy->exportOf<ToggleVisibleFn>("toggleVisible");
        if (auto fn = buddy->exportOf<SetComponentsFn>("setComponents")) {
            // The array is freed when this block ends, so the pointer handed to setComponents is
            // good only during that call. With no connect records the count is 0.
            std::vector<HMODULE> modules;
            for (int i = 0; i < m_registry.count(); ++i) {
                ComponentRecord* record = m_registry.record(i);
                if (!record->pending() && record->isType("connect")) modules.push_back(record->module());
            }
            fn(static_cast<int32_t>(modules.size()), modules.data());
        }
        if (ComponentInstance* placed = buddy->instance(0)) placed->place(30, 30, 122, 236);
        buddy->setConstraints(0);
        buddy->initControls();
    }
    // Runs after all the initControls calls of the stages, and reaches every record that is not
    // pending, whatever its type.
    for (int i = 0; i < m_registry.count(); ++i) {
        ComponentRecord* record = m_registry.record(i);
        if (!record->pending()) record->setVariableBool("always_on_top", m_context.alwaysOnTop);
    }
}

void StartupStages::channelsListCallback(HWND listWindow, int32_t listId, int32_t event,
                                         intptr_t value, intptr_t extra) {
    // A list may still call back after the stages are destroyed; the event is then dropped. Both
    // pointers are set and cleared together, so testing the view covers the registry used below.
    if (!g_activeView) return;
    if (event == LIST_EVENT_SCROLLED) {
        g_activeView->setDrawerScrollPosition(static_cast<int>(value));
        return;
    }
    if (event == LIST_EVENT_CONTENT_HEIGHT) {
        g_activeView->setDrawerScrollRange(static_cast<int>(value));
        return;
    }
    // Talk is looked up on each event, so an event that comes while there is no such component, or
    // one without statusUpdate, is ignored.
    if (ComponentRecord* talk = g_activeRegistry->findByType("talk"))
        if (auto fn = talk->exportOf<TalkStatusUpdateFn>("statusUpdate")) fn(listWindow, listId, event, value, extra);
}

void StartupStages::favoritesListCallback(HWND, int32_t, int32_t event, INT_PTR value, INT_PTR) {
    if (g_activeView) g_activeView->favoritesListEvent(event, value);
}

int32_t StartupStages::makeListForBuddy(HWND parent, INT_PTR out[2]) {
    // The answer is 0 both when no start-up is bound and when the registry reports that it made no
    // list.
    return g_activeRegistry && g_activeRegistry->makeListForBuddy(parent, out) ? 1 : 0;
}
