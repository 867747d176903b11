// Reading what the user typed or chose in a chat medium's dialogs, bounded:
// a control's text, and the entry chosen in a combo box or list box.
#pragma once

#include <string>

#include "windef.h"

namespace medium {

// A control's text, read up to `limit` bytes; a longer text is cut there.
std::string controlText(HWND dialog, int control, int limit = 1024);
// The text of a combo box's or list box's selected entry; empty without one.
std::string selectedComboText(HWND dialog, int control);
std::string selectedListText(HWND dialog, int control);

}  // namespace medium
