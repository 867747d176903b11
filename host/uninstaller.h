// The uninstaller, run by the uninstall switch before any window or
// component exists: it asks, optionally mails the person's comments, then
// removes what uninstall.ini lists and the program itself.
#pragma once

#include <string>

#include "host_services.h"

// Returns when done or cancelled; the program then ends with 0.
void runUninstall(HINSTANCE instance, const std::string& programDir, HostServices& services);
