// tessivar.ini: the host's own settings, read with their defaults and
// written key by key, and the main window's placement clamps.
#pragma once

#include <string>

#include "host_services.h"

struct WindowPlacement {
    int left = 0;
    int top = 0;
    int width = 0;        // without the drawer
    int height = 0;
    int drawerWidth = 0;  // the window is width + drawerWidth wide
};

struct ShutdownSettings {
    bool alwaysOnTop = false;
    bool showOnStartup = true;
    bool systemTray = false;
    RECT window{};  // the whole window, drawer included
    int drawerWidth = 0;
    int drawerSeparator = 100;
};

// Where the host's mail goes: section Mail. Nothing is built in; without a
// server and an address no mail is sent.
struct MailSettings {
    std::string server;            // Server
    int port = 25;                 // Port
    std::string feedbackAddress;   // Feedback Address: questionnaire and feedback, sender and recipient
    std::string uninstallAddress;  // Uninstall Address: uninstall comments, sender and recipient
};

class HostSettings {
public:
    HostSettings(HostServices& services, std::string file);

    std::string skin();  // "-1" while no skin was chosen
    void setSkin(const std::string& skinDir);
    bool firstTimeDone();  // only "yes" counts
    void markFirstTimeDone();
    int systemTray();
    int drawerSeparator();
    bool showOnStartup();
    bool alwaysOnTop();
    MailSettings mail();

    // The stored placement clamped to the screen and the skin's minimum
    // size; a position off the screen centres the default window again.
    WindowPlacement placement(SIZE screen, SIZE window, SIZE minimum, int drawerTabWidth);
    void writeShutdown(const ShutdownSettings& settings);

private:
    bool yes(const char* section, const char* key, const char* fallback);
    void write(const char* section, const char* key, const std::string& value);
    void writeNumber(const char* section, const char* key, int value);

    HostServices& m_services;
    std::string m_file;
};
