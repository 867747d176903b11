// The buddy wizard (dialog 128): page 1 picks or makes a group and a buddy
// and picks a chat medium; page 2 belongs to that medium, which fills it
// through its buddyWizardShow, buddyWizardOk and buddyWizardCancel exports
// and adds the entry by routing buddy event 3.
#pragma once

#include <stdint.h>

#include <optional>
#include <string>

#include "windows.h"

namespace buddy {

class BuddyListWindow;

class BuddyWizard {
public:
    explicit BuddyWizard(BuddyListWindow& owner) : m_owner(owner) {}
    ~BuddyWizard();
    BuddyWizard(const BuddyWizard&) = delete;
    BuddyWizard& operator=(const BuddyWizard&) = delete;

    // Shows the open wizard as it was, or opens a new one with the group or
    // buddy of the preselected row chosen; hiding keeps it.
    void show(bool shown, int32_t preselectedRow);
    // Groups or buddies came or went: page 1 shows the tree as it is now.
    void treeChanged();
    HWND dialog() const { return m_dialog; }

private:
    // What a tree item names; items keep row ids, so a group or buddy
    // removed while the wizard is open is simply no longer found.
    struct Picked {
        std::optional<std::string> group;
        std::optional<std::string> buddy;
        bool isBuddy = false;
        bool isGroup = false;
        int32_t row = -1;
    };

    static INT_PTR CALLBACK dialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR handle(UINT message, WPARAM wParam, LPARAM lParam);
    void initialise();
    void fillTree(int32_t selectedRow);
    Picked picked() const;
    void showFirstPage(bool shown);
    void next();
    void done();
    void cancel();
    void back();
    void createGroup();
    void createBuddy();
    void end();
    HMODULE chosenMedium() const;

    BuddyListWindow& m_owner;
    HWND m_dialog = nullptr;
    int m_page = 1;
    int32_t m_preselectedRow = -1;
    HMODULE m_pageMedium = nullptr;
    bool m_treeStale = false;
};

}  // namespace buddy
