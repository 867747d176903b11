// ListRow: item copies, measuring, tree walks and text shortening.
#include "list_row.h"

#include <algorithm>
#include <cstring>

namespace {

IconSlot* copySlots(const IconSlot* slots, int32_t& count)
{
    if (count <= 0 || !slots) {
        count = 0;
        return nullptr;
    }
    IconSlot* copy = new IconSlot[count];
    for (int i = 0; i < count; ++i) {
        copy[i] = slots[i];
        IconSlot& slot = copy[i];
        if (slot.imageCount <= 0 || !slot.images || !slot.sourceRects) {
            slot.imageCount = 0;
            slot.images = nullptr;
            slot.sourceRects = nullptr;
            continue;
        }
        slot.images = new HBITMAP[slot.imageCount];
        slot.sourceRects = new RECT[slot.imageCount];
        std::copy_n(slots[i].images, slot.imageCount, slot.images);
        std::copy_n(slots[i].sourceRects, slot.imageCount, slot.sourceRects);
    }
    return copy;
}

void freeSlots(IconSlot* slots, int count)
{
    for (int i = 0; i < count; ++i) {
        delete[] slots[i].images;
        delete[] slots[i].sourceRects;
    }
    delete[] slots;
}

int slotsHeight(const IconSlot* slots, int count)
{
    int height = 0;
    for (int i = 0; i < count; ++i)
        for (int k = 0; k < slots[i].imageCount; ++k)
            height = std::max<int>(height, slots[i].sourceRects[k].bottom - slots[i].sourceRects[k].top);
    return height;
}

}  // namespace

ListItem* copyListItem(const ListItem& item)
{
    ListItem* copy = new ListItem(item);
    copy->fieldMask = 0;
    copy->structureMask = 0;
    copy->leftIcons = copySlots(item.leftIcons, copy->leftIconCount);
    copy->rightIcons = copySlots(item.rightIcons, copy->rightIconCount);
    copy->text = item.text ? strdup(item.text) : nullptr;
    return copy;
}

void freeListItem(ListItem* item)
{
    if (!item)
        return;
    freeSlots(item->leftIcons, item->leftIconCount);
    freeSlots(item->rightIcons, item->rightIconCount);
    free(item->text);
    delete item;
}

int compareRowText(const char* left, const char* right)
{
    const unsigned char* a = reinterpret_cast<const unsigned char*>(left ? left : "");
    const unsigned char* b = reinterpret_cast<const unsigned char*>(right ? right : "");
    auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    for (;; ++a, ++b) {
        int difference = fold(*a) - fold(*b);
        if (difference != 0 || !*a)
            return difference;
    }
}

std::string shortenText(const char* text, int width, const std::function<int(const std::string&)>& measure)
{
    std::string whole = text ? text : "";
    if (measure(whole) < width)
        return whole;
    if (whole.size() > 3) {
        std::string cut = whole.substr(0, whole.size() - 3) + "...";
        while (measure(cut) > width && cut.size() > 4) {
            // One character fewer before the dots.
            cut.erase(cut.size() - 4, 1);
        }
        if (measure(cut) <= width)
            return cut;
    }
    return ".";
}

int slotImageIndex(const IconSlot& slot, RowLook look)
{
    if (slot.state < 0 || slot.imageCount <= 0)
        return -1;
    int64_t index = 3 * int64_t{slot.state} + static_cast<int>(look);
    return static_cast<int>(std::min<int64_t>(index, slot.imageCount - 1));
}

ListRow::~ListRow()
{
    for (ListRow* child : children)
        delete child;
    freeListItem(item);
}

void ListRow::measure(int textHeight)
{
    ownHeight = std::max({textHeight, slotsHeight(item->leftIcons, item->leftIconCount),
                          slotsHeight(item->rightIcons, item->rightIconCount)});
    totalHeight = ownHeight;
    if (item->expanded)
        for (const ListRow* child : children)
            totalHeight += child->totalHeight;
}

void ListRow::invalidateTexts()
{
    forEach([](ListRow& row) { row.displayTextValid = false; });
}

RowLook ListRow::look() const
{
    if (hovered())
        return RowLook::Hovered;
    return selected() ? RowLook::Selected : RowLook::Normal;
}

void ListRow::forEach(const std::function<void(ListRow&)>& visit)
{
    visit(*this);
    for (ListRow* child : children)
        child->forEach(visit);
}

ListRow* ListRow::rowAtOffset(int offset, int* levels)
{
    if (offset < ownHeight)
        return this;
    if (!item->expanded)
        return nullptr;
    offset -= ownHeight;
    for (ListRow* child : children) {
        if (offset < child->totalHeight) {
            ++*levels;
            return child->rowAtOffset(offset, levels);
        }
        offset -= child->totalHeight;
    }
    return nullptr;
}
