// The medium's pages in the host's Connection Manager and connection
// wizard. The Connection Manager's page (101) picks or takes an AIM screen
// name or ICQ UIN with its password and profile text and signs it on; the
// wizard's page (113) takes one AIM and one ICQ account, each of which may
// be signed on automatically from then on. Both remember the accounts.
#pragma once

#include <stdint.h>

#include <string>

#include "gui_context.h"

namespace oscar {

class ConnectionPage {
public:
    explicit ConnectionPage(GuiContext& gui) : m_gui(gui) {}
    ~ConnectionPage() { destroy(); }

    // showConnectionDialog: made once as a child of `parent` at (7, 95);
    // whether it was visible before.
    int32_t show(bool show, HWND parent);
    // connectResult: 1 keeps the host's dialog open (the input was refused),
    // 2 is done.
    int32_t result(int32_t ok);
    void destroy();
    HWND window() const { return m_page; }
    // From the page's procedure (medium::pageProcedure).
    void attach(HWND page);
    void command(int control, int code);

private:
    void fill();
    void showAccount(const std::string& name);
    void deleteSelected();
    void refuse(const char* text, const char* caption);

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
    // connectionWizardOk: the accounts given are signed on and remembered.
    int32_t ok();
    void destroy();
    HWND window() const { return m_page; }

private:
    int32_t check();
    bool signOn(int nameControl, int passwordControl, int alwaysControl, OscarPref enabled, OscarPref account);

    GuiContext& m_gui;
    HWND m_page = nullptr;
};

}  // namespace oscar
