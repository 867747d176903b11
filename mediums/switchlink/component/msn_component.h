// The switchlink component (medium_component.h): its parts from start to
// unload, and the buddy wizard's page, whose exports are its own. The
// network thread reaches the component only through routed events (a self
// event, connect 30, makes on the GUI thread what the thread needs).
#pragma once

#include <stdint.h>

#include "buddy_wizard_page.h"
#include "connection_pages.h"
#include "core.h"
#include "gui_context.h"
#include "medium_component.h"
#include "menus.h"
#include "network_thread.h"
#include "prefs_pages.h"
#include "route_send.h"

namespace msn {

struct MsnParts {
    explicit MsnParts(const medium::ComponentPlace& place);
    // The menus are loaded before the thread runs, so that the console it
    // opens gets its menu.
    void begin();
    void end();
    void onEvent(int32_t event, void* record);

    MsnSettings settings;
    medium::HostWindowSink hostSink;
    MsnCore core;
    NetworkThread thread;
    GuiContext gui;
    ConnectionPage connectionPage;
    WizardPage wizardPage;
    BuddyWizardPage buddyWizardPage;
    PreferencePages preferences;
    ComponentMenus menus;
};

class MsnComponent : public medium::MediumComponent<MsnParts> {
public:
    using MediumComponent::MediumComponent;

    int32_t buddyWizardShow(int32_t mode, HWND parent, const char* group, const char* buddy);
    void buddyWizardEnd();
};

}  // namespace msn
