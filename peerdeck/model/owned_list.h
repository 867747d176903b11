// An ordered list that owns its records. Positions are 0-based and dense, as
// the row model counts them; removeByPointer finds a record by identity.
#pragma once

#include <memory>
#include <vector>

namespace peerdeck {

template <typename Record>
class OwnedList {
public:
    int count() const { return static_cast<int>(m_items.size()); }
    bool empty() const { return m_items.empty(); }
    // The record at index, or null when out of range.
    Record* get(int index) const
    {
        return index >= 0 && index < count() ? m_items[static_cast<size_t>(index)].get() : nullptr;
    }
    Record& add(std::unique_ptr<Record> record)
    {
        m_items.push_back(std::move(record));
        return *m_items.back();
    }
    // Removes and deletes the first position holding the record; returns
    // that position, or -1 when the list does not hold it.
    int removeByPointer(const Record* record)
    {
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i].get() == record) {
                m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(i));
                return static_cast<int>(i);
            }
        return -1;
    }
    bool holds(const Record* record) const
    {
        for (const auto& item : m_items)
            if (item.get() == record)
                return true;
        return false;
    }
    // Deletes every record the predicate picks, keeping the others' order.
    template <typename Predicate>
    void removeIf(Predicate pick)
    {
        std::erase_if(m_items, [&](const std::unique_ptr<Record>& item) { return pick(*item); });
    }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<std::unique_ptr<Record>> m_items;
};

}  // namespace peerdeck
