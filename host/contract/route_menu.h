// The menu component's one event: the host calls its addCompPtr directly on
// the GUI thread when an accelerator names a menu.
#pragma once

#include <stdint.h>

enum MenuEventNumber : int32_t {
    // Payload the key itself, 'F', 'T', 'D' or 'H'; result 1 when a menu opened, 0 without a window.
    MENU_OPEN_BY_KEY = 1,
};
