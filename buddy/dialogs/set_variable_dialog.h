// Dialog 114, "Set Variable": one line of text asked for with a title and a
// label, refusing an empty answer.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "windows.h"

namespace buddy {

// The text given with OK, or nothing for Cancel. The current text is cut to
// what the dialog's 255-byte field holds.
std::optional<std::string> askForText(HINSTANCE module, HWND owner, std::string_view title, std::string_view label,
                                      std::string_view current);

}  // namespace buddy
