// The switchlink component: what its exports keep between calls and its
// life from start to unload. Every export runs on the host's GUI thread;
// the network thread reaches the component only through routed events (a
// self event, connect 30, makes on the GUI thread what the thread needs).
//
// Life: the host loads the library, hands it its settings directory,
// window and number, and starts it: the settings are read, the menus
// loaded and the network thread started, which signs on the account chosen
// for automatic connection. hideAll saves the settings. When the library
// is released after start, the network thread is stopped first, then the
// settings are saved once more and everything is freed (unload).
#pragma once

#include <stdint.h>

#include <memory>
#include <string>

#include "buddy_wizard_page.h"
#include "component_exports.h"
#include "connection_pages.h"
#include "core.h"
#include "gui_context.h"
#include "menus.h"
#include "network_thread.h"
#include "prefs_pages.h"
#include "route_send.h"

namespace msn {

class MsnComponent {
public:
    // `module` holds the component's resources.
    explicit MsnComponent(HINSTANCE module) : m_module(module) {}
    ~MsnComponent() { unload(); }
    MsnComponent(const MsnComponent&) = delete;
    MsnComponent& operator=(const MsnComponent&) = delete;

    void setConfig(const char* directory) { m_configDirectory = directory ? directory : ""; }
    void create(HWND hostWindow) { m_hostWindow = hostWindow; }
    void setNumber(int32_t number);
    void start();
    void hideAll();
    void unload();
    // The library is being released.
    void released();

    int32_t addCompPtr(int32_t event, void* record);

    int32_t showConnectionDialog(int32_t show, HWND parent);
    int32_t connectResult(int32_t chosen);
    int32_t showConnectionWizard(int32_t show, HWND parent);
    int32_t connectionWizardOk();
    int32_t connectionWizardCancel();
    int32_t buddyWizardShow(int32_t mode, HWND parent, const char* group, const char* buddy);
    void buddyWizardEnd();

    void showPrefs(HWND parent, const char* page);
    void prefOk();
    int32_t prefApply();
    void prefCancel();
    PrefEntry* getPrefEntries();

private:
    struct Medium {
        explicit Medium(MsnComponent& component);
        MsnSettings settings;
        medium::HostWindowSink hostSink;
        MsnCore core;
        NetworkThread thread;
        GuiContext gui;
        ConnectionPage connectionPage;
        WizardPage wizardPage;
        BuddyWizardPage buddyWizardPage;
        PreferencePages preferences;
    };
    void destroyDialogs();

    HINSTANCE m_module;
    HWND m_hostWindow = nullptr;
    int32_t m_number = 0;
    std::string m_configDirectory;
    ComponentMenus m_menus;
    std::unique_ptr<Medium> m_medium;  // from start to unload
};

}  // namespace msn
