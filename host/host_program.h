// The host program's entry: the second-copy question, the uninstall switch,
// the user directories, the skin choice, the main window and the message
// loop. Process exit (the registry's save and release) follows its return.
#pragma once

#include <string>

#include "host_services.h"

struct HostStart {
    HINSTANCE instance = nullptr;
    std::string commandLine;
    int showCommand = 1;
    // The executable's directory with its trailing backslash; empty takes
    // it from the module file name.
    std::string programDir;
};

int runTessivar(const HostStart& start, HostServices& services);

// Whether any blank-separated token is "uninstall", "/uninstall" or "-uninstall".
bool hasUninstallSwitch(const std::string& commandLine);
