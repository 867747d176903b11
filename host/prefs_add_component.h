// The Add Component dialog (156): libraries of a chosen folder checked one
// by one for the category's type, then appended to the registry as pending
// records.
#pragma once

#include "prefs_component_setup.h"

// Runs the dialog modally; answers how many records it appended, or -1
// when it was cancelled.
int runAddComponent(PrefsEnvironment& environment, const ComponentCategory& category, HWND owner,
                    HINSTANCE instance);
