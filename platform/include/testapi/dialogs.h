// Test control of dialogs: controls found by dialog and id, driven as a
// person would (typing, clicks, list and combo picks, with the same
// notifications), and answers for modal dialogs.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "winuser.h"

namespace testapi {

// The control with this id in the dialog or in its child dialogs; null when none.
HWND dialogItem(HWND dialog, int id);

// Focuses the control and types text at its selection, one WM_CHAR per
// character (a combo box types into its edit); '\b' deletes.
void typeText(HWND dialog, int id, std::string_view text);
// Selects all of the control's text and types text over it.
void replaceText(HWND dialog, int id, std::string_view text);

// Focuses and clicks a button (check boxes and radio buttons change as they would).
void clickButton(HWND dialog, int id);

// Picks an item of a list box by a click on it, or of a combo box by
// dropping its list and choosing; false when there is no such item.
bool pickItem(HWND dialog, int id, int index);
bool pickItem(HWND dialog, int id, const std::string& text);
// Double-clicks a list box item (LBN_DBLCLK after the selection).
bool doubleClickItem(HWND dialog, int id, int index);

// Answers the next modal dialog (DialogBox...) on the thread that opens it:
// answer gets the dialog once WM_INITDIALOG has run and drives it; a dialog
// it does not end runs on modally. Answers are used in order.
void answerNextDialog(std::function<void(HWND dialog)> answer);
int pendingDialogAnswers();
void clearDialogAnswers();

}  // namespace testapi
