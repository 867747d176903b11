// The host's global state: the exports bound at start-up, the settings the
// main window acts on, and how far the staged start-up got. The splash, the
// preferences pages and the Connection Manager receive a pointer to it.
#pragma once

#include <string>

#include "component_exports.h"

struct HostPaths {
    std::string programDir;    // the executable's directory, with a trailing backslash
    std::string helpFile;      // programDir + "tessivar.chm"
    std::string skinsRoot;     // programDir + "skins\"
    std::string globalDir;     // programDir + "users\global\" (Component.ini)
    std::string settingsDir;   // programDir + "users\default\" (tessivar.ini)
    std::string skinDir;       // the chosen skin, with a trailing backslash
    std::string settingsFile;  // settingsDir + "tessivar.ini"
};

struct HostContext {
    // Bound at start-up, null until bound; nothing is ever unbound.
    AddStuffFn talkAddStuff = nullptr;
    AddPtrFn talkAddPtr = nullptr;
    FmmTrapFn engineFmmTrap = nullptr;
    ToggleVisibleFn buddyToggleVisible = nullptr;
    ToggleVisibleFn peerdeckToggleVisible = nullptr;
    AddCompPtrFn talkAddCompPtr = nullptr;
    AddCompPtrFn buddyAddCompPtr = nullptr;
    AddCompPtrFn engineAddCompPtr = nullptr;
    AddCompPtrFn peerdeckAddCompPtr = nullptr;
    AddCompPtrFn menuAddCompPtr = nullptr;
    SendToEngineFn engineSendToEngine = nullptr;
    DccInfoFn peerdeckInfo = nullptr;

    bool alwaysOnTop = false;
    bool showConnectionDialogOnStartup = true;
    int firstRun = 0;    // 1 when the first-run questionnaire ran in this process
    int systemTray = 0;  // the tray icon is in use
    HWND mainWindow = nullptr;
    HINSTANCE instance = nullptr;
    int stage = 0;  // 0-7: how far the staged start-up got
    HostPaths paths;
};
