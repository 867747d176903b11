// A buddy added on a chat medium's own page of the buddy wizard, as a
// person adds one, for the mediums' end-to-end tests: the wizard opened on a
// group row, the medium chosen, an empty name refused, the name typed and
// added; once the medium made the buddy, the same name again is refused and
// the wizard closed.
#pragma once

#include <functional>
#include <string>

#include "buddy_program.h"

namespace buddy_test {

// The last message box shown, as "caption: text" (empty when none was).
std::string lastMessageBox();

// Selects the row (none: no row) and presses Add; the wizard that opens.
HWND openBuddyWizard(const Session& session, const char* row);

struct MediumWizardAdd {
    const char* groupRow;       // the wizard is opened on it
    const char* medium;         // the medium's name in the wizard's choice
    int nameField;              // the medium page's name field and Add button
    int addButton;
    const char* emptyNameBox;   // lastMessageBox() after Add with no name
    const char* buddy;          // typed and added
    const char* snapshot;       // the screen with the name typed: snapshots/NAME.png
    const char* again;          // typed once the buddy is made: refused as a name that exists
};

// Runs the add; `made` waits for and checks what the medium made of it (it
// gets the page's name field). Fatal failures stop the helper only: call it
// in ASSERT_NO_FATAL_FAILURE.
void addOnMediumWizardPage(const Session& session, const MediumWizardAdd& add,
                           const std::function<void(HWND nameField)>& made);

}  // namespace buddy_test
