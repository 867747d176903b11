// The medium's pages in other components' dialogs: the Connection
// Manager's page (101), which picks or takes a Yahoo! ID with its password
// and signs it on; the connection wizard's page (113), which sets up an
// account that may be signed on automatically from then on; and the buddy
// wizard's page (147), which adds a Yahoo! buddy to the buddy list and to
// the groups the server keeps. The first two remember the accounts.
#pragma once

#include <stdint.h>

#include <string>

#include "page_window.h"

namespace yahoo {

class ConnectionPage : public PageWindow {
public:
    explicit ConnectionPage(PageContext& context);

    // showConnectionDialog: made once as a child of `parent` at (7, 95);
    // whether it was visible before.
    int32_t show(bool show, HWND parent);
    // connectResult: 1 keeps the Connection Manager open (the input was
    // refused, and the page said why), 2 is done.
    int32_t result(int32_t chosen);

private:
    bool onInit() override;
    void onCommand(int control, int code) override;
    void showPassword(const std::string& id);
    void deleteSelected();
    // Why the page's input cannot be signed on, or null.
    const char* refusal(const std::string& id, const std::string& password);
};

class WizardPage : public PageWindow {
public:
    explicit WizardPage(PageContext& context);

    // showConnectionWizard: `show` makes and shows the page; otherwise the
    // page is checked, and nonzero keeps the wizard on it.
    int32_t show(bool show, HWND parent);
    // The page's check: 0 when it may be left (also when it is not open),
    // 1 after saying why not.
    int32_t validate();
    // connectionWizardOk: signs the account given on and remembers it.
    void ok();
};

class BuddyWizardPage : public PageWindow {
public:
    BuddyWizardPage(PageContext& context, WizardPage& wizardPage);

    // buddyWizardShow: mode 1 makes the page for the buddy list's group and
    // buddy (kept from its making) and shows it; mode 0 without a parent
    // destroys it; any other call checks the wizard page and hides this one.
    int32_t show(int32_t mode, HWND parent, const char* group, const char* buddy);

private:
    bool onInit() override;
    void onCommand(int control, int code) override;
    void addBuddy();

    WizardPage& m_wizardPage;
    std::string m_group, m_buddy;  // handed to the page as it is made
};

// Remembers an account that signed on: a new saved account, or the known
// one's password replaced when it differs (or set when it had none).
void rememberAccount(PagerCore& core, const std::string& id, const std::string& password);

}  // namespace yahoo
