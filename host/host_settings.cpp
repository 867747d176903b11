// Reading and writing tessivar.ini.
#include "host_settings.h"

#include <strings.h>

#include <algorithm>

namespace {

// Reads and writes each setting through HostServices at the moment it is asked for. Nothing is
// cached, and every read carries its own fallback for a missing key. Yes/no settings are judged by
// yes(), and all writes go through write(), numbers being turned to text first. placement() and
// writeShutdown() form a round trip: the width is stored without the drawer, and the caller adds
// the drawer's width back when it sizes the window.
constexpr SIZE kDefaultWindow = {640, 480};

const char* yesNo(bool value) { return value ? "yes" : "no"; }

}  // namespace

HostSettings::HostSettings(HostServices& services, std::string file)
    : m_services(services), m_file(std::move(file)) {}

// Any text but "yes", in whatever case, counts as no, so "1" or "true" reads as false. The
// fallback decides only when the key is missing.
bool HostSettings::yes(const char* section, const char* key, const char* fallback) {
    return strcasecmp(m_services.readProfileString(m_file, section, key, fallback).c_str(), "yes") == 0;
}

void HostSettings::write(const char* section, const char* key, const std::string& value) {
    m_services.writeProfileString(m_file, section, key, value);
}

void HostSettings::writeNumber(const char* section, const char* key, int value) {
    write(section, key, std::to_string(value));
}

std::string HostSettings::skin() {
    std::string value = m_services.readProfileString(m_file, "General", "skin", "-1");
    // A longer value is cut rather than refused, so callers never get more than MAX_PATH
    // characters.
    if (value.size() > MAX_PATH) value.resize(MAX_PATH);
    return value;
}

void HostSettings::setSkin(const std::string& skinDir) { write("General", "skin", skinDir); }
bool HostSettings::firstTimeDone() { return yes("General", "First Time", "no"); }
void HostSettings::markFirstTimeDone() { write("General", "First Time", "yes"); }
int HostSettings::systemTray() { return m_services.readProfileInt(m_file, "Setup", "System Tray", 0); }

int HostSettings::drawerSeparator() {
    return m_services.readProfileInt(m_file, "Window Status", "Drawer Separator", 100);
}

bool HostSettings::showOnStartup() { return yes("Connection", "ShowOnStartup", "yes"); }
bool HostSettings::alwaysOnTop() { return yes("Window Status", "Always On Top", "no"); }

MailSettings HostSettings::mail() {
    MailSettings mail;
    mail.server = m_services.readProfileString(m_file, "Mail", "Server", "");
    mail.port = m_services.readProfileInt(m_file, "Mail", "Port", 25);
    mail.feedbackAddress = m_services.readProfileString(m_file, "Mail", "Feedback Address", "");
    mail.uninstallAddress = m_services.readProfileString(m_file, "Mail", "Uninstall Address", "");
    return mail;
}

WindowPlacement HostSettings::placement(SIZE screen, SIZE window, SIZE minimum, int drawerTabWidth) {
    auto read = [&](const char* key, int fallback) {
        return m_services.readProfileInt(m_file, "Window Status", key, fallback);
    };
    WindowPlacement placed;
    // Without a stored position the current window is centred: a 640 by 480 window on a 1024 by
    // 768 screen gets 512 - 320 = 192 and 384 - 240 = 144.
    placed.left = read("LocationX", screen.cx / 2 - window.cx / 2);
    placed.top = read("LocationY", screen.cy / 2 - window.cy / 2);
    placed.width = read("Width", window.cx);
    placed.height = read("Height", window.cy);
    // Not limited here; MainFrame::setDrawer applies the skin's limits and answers the width to
    // use.
    placed.drawerWidth = read("Drawer Width", drawerTabWidth + 100);
    placed.left = std::max(placed.left, 0);
    placed.top = std::max(placed.top, 0);
    placed.width = std::max<int>(placed.width, minimum.cx);
    placed.height = std::max<int>(placed.height, minimum.cy);
    // Only the top left corner is tested, so a window that merely reaches past the right or bottom
    // edge keeps its place. On a 1280 by 1024 screen a stored left of 1280 gives 640 by 480 at
    // 320, 272. The drawer's width is kept.
    if (placed.left >= screen.cx || placed.top >= screen.cy) {
        placed.width = kDefaultWindow.cx;
        placed.height = kDefaultWindow.cy;
        placed.left = screen.cx / 2 - placed.width / 2;
        placed.top = screen.cy / 2 - placed.height / 2;
    }
    return placed;
}

void HostSettings::writeShutdown(const ShutdownSettings& settings) {
    write("Window Status", "Always On Top", yesNo(settings.alwaysOnTop));
    write("Connection", "ShowOnStartup", yesNo(settings.showOnStartup));
    // Written as a number because systemTray() reads it with readProfileInt, unlike the yes/no
    // keys above.
    write("Setup", "System Tray", settings.systemTray ? "1" : "0");
    const RECT& r = settings.window;
    writeNumber("Window Status", "LocationX", r.left);
    writeNumber("Window Status", "LocationY", r.top);
    // A window 900 wide with a drawer of 200 is stored as 700. Storing 900 would widen the window
    // by the drawer at every start, since the drawer's width is added again there.
    writeNumber("Window Status", "Width", r.right - r.left - settings.drawerWidth);
    writeNumber("Window Status", "Height", r.bottom - r.top);
    writeNumber("Window Status", "Drawer Width", settings.drawerWidth);
    writeNumber("Window Status", "Drawer Separator", settings.drawerSeparator);
}
