// The hub of the main window: delivers routed events to their receivers and
// turns the host's menu, toolbar, keyboard and relay messages into calls on
// the bound components. The only switch on target type lives here.
#pragma once

#include <string>

#include "component_registry.h"
#include "host_context.h"
#include "route.h"
#include "route_talk.h"

// What the hub asks of the main window and its dialogs.
class HostActions {
public:
    virtual ~HostActions() = default;
    // Opens or activates the preferences dialog with every page hidden.
    virtual HWND openPreferencesHidden() = 0;
    virtual void openPreferences() = 0;
    // Shows the top-level host page after "General" named page, if any.
    virtual void showHostPage(const std::string& page) = 0;
    // The help file alone, or "file::/topic".
    virtual void showHelp(const std::string& target) = 0;
    virtual void runConnectionManager() = 0;
    virtual void destroyMainWindow() = 0;
    // Topmost on or off, with item 1000 of the system menu checked to match.
    virtual void setTopmost(bool onTop) = 0;
    virtual void toggleMainWindowShown() = 0;
};

class RouteHub {
public:
    RouteHub(ComponentRegistry& registry, HostContext& context, HostActions& actions);

    LRESULT routeEvent(const RouteHeader* header, void* payload);
    void menuCommand(const char* menu, const char* item);
    void toolbarCommand(const char* tip);
    void command(int id);
    void setAlwaysOnTop(bool onTop);
    void relayAddStuff(const int32_t* words);
    void relayAddPtr(const int32_t* words, void* pointer);

private:
    int32_t talk(TalkEventNumber event, void* payload);
    void connectionManagerThenFocus();
    void toggleBuddyList();
    void openHelpFile();
    LRESULT preferencesRequest(const PrefsRequest* request);

    ComponentRegistry& m_registry;
    HostContext& m_context;
    HostActions& m_actions;
};
