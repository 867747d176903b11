// The countries the directory dialogs offer, in the order the combo box
// lists them: an empty choice first, then "United States", then the rest as
// the directory has always spelled them.
#pragma once

#include <stddef.h>

#include "windef.h"

namespace oscar {

inline constexpr size_t kCountryCount = 241;
extern const char* const kCountries[kCountryCount];

// Fills the combo box `control` of `dialog` and selects the empty choice.
void fillCountryList(HWND dialog, int control);

}  // namespace oscar
