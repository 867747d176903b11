// The medium's page in the buddy list's wizard: the add-buddy page (147),
// which adds one AIM or ICQ buddy at a time, or the result page (148) of a
// buddy list file imported. Either is a child of the wizard's dialog.
#pragma once

#include <stdint.h>

#include "gui_context.h"

namespace oscar {

class BuddyWizardPage {
public:
    explicit BuddyWizardPage(GuiContext& gui) : m_gui(gui) {}
    ~BuddyWizardPage() { destroy(); }
    BuddyWizardPage(const BuddyWizardPage&) = delete;
    BuddyWizardPage& operator=(const BuddyWizardPage&) = delete;

    // buddyWizardShow. Mode 1: with `import`, the file at `path` is
    // imported and the result page shows how it went; otherwise the
    // add-buddy page adds buddies to `group` and `buddy`. Mode 0 hides the
    // page, or destroys it without a parent.
    int32_t show(int32_t mode, HWND parent, const char* group, const char* buddy, int32_t import, int32_t keepGroups,
                 const char* path);
    // buddyWizardOk and buddyWizardCancel.
    void destroy();
    HWND window() const { return m_page; }

private:
    HWND open(HWND parent, int templateId);
    static INT_PTR CALLBACK proc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
    void addBuddy();

    GuiContext& m_gui;
    HWND m_page = nullptr;
    int m_template = 0;  // the page m_page shows
};

}  // namespace oscar
