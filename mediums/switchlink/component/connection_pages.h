// The medium's pages in the host's Connection Manager and connection
// wizard. The Connection Manager's page (101) picks or takes an account
// with its password and display name and signs it on; the wizard's page
// (106) takes one account, which may be signed on automatically from then
// on. Both remember the accounts.
#pragma once

#include <stdint.h>

#include <string>

#include "gui_context.h"

namespace msn {

class ConnectionPage {
public:
    explicit ConnectionPage(GuiContext& gui) : m_gui(gui) {}
    ~ConnectionPage() { destroy(); }

    // showConnectionDialog: made once as a child of `parent` at (7, 95);
    // whether it was visible before.
    int32_t show(bool show, HWND parent);
    // connectResult: 1 keeps the Connection Manager open (the input was
    // refused), 2 lets it close.
    int32_t result(int32_t chosen);
    void destroy();
    // From the page's procedure (medium::pageProcedure).
    void attach(HWND page);
    void command(int control, int code);

private:
    void fill();
    void showAccount(const std::string& name);
    void deleteSelected();
    void refuse(const char* text);

    GuiContext& m_gui;
    HWND m_page = nullptr;
};

class WizardPage {
public:
    explicit WizardPage(GuiContext& gui) : m_gui(gui) {}
    ~WizardPage() { destroy(); }

    // showConnectionWizard: `show` makes and shows the page; otherwise the
    // page is checked, and nonzero keeps the wizard on it.
    int32_t show(bool show, HWND parent);
    // connectionWizardOk: the account given is signed on and remembered;
    // the page stays when its session could not be made.
    int32_t ok();
    void destroy();

private:
    int32_t check();

    GuiContext& m_gui;
    HWND m_page = nullptr;
};

}  // namespace msn
