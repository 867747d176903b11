// The medium node's access to its categories by number, as the rows count them.
#include "model/dcc_records.h"

#include "model/column_table.h"

namespace peerdeck {
namespace {

// Lets callers address three lists of different record types by a category number and a 1-based
// item number. A range check comes first, then a dispatch runs one generic lambda on the matching
// list; the check matters because the dispatch sends unlisted numbers to the transfers. Lookups by
// DCC id walk the lists directly. Pointers handed out still belong to the lists and end with their
// record.
bool validCategory(int category)
{
    return category >= 0 && category < kCategoryCount;
}

// Calls visit with the category's DccCategory, whatever its record type.
template <typename Node, typename Visit>
decltype(auto) visitCategory(Node& node, int category, Visit visit)
{
    // The decltype(auto) return passes references through unchanged. A visitor must return the
    // same type for all three categories.
    switch (category) {
    case kChats: return visit(node.chats);
    case kConferences: return visit(node.conferences);
    default: return visit(node.transfers);
    }
}

// Returns the address of the field itself, so the caller can change the status in place.
template <typename Record>
int* statusIn(DccCategory<Record>& category, int dccId)
{
    for (const auto& record : category.items)
        if (record->dccId == dccId)
            return &record->status;
    return nullptr;
}

}  // namespace

DccMediumNode::DccMediumNode() : columns(defaultColumns()) {}

bool DccMediumNode::shows(int category) const
{
    // The order must follow the Category values, which index this array; the range check runs
    // before the indexing.
    const bool flags[] = {showChats, showConferences, showTransfers};
    return validCategory(category) && flags[category];
}

bool DccMediumNode::expanded(int category) const
{
    return validCategory(category) && visitCategory(*this, category, [](const auto& c) { return c.expanded; });
}

void DccMediumNode::toggleExpanded(int category)
{
    if (validCategory(category))
        visitCategory(*this, category, [](auto& c) { c.expanded = !c.expanded; });
}

const std::string& DccMediumNode::categoryName(int category) const
{
    // The lambda's explicit return type matters: without it the name would be copied and the
    // returned reference would dangle. An out-of-range number gets the transfers' name.
    return visitCategory(*this, category, [](const auto& c) -> const std::string& { return c.name; });
}

int DccMediumNode::recordCount(int category) const
{
    return validCategory(category) ? visitCategory(*this, category, [](const auto& c) { return c.items.count(); }) : 0;
}

RecordInfo DccMediumNode::record(int category, int item) const
{
    if (!validCategory(category))
        return {};
    return visitCategory(*this, category, [item](const auto& c) {
        // Item 0 becomes index -1, for which the list returns null, so the result is a RecordInfo
        // with a null identity.
        const auto* record = c.items.get(item - 1);
        return record ? RecordInfo{record, record->status, record->dccId} : RecordInfo{};
    });
}

int DccMediumNode::itemOf(int category, const void* identity) const
{
    if (!validCategory(category) || !identity)
        return 0;
    return visitCategory(*this, category, [identity](const auto& c) {
        for (int i = 0; i < c.items.count(); ++i)
            if (c.items.get(i) == identity)
                return i + 1;
        return 0;
    });
}

bool DccMediumNode::removeRecord(int category, int item)
{
    if (!validCategory(category))
        return false;
    // An item out of range gives a null pointer, which matches no record, so the result is false.
    return visitCategory(*this, category,
                         [item](auto& c) { return c.items.removeByPointer(c.items.get(item - 1)) >= 0; });
}

void DccMediumNode::removeInactive()
{
    // One generic lambda serves all three lists because each record type has a status.
    auto inactive = [](const auto& record) { return !inProgress(record.status); };
    chats.items.removeIf(inactive);
    conferences.items.removeIf(inactive);
    transfers.items.removeIf(inactive);
}

int* DccMediumNode::findStatus(int dccId)
{
    // If two categories hold the same id, the earlier one in this order wins.
    if (int* status = statusIn(chats, dccId))
        return status;
    if (int* status = statusIn(conferences, dccId))
        return status;
    return statusIn(transfers, dccId);
}

DccTransfer* DccMediumNode::findTransfer(int dccId)
{
    for (const auto& transfer : transfers.items)
        if (transfer->dccId == dccId)
            return transfer.get();
    return nullptr;
}

}  // namespace peerdeck
