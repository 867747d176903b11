// ListRow: item copies, measuring, tree walks and text shortening.
#include "list_row.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace {

// Rows of a list mostly show the same few pictures (every buddy row the same
// state icons), so each distinct set of images with their rectangles is kept
// once, shared by the slots that show it and freed with the last of them.
class SharedPictures {
public:
    // Points slot at the shared copy of its images and rectangles.
    void share(IconSlot& slot)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A new key gets an empty set with users at 0, which is how the next line knows that the
        // arrays still have to be filled.
        Pictures& pictures = m_sets[keyOf(slot)];
        if (pictures.users++ == 0) {
            pictures.images.assign(slot.images, slot.images + slot.imageCount);
            pictures.rects.assign(slot.sourceRects, slot.sourceRects + slot.imageCount);
        }
        // The slot now points into the set's vectors. Map nodes do not move and the vectors are
        // not changed after the first user, so the pointers hold until the last release.
        slot.images = pictures.images.data();
        slot.sourceRects = pictures.rects.data();
    }

    void release(const IconSlot& slot)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The key is rebuilt from the shared arrays, which hold the same bytes as the arrays first
        // passed to share, so it finds the same set. A slot must therefore keep its images,
        // rectangles and count unchanged between the two calls.
        auto found = m_sets.find(keyOf(slot));
        if (found != m_sets.end() && --found->second.users == 0)
            m_sets.erase(found);
    }

private:
    struct Pictures {
        std::vector<HBITMAP> images;
        std::vector<RECT> rects;
        int users = 0;
    };

    static std::string keyOf(const IconSlot& slot)
    {
        const auto count = static_cast<size_t>(slot.imageCount);
        // The key is made of the handles and rectangles themselves, not of the array addresses, so
        // two slots with separate arrays but equal contents share one set.
        std::string key(reinterpret_cast<const char*>(slot.images), count * sizeof(HBITMAP));
        key.append(reinterpret_cast<const char*>(slot.sourceRects), count * sizeof(RECT));
        return key;
    }

    std::mutex m_mutex;  // guards m_sets: lists may live on several threads
    std::map<std::string, Pictures> m_sets;
};

SharedPictures& sharedPictures()
{
    static SharedPictures pictures;
    return pictures;
}

IconSlot* copySlots(const IconSlot* slots, int32_t& count)
{
    // count is the copy's own field, passed by reference: it is zeroed together with the null
    // result so that later loops over the slots do not run.
    if (count <= 0 || !slots) {
        count = 0;
        return nullptr;
    }
    IconSlot* copy = new IconSlot[count];
    for (int i = 0; i < count; ++i) {
        copy[i] = slots[i];
        IconSlot& slot = copy[i];
        // A slot without usable pictures keeps its place and state but gets a count of 0, which
        // also tells freeSlots that it was never shared.
        if (slot.imageCount <= 0 || !slot.images || !slot.sourceRects) {
            slot.imageCount = 0;
            slot.images = nullptr;
            slot.sourceRects = nullptr;
            continue;
        }
        sharedPictures().share(slot);
    }
    return copy;
}

void freeSlots(IconSlot* slots, int count)
{
    for (int i = 0; i < count; ++i)
        if (slots[i].imageCount > 0)
            sharedPictures().release(slots[i]);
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
    // The plain copy still points at the caller's slots and text; the lines below replace each of
    // these pointers, so that freeListItem frees only what the list allocated.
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
        // The end of the shorter text compares as 0, so "ab" sorts before "abc". Folding to lower
        // case also places '_' (95) before 'A', which counts as 97.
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
        // Stops at 4 characters so that at least one stays before the dots: "Hello" is tried as
        // "He...", then as "H...", and if that is still too wide the result is ".".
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
    // Each state owns three images in RowLook order: state 1 hovered is 3 * 1 + 1 = 4. A slot with
    // fewer images shows its last one, so with 3 images this gives 2. The 64-bit product keeps a
    // large state from overflowing.
    int64_t index = 3 * int64_t{slot.state} + static_cast<int>(look);
    return static_cast<int>(std::min<int64_t>(index, slot.imageCount - 1));
}

ListRow::~ListRow()
{
    // Deletes the whole subtree but does not take the row out of its parent's children; whoever
    // deletes a row must detach it first, as removeItem does.
    for (ListRow* child : children)
        delete child;
    freeListItem(item);
}

void ListRow::measure(int textHeight)
{
    ownHeight = std::max({textHeight, slotsHeight(item->leftIcons, item->leftIconCount),
                          slotsHeight(item->rightIcons, item->rightIconCount)});
    // Uses the totals stored in the children, so these must be measured before their parent.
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
    // offset counts from this row's top. With an own height of 20 and children of 20 and 40,
    // offset 45 becomes 25 below the row, then 5 within the second child; levels grows by one for
    // each step down.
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
