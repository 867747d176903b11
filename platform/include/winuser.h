// Windows, classes, messages, timers, input, menus, accelerators, message boxes, dialogs and standard controls.
#pragma once

#include "windef.h"

#include "winuser_dialogs.h"
