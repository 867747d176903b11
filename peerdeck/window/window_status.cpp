// Reading and writing the DCC window's place.
#include "window/window_status.h"

#include <algorithm>

#include "model/skin_model.h"

namespace peerdeck {
namespace {

// Stores the window's rectangle and visibility in one ini section and reads them back within fixed
// limits. The writer records the rectangle as it stands; all clamping is left to the reader, so
// hand-edited values are covered too.
constexpr char kSection[] = "Window Status";
// A damaged file must not ask for a window no screen holds.
constexpr int kMaxExtent = 16384;

void writeNumber(const char* key, long value, const std::string& iniPath)
{
    WritePrivateProfileString(kSection, key, std::to_string(value).c_str(), iniPath.c_str());
}

}  // namespace

WindowStatus readWindowStatus(const std::string& iniPath, const RECT& current)
{
    const char* ini = iniPath.c_str();
    auto number = [ini](const char* key, long fallback) {
        // GetPrivateProfileInt returns an unsigned value; the cast makes a stored -40 negative
        // again, so the clamp can turn it into 0.
        return static_cast<int>(GetPrivateProfileInt(kSection, key, static_cast<int>(fallback), ini));
    };
    WindowStatus status;
    status.left = std::clamp(number("LocationX", current.left), 0, kMaxExtent);
    status.top = std::clamp(number("LocationY", current.top), 0, kMaxExtent);
    // A stored width of 50 becomes 130, and one of 20000 becomes 16384.
    status.width = std::clamp(number("Width", current.right - current.left), kMinWidth, kMaxExtent);
    status.height = std::clamp(number("Height", current.bottom - current.top), kMinHeight, kMaxExtent);
    char visible[16];
    GetPrivateProfileString(kSection, "Visible", "true", visible, sizeof visible, ini);
    status.visible = skin::equalsIgnoringCase(visible, "true");
    return status;
}

void writeWindowStatus(const std::string& iniPath, const RECT& screenRect, bool visible)
{
    // Key names in ini files ignore case, so the reader finds this entry as "Visible".
    WritePrivateProfileString(kSection, "visible", visible ? "true" : "false", iniPath.c_str());
    writeNumber("LocationX", screenRect.left, iniPath);
    writeNumber("LocationY", screenRect.top, iniPath);
    writeNumber("Width", screenRect.right - screenRect.left, iniPath);
    writeNumber("Height", screenRect.bottom - screenRect.top, iniPath);
}

}  // namespace peerdeck
