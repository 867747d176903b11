// The oscarlink component (medium_component.h): its parts from start to
// unload, and the buddy wizard's page, whose exports are its own.
#pragma once

#include <stdint.h>

#include "buddy_wizard_page.h"
#include "connection_pages.h"
#include "core.h"
#include "medium_component.h"
#include "menus.h"
#include "network_thread.h"
#include "prefs_pages.h"
#include "route_send.h"

namespace oscar {

struct OscarParts {
    explicit OscarParts(const medium::ComponentPlace& place);
    // The menus are loaded before the thread runs, so that the consoles it
    // opens and the buddy list's first entries get them.
    void begin();
    void end();
    void onEvent(int32_t event, void* record);

    OscarSettings settings;
    medium::HostWindowSink hostSink;
    OscarCore core;
    NetworkThread thread;
    GuiContext gui;
    ConnectionPage connectionPage;
    WizardPage wizardPage;
    PreferencePages preferences;
    BuddyWizardPage buddyWizard;
    ComponentMenus menus;

private:
    void destroyDialogs();
};

class OscarComponent : public medium::MediumComponent<OscarParts> {
public:
    using MediumComponent::MediumComponent;

    int32_t buddyWizardShow(int32_t mode, HWND parent, const char* group, const char* buddy, int32_t import,
                            int32_t keepGroups, const char* path);
    void buddyWizardEnd();
};

}  // namespace oscar
