// ListRow: one row of a tree list, holding its own copy of the client's
// item, its child rows in display order and its measured heights.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "route_list.h"

// A deep copy of item: icon slots and text are the list's own, bitmaps stay
// the caller's, and each slot's image and rectangle arrays are shared with
// every other slot of the same pictures. Negative counts become 0 and masks
// are cleared.
ListItem* copyListItem(const ListItem& item);
void freeListItem(ListItem* item);

// Case-insensitive order of row texts: ASCII letters folded to lower case,
// then unsigned byte order; null counts as empty.
int compareRowText(const char* left, const char* right);

// The display form of text for width pixels: the whole text, or the text cut
// to end in "...", or "." when nothing fits.
std::string shortenText(const char* text, int width, const std::function<int(const std::string&)>& measure);

// Image index shown by a slot, or -1 when it shows nothing.
enum class RowLook { Normal = 0, Hovered = 1, Selected = 2 };
int slotImageIndex(const IconSlot& slot, RowLook look);

constexpr int kRowMarked = -1;
constexpr int kRowUnmarked = -2;

struct ListRow {
    explicit ListRow(ListItem* copy) : item(copy) {}
    ~ListRow();
    ListRow(const ListRow&) = delete;
    ListRow& operator=(const ListRow&) = delete;

    // Own height from the text height and every image of every slot; total
    // height adds the children's stored totals while expanded.
    void measure(int textHeight);
    // Display texts of this row and every row below it.
    void invalidateTexts();
    bool hovered() const { return hoverMark == kRowMarked; }
    bool selected() const { return selectedMark == kRowMarked; }
    RowLook look() const;
    // Calls visit on this row and every row below it, a row before its children.
    void forEach(const std::function<void(ListRow&)>& visit);
    // The row or descendant whose span in the expanded subtree holds offset.
    ListRow* rowAtOffset(int offset, int* levels);

    ListItem* item;
    ListRow* parent = nullptr;
    std::vector<ListRow*> children;
    int ownHeight = 0;
    int totalHeight = 0;
    int selectedMark = kRowUnmarked;
    int hoverMark = kRowUnmarked;
    std::string displayText;
    bool displayTextValid = false;
};
