// Reading what the user typed into a dialog's controls.
#pragma once

#include <stddef.h>

#include <string>

#include "windef.h"

namespace oscar {

// Names, screen names and single fields are read up to this length.
constexpr size_t kNameLength = 256;
// Longer texts: e-mail addresses, interests, messages.
constexpr size_t kTextLength = 1024;

// The control's text, cut at `limit` characters.
std::string dialogText(HWND dialog, int control, size_t limit);
// The text of a combo box's or list box's item; empty when there is none.
std::string comboItemText(HWND combo, int index, size_t limit);
std::string listItemText(HWND list, int index, size_t limit);

}  // namespace oscar
