// The staged component start-up run from the splash's first tick: loading,
// placing, wiring and starting every component in a fixed order.
#pragma once

#include "component_registry.h"
#include "host_context.h"
#include "route_list.h"

// What the stages need from the main window, its skin and the splash.
class StartupView {
public:
    virtual ~StartupView() = default;
    struct Placement {
        bool visible = false;
        RECT rect{};  // resolved for the body's size
    };
    virtual SIZE bodySize() = 0;  // the window without the drawer
    virtual Placement mainControl(const char* name) = 0;       // "Main Interface" control
    virtual bool drawerControlVisible(const char* name) = 0;   // "Drawer" control
    virtual void stageDone(int stage) = 0;                     // repaint the splash now
    virtual void hideSplash() = 0;
    virtual void addFontResource() = 0;                        // "tahoma.ttf"
    virtual HFONT createDrawerFont() = 0;
    virtual void createScrollControls() = 0;
    virtual void setDrawerScrollPosition(int position) = 0;
    virtual void setDrawerScrollRange(int range) = 0;
    // The favorites component fills the drawer's favorites list.
    virtual void attachFavorites(ComponentRecord& favorites, int32_t listId) = 0;
    virtual void favoritesListEvent(int32_t event, INT_PTR value) = 0;
    virtual void addToConnectionManager(ComponentRecord& record) = 0;
};

class StartupStages {
public:
    StartupStages(ComponentRegistry& registry, HostContext& context, HostServices& services,
                  StartupView& view);
    ~StartupStages();

    // 1 when every stage ran, 0 when required components are missing.
    int startComponents();

    int32_t channelsList() const { return m_channelsList; }
    int32_t favoritesList() const { return m_favoritesList; }

    // The channel list's callback: scroll events feed the drawer scroll bar,
    // the rest goes to the conversation component's statusUpdate.
    static void channelsListCallback(HWND listWindow, int32_t listId, int32_t event,
                                     intptr_t value, intptr_t extra);
    // The favorites list's callback: its rows' events go to the drawer.
    static void favoritesListCallback(HWND listWindow, int32_t listId, int32_t event, INT_PTR value,
                                      INT_PTR extra);
    // The buddy list's list factory (setGetList).
    static int32_t makeListForBuddy(HWND parent, INT_PTR out[2]);

private:
    void stage0Load();
    void stage1Drawer();
    void stage2Talk();
    void stage3PeerdeckAndToolbar();
    void stage4Favorites();
    void stage5Connect();
    void stage6Buddy();
    void finishStage(int stage);
    int32_t createDrawerList(ListEventCallback callback);

    ComponentRegistry& m_registry;
    HostContext& m_context;
    HostServices& m_services;
    StartupView& m_view;
    HFONT m_drawerFont = nullptr;
    int32_t m_channelsList = -1;
    int32_t m_favoritesList = -1;
};
