// The items of a list box or a combo box's list: texts with item data and a
// selection flag, kept sorted when asked, searched by prefix or whole text
// without regard to case, as both controls answer their messages.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "windef.h"

namespace platform::control {

class ItemList {
public:
    struct Item {
        std::string text;
        LPARAM data = 0;
        bool selected = false;
    };

    explicit ItemList(bool sorted) : m_sorted(sorted) {}

    int count() const { return static_cast<int>(m_items.size()); }
    bool valid(int index) const { return index >= 0 && index < count(); }
    // Appends, or inserts in sorted order; returns the index.
    int add(const std::string& text);
    // Inserts at index (-1: at the end); -1 when index is beyond the end.
    int insert(int index, const std::string& text);
    bool remove(int index);
    void clear() { m_items.clear(); }
    // The next item after start (wrapping; -1 searches from the top) whose
    // text begins with (or, exact, equals) text; -1 when none does.
    int find(int start, const std::string& text, bool exact) const;

    Item& operator[](int index) { return m_items[static_cast<size_t>(index)]; }
    const Item& operator[](int index) const { return m_items[static_cast<size_t>(index)]; }

private:
    bool m_sorted;
    std::vector<Item> m_items;
};

// The message numbers one control (list box or combo box) uses for the
// item requests both answer alike.
struct ItemMessages {
    UINT getText;
    UINT getTextLength;
    UINT getData;
    UINT setData;
    UINT findPrefix;
    UINT findExact;
};

// Answers an item request: text, length, data, searches; -1 (LB_ERR,
// CB_ERR) for a bad index. No value for other messages.
std::optional<LRESULT> answerItemMessage(ItemList& items, const ItemMessages& messages, UINT message, WPARAM wParam,
                                         LPARAM lParam);

}  // namespace platform::control
