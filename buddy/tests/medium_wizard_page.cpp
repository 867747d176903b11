// The buddy wizard driven through a chat medium's page.
#include "medium_wizard_page.h"

#include <gtest/gtest.h>

#include "buddy_resource_ids.h"
#include "testapi/dialogs.h"

namespace buddy_test {

// Drives the buddy wizard through simulated clicks and typing, and checks each refusal by the last
// message box shown. addOnMediumWizardPage opens the wizard with openBuddyWizard, moves to the
// medium's page and tries an empty, a new and an existing name in that order. The order matters
// because the last name is refused only once the buddy exists.
std::string lastMessageBox()
{
    const auto boxes = testapi::shownMessageBoxes();
    return boxes.empty() ? std::string() : boxes.back().caption + ": " + boxes.back().text;
}

HWND openBuddyWizard(const Session& session, const char* row)
{
    if (row)
        session.clickRow(row);
    session.clickButton("buddyadd");
    return FindWindow("#32770", "Buddy Wizard");
}

void addOnMediumWizardPage(const Session& session, const MediumWizardAdd& add,
                           const std::function<void(HWND nameField)>& made)
{
    HWND wizard = openBuddyWizard(session, add.groupRow);
    ASSERT_NE(wizard, nullptr);
    ASSERT_TRUE(testapi::pickItem(wizard, IDC_WIZARD_MEDIUM, add.medium));
    testapi::clickButton(wizard, IDOK);
    HWND name = testapi::dialogItem(wizard, add.nameField);
    ASSERT_NE(name, nullptr) << add.medium << "'s page";
    // The medium's Add button is pressed on the page that holds the name field, while IDOK belongs
    // to the wizard around it.
    HWND page = GetParent(name);
    EXPECT_TRUE(IsWindowVisible(page));
    EXPECT_EQ(GetFocus(), name);
    testapi::clickButton(page, add.addButton);
    EXPECT_EQ(lastMessageBox(), add.emptyNameBox);

    testapi::typeText(page, add.nameField, add.buddy);
    // Queued messages are handled first so that the picture shows the typed name.
    session.pump();
    testapi::saveScreenPng(std::string("snapshots/") + add.snapshot + ".png");
    testapi::clickButton(page, add.addButton);
    made(name);

    testapi::typeText(page, add.nameField, add.again);
    testapi::clickButton(page, add.addButton);
    EXPECT_EQ(lastMessageBox(), "Error: Buddy name already exists.");
    testapi::clickButton(wizard, IDOK);
    EXPECT_FALSE(IsWindow(wizard));
}

}  // namespace buddy_test
