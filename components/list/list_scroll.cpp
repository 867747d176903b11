// Pixel scroll arithmetic of a tree list.
#include "list_scroll.h"

#include <algorithm>

#include "list_row.h"

int ScrollContent::rowHeight(int index) const
{
    // The height includes the expanded subtree, so a step over one top-level row passes its whole
    // group.
    return rows[index]->totalHeight;
}

namespace {

// Moves first visible back while hidden is negative.
void revealAbove(ListScroll& scroll, const ScrollContent& content)
{
    while (scroll.hidden < 0) {
        if (scroll.firstVisible <= 0) {
            scroll.hidden = 0;
            break;
        }
        --scroll.firstVisible;
        // With first visible 2 and hidden -25, two rows of 20 above give -5 at row 1 and then 15
        // at row 0, where the walk ends.
        scroll.hidden += content.rowHeight(scroll.firstVisible);
    }
}

// Moves first visible on while its row lies wholly above the view.
void normalise(ListScroll& scroll, const ScrollContent& content)
{
    if (scroll.firstVisible >= 0 && scroll.firstVisible < content.rowCount()) {
        while (content.rowHeight(scroll.firstVisible) < scroll.hidden) {
            scroll.hidden -= content.rowHeight(scroll.firstVisible);
            if (scroll.firstVisible + 1 >= content.rowCount())
                break;
            ++scroll.firstVisible;
        }
    } else {
        scroll.hidden = 0;
        --scroll.firstVisible;
    }
}

}  // namespace

bool scrollUp(ListScroll& scroll, const ScrollContent& content, int pixels)
{
    if (pixels < 0)
        return false;
    int before = scroll.position;
    scroll.position -= pixels;
    scroll.hidden -= pixels;
    // The rows may have become fewer; at most rowCount() here means that the first step back in
    // revealAbove lands on an existing row.
    scroll.firstVisible = std::min(scroll.firstVisible, content.rowCount());
    revealAbove(scroll, content);
    if (scroll.firstVisible < 0) {
        scroll.firstVisible = 0;
        scroll.hidden = 0;
    }
    scroll.position = std::max(scroll.position, 0);
    return scroll.position != before;
}

bool scrollDown(ListScroll& scroll, const ScrollContent& content, int pixels)
{
    if (pixels < 0)
        return false;
    int before = scroll.position;
    int hiddenBefore = scroll.hidden;
    scroll.position += pixels;
    scroll.hidden += pixels;
    int range = content.range();
    if (range < scroll.position) {
        scroll.position = range;
        // Only the distance really travelled is added: at position 90 with range 100, a scroll of
        // 30 moves both position and hidden by 10.
        scroll.hidden = std::max(hiddenBefore + (range - before), 0);
        if (range < 0)
            scroll.position = 0;
    }
    bool changed = scroll.position != before;
    normalise(scroll, content);
    return changed;
}

bool correctScroll(ListScroll& scroll, const ScrollContent& content)
{
    int before = scroll.position;
    int range = content.range();
    if (range < scroll.position) {
        // hidden moves back by as much as position does: from position 100 with hidden 5 to range
        // 70 it becomes -25, which revealAbove then turns into earlier rows.
        scroll.hidden = range + scroll.hidden - scroll.position;
        scroll.position = range;
        if (range < 0)
            scroll = ListScroll{};
    }
    revealAbove(scroll, content);
    if (scroll.firstVisible < 0)
        scroll = ListScroll{};
    scroll.position = std::max(scroll.position, 0);
    bool changed = scroll.position != before;
    // The first visible row was the last one and is gone, so the view starts at the top of the row
    // before it.
    if (scroll.firstVisible >= content.rowCount()) {
        scroll.firstVisible = std::max(scroll.firstVisible - 1, 0);
        scroll.hidden = 0;
    } else {
        normalise(scroll, content);
    }
    return changed;
}

void setScrollPosition(ListScroll& scroll, const ScrollContent& content, int position)
{
    // Content shorter than the view has a negative range; the inner max keeps the upper bound from
    // falling below 0, which std::clamp does not allow.
    position = std::clamp(position, 0, std::max(content.range(), 0));
    scroll = ListScroll{position, 0, 0};
    int start = 0;
    for (int i = 0; i < content.rowCount(); ++i) {
        int end = start + content.rowHeight(i);
        // With heights 20, 20 and 40, position 30 gives row 1 with 10 hidden, and position 40
        // gives row 2 with nothing hidden.
        if (end > position) {
            scroll.firstVisible = i;
            scroll.hidden = position - start;
            return;
        }
        start = end;
    }
}

int wheelPixels(int delta)
{
    // Division rounds toward zero, so deltas between -29 and 29 scroll nothing.
    return delta / 30;
}

int autoscrollStep(int distance)
{
    // Distances of less than 3 pixels either way give no step; a negative distance gives a
    // negative step.
    return distance / 3;
}
