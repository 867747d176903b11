// Pixel scroll arithmetic of a tree list: the view's position in the
// content, the first visible top-level row and how much of it is hidden.
// Each operation answers whether the position changed (the caller reports
// that to the client).
#pragma once

#include <vector>

struct ListRow;

struct ListScroll {
    int position = 0;
    int firstVisible = 0;
    int hidden = 0;
};

// The top-level rows with the heights the arithmetic needs.
struct ScrollContent {
    const std::vector<ListRow*>& rows;
    int contentHeight;
    int clientHeight;

    int range() const { return contentHeight - clientHeight; }
    int rowHeight(int index) const;
    int rowCount() const { return static_cast<int>(rows.size()); }
};

bool scrollUp(ListScroll& scroll, const ScrollContent& content, int pixels);
bool scrollDown(ListScroll& scroll, const ScrollContent& content, int pixels);
// After removals, presses, moves and expand or collapse commands.
bool correctScroll(ListScroll& scroll, const ScrollContent& content);
// The client's own choice of position: clamped, rows derived, no report.
void setScrollPosition(ListScroll& scroll, const ScrollContent& content, int position);

// Wheel delta to pixels: positive scrolls up, 4 pixels per 120-unit notch.
int wheelPixels(int delta);
// Autoscroll step for the mouse's distance below the anchor.
int autoscrollStep(int distance);
