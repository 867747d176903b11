// Items of list boxes and combo boxes: sorted insertion and searches.
#include "resource/item_list.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

namespace platform::control {

// Stores the items of list and combo boxes and answers the messages the two controls have in
// common. answerItemMessage compares a message with the numbers its caller supplies and then uses
// the list's own lookups, so one routine serves both controls. In a sorted list, add ignores case
// and puts a text behind its equals, so duplicates keep the order they came in.
int ItemList::add(const std::string& text) {
    if (!m_sorted) {
        m_items.push_back({text});
        return count() - 1;
    }
    auto at = std::upper_bound(m_items.begin(), m_items.end(), text, [](const std::string& t, const Item& item) {
        return strcasecmp(t.c_str(), item.text.c_str()) < 0;
    });
    // The index is taken before the insertion, which may move the items.
    const int index = static_cast<int>(at - m_items.begin());
    m_items.insert(at, Item{text});
    return index;
}

// The given position counts even in a sorted list, and add's binary search relies on the order, so
// mixing the two can misplace later additions.
int ItemList::insert(int index, const std::string& text) {
    if (index == -1) index = count();
    if (index < 0 || index > count()) return -1;
    m_items.insert(m_items.begin() + index, Item{text});
    return index;
}

bool ItemList::remove(int index) {
    if (!valid(index)) return false;
    m_items.erase(m_items.begin() + index);
    return true;
}

int ItemList::find(int start, const std::string& text, bool exact) const {
    int n = count();
    if (n == 0) return -1;
    if (start < -1 || start >= n) start = -1;
    for (int step = 1; step <= n; ++step) {
        // With three items and start 1 the order is 2, 0, 1, so the start item itself comes last;
        // start -1 gives 0, 1, 2.
        int i = (start + step) % n;
        const std::string& item = m_items[static_cast<size_t>(i)].text;
        bool match = exact ? strcasecmp(item.c_str(), text.c_str()) == 0
                           : strncasecmp(item.c_str(), text.c_str(), text.size()) == 0;
        if (match) return i;
    }
    return -1;
}

std::optional<LRESULT> answerItemMessage(ItemList& items, const ItemMessages& messages, UINT message, WPARAM wParam,
                                         LPARAM lParam) {
    int index = static_cast<int>(static_cast<INT_PTR>(wParam));
    auto text = reinterpret_cast<const char*>(lParam);
    if (message == messages.findPrefix || message == messages.findExact)
        return items.find(index, text ? text : "", message == messages.findExact);
    if (message != messages.getText && message != messages.getTextLength && message != messages.getData &&
        message != messages.setData)
        return std::nullopt;
    // From here on wParam must name an existing item, unlike in the searches above.
    if (!items.valid(index)) return -1;
    if (message == messages.getData) return items[index].data;
    if (message == messages.setData) {
        items[index].data = lParam;
        return TRUE;
    }
    const std::string& itemText = items[index].text;
    if (message == messages.getText) {
        if (!lParam) return -1;
        // The copy includes the terminator and no size is passed, so the caller must provide the
        // text length plus one.
        std::memcpy(reinterpret_cast<char*>(lParam), itemText.c_str(), itemText.size() + 1);
    }
    return static_cast<LRESULT>(itemText.size());
}

}  // namespace platform::control
