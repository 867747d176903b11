// [Window Status] of peerdeck.ini: where the DCC window was, how large and
// whether it was shown.
#pragma once

#include <string>

#include <windows.h>

namespace peerdeck {

inline constexpr int kMinWidth = 130;
inline constexpr int kMinHeight = 100;

struct WindowStatus {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool visible = true;
};

// Missing keys keep the current place; negative positions become 0 and the
// size is raised to the minimum. Visible unless "Visible" is not "true".
WindowStatus readWindowStatus(const std::string& iniPath, const RECT& current);
void writeWindowStatus(const std::string& iniPath, const RECT& screenRect, bool visible);

}  // namespace peerdeck
