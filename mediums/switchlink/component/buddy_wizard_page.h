// The medium's page in the buddy list's buddy wizard (115): MSN buddies
// typed by their login are added to the buddy the wizard's first page
// chose, as entries of the buddy list and on the forward list of every
// signed-on session; the page stays for the next one until the wizard ends.
#pragma once

#include <stdint.h>

#include <string>

#include "gui_context.h"

namespace msn {

class BuddyWizardPage {
public:
    explicit BuddyWizardPage(GuiContext& gui) : m_gui(gui) {}
    ~BuddyWizardPage() { destroy(); }

    // buddyWizardShow: mode 1 makes (once) and shows the page for the group
    // and buddy given; mode 0 without a parent destroys it, and with one
    // (as any other mode) hides it. Always 0: the page never keeps the
    // wizard on it.
    int32_t show(int32_t mode, HWND parent, const char* group, const char* buddy);
    // buddyWizardOk and buddyWizardCancel.
    void destroy();

private:
    static INT_PTR CALLBACK proc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
    void addBuddy();
    bool add(const std::string& login);

    GuiContext& m_gui;
    HWND m_page = nullptr;
};

}  // namespace msn
