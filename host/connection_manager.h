// The Connection Manager (dialog 139) and the first-run connection wizard
// (dialog 162). Both only frame, order and finish: every chat medium makes
// and reads its own pages through its page exports (showConnectionDialog,
// connectResult, showConnectionWizard, connectionWizardOk,
// connectionWizardCancel), so a medium of any kind takes part without the
// host knowing what its pages hold. A medium without those exports is
// framed without a page.
#pragma once

#include <vector>

#include "component_record.h"
#include "host_context.h"
#include "host_services.h"

// Where the wizard is: page 0 the introduction, page k the k-th chosen
// medium; the chosen mediums are positions in the manager's list, in list
// order. Kept for the life of the process.
struct WizardState {
    int page = 0;
    std::vector<int> chosen;
};

class ConnectionManager {
public:
    explicit ConnectionManager(HostServices& services) : m_services(services) {}

    // Every non-pending connect component, in registry order (start-up).
    void addMedium(ComponentRecord& record) { m_mediums.push_back(&record); }

    // Runs the Connection Manager modally. "Show @Startup" changes
    // context.showConnectionDialogOnStartup; Connect writes
    // Connection/Focus into the settings file.
    void showManager(HWND owner, HINSTANCE instance, HostContext& context);
    // Runs the connection wizard modally.
    void showWizard(HWND owner, HINSTANCE instance);

private:
    HostServices& m_services;
    std::vector<ComponentRecord*> m_mediums;
    WizardState m_wizard;
};
