// Reading and writing buddy.ini.
#include "window/buddy_settings.h"

#include <strings.h>

#include "winbase.h"

namespace buddy {
namespace {

constexpr const char* kOptions = "Options";
constexpr const char* kWindowStatus = "Window Status";

}  // namespace

// A key missing from the file gives its default: the offline folder off, icons and taskbar entry
// on, suppression 0.
void BuddySettings::readOptions(BuddyOptions& options) const
{
    char folder[32];
    // Compared as text, so only "1" turns it on; "2" would not, though it would for the two
    // options below.
    GetPrivateProfileString(kOptions, "Use Offline Folder", "0", folder, sizeof folder, m_path.c_str());
    options.useOfflineFolder = strcasecmp(folder, "1") == 0;
    options.showMediumIcons = GetPrivateProfileInt(kOptions, "Show Medium Icons", 1, m_path.c_str()) != 0;
    options.showTaskbarEntry = GetPrivateProfileInt(kOptions, "Show Taskbar Entry", 1, m_path.c_str()) != 0;
    // Kept as a number and not reduced to true or false, so save() writes the same value back. The
    // key's spelling must match the one in save().
    options.suppressEmptyBuddyEntries =
        static_cast<int32_t>(GetPrivateProfileInt(kOptions, "Supress Empty Buddy Entries", 0, m_path.c_str()));
}

// Any value other than "true", in whatever letter case, means hidden, even "1".
bool BuddySettings::readVisible() const
{
    char visible[32];
    GetPrivateProfileString(kWindowStatus, "Visible", "true", visible, sizeof visible, m_path.c_str());
    return strcasecmp(visible, "true") == 0;
}

// LocationX 100 and Width 300 give a right edge of 400. Nothing is fitted to the screen here; the
// caller does that.
RECT BuddySettings::readPlacement(const RECT& current) const
{
    auto read = [&](const char* key, int fallback) {
        return static_cast<int>(GetPrivateProfileInt(kWindowStatus, key, fallback, m_path.c_str()));
    };
    const int left = read("LocationX", current.left);
    const int top = read("LocationY", current.top);
    const int width = read("Width", current.right - current.left);
    const int height = read("Height", current.bottom - current.top);
    return RECT{left, top, left + width, top + height};
}

// Stores width and height, not right and bottom: left 100 and right 400 write Width 300, which
// readPlacement() adds back.
void BuddySettings::save(const BuddyOptions& options, bool visible, const RECT& window) const
{
    auto write = [&](const char* section, const char* key, const std::string& value) {
        WritePrivateProfileString(section, key, value.c_str(), m_path.c_str());
    };
    write(kOptions, "Use Offline Folder", std::to_string(options.useOfflineFolder ? 1 : 0));
    write(kOptions, "Show Medium Icons", std::to_string(options.showMediumIcons ? 1 : 0));
    write(kOptions, "Show Taskbar Entry", std::to_string(options.showTaskbarEntry ? 1 : 0));
    write(kOptions, "Supress Empty Buddy Entries", std::to_string(options.suppressEmptyBuddyEntries));
    write(kWindowStatus, "Visible", visible ? "true" : "false");
    write(kWindowStatus, "LocationX", std::to_string(window.left));
    write(kWindowStatus, "LocationY", std::to_string(window.top));
    write(kWindowStatus, "Width", std::to_string(window.right - window.left));
    write(kWindowStatus, "Height", std::to_string(window.bottom - window.top));
}

}  // namespace buddy
