// The "Component Setup" page: the registered components sorted into
// categories, and the Add Component dialog that registers more. Added
// components are pending: saved to Component.ini at exit and loaded at the
// next start.
#pragma once

#include <memory>
#include <string>

#include "prefs_page.h"

struct ComponentCategory {
    const char* name;
    const char* type;  // the getDllType word it stands for
    int limit;         // how many of the type may be added; -1 for no limit
};

// In tree order.
extern const ComponentCategory kComponentCategories[10];

// A component as the page lists it: its preferences label with its build
// time in brackets, or its path when it has no label.
std::string componentLabel(const char* prefName, const char* buildTime, const std::string& path);

std::unique_ptr<PrefsPage> makeComponentSetupPage(PrefsEnvironment& environment);
