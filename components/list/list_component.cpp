// ListComponent: result codes of the list component's addCompPtr.
#include "list_component.h"

// Owns a set of list windows and routes numbered commands to them. A caller creates a list first
// and gets its id; later commands carry that id, which is looked up in the collection before the
// command goes on to items, view or queries. The collection holds untyped pointers and does not
// delete what they point to, so each list is deleted here or in destroy. This loop runs from the
// last to the first, so a removal does not shift the lists still to come.
ListComponent::~ListComponent()
{
    for (int i = m_windows.count - 1; i >= 0; --i) {
        delete static_cast<ListWindow*>(m_windows.get(i));
        m_windows.remove(i);
    }
}

ListWindow* ListComponent::find(int32_t listId)
{
    for (int i = 0; i < m_windows.count; ++i) {
        ListWindow* list = static_cast<ListWindow*>(m_windows.get(i));
        if (list->listId() == listId)
            return list;
    }
    return nullptr;
}

ListWindow* ListComponent::findByHandle(HWND window)
{
    for (int i = 0; i < m_windows.count; ++i) {
        ListWindow* list = static_cast<ListWindow*>(m_windows.get(i));
        // A port may have no window and return a null handle, so a null argument must not match
        // it; a list still being created has no port yet.
        if (window && list->port() && list->port()->handle() == window)
            return list;
    }
    return nullptr;
}

int ListComponent::create(const ListCreateRecord& record)
{
    // The id is taken first so that the content-height report of creation
    // already carries it.
    int32_t listId = m_nextId++;
    ListWindow* list = new ListWindow(record, listId, &m_nextId);
    // Stored before the port is made, so a lookup by id already finds the list while its window is
    // being created.
    m_windows.add(list);
    list->attach(m_factory(*list, record));
    return list->listId();
}

int ListComponent::destroy(int32_t listId)
{
    for (int i = 0; i < m_windows.count; ++i) {
        ListWindow* list = static_cast<ListWindow*>(m_windows.get(i));
        if (list->listId() == listId) {
            // Taken out before deletion, so no lookup can reach a half-destroyed list. The result
            // is the number of lists left, 0 after the last one, while -1 means an unknown id.
            m_windows.remove(i);
            delete list;
            return m_windows.count;
        }
    }
    return -1;
}

int ListComponent::itemCommand(ListWindow& list, const ListCommand& command)
{
    switch (command.sub) {
    case LIST_ITEM_ADD:
    case LIST_ITEM_CHANGE: {
        const ListItem* item = reinterpret_cast<const ListItem*>(command.arg);
        // A missing item gives -3 here, whereas removal and options answer a null argument with 0.
        if (!item)
            return -3;
        return command.sub == LIST_ITEM_ADD ? list.addItem(*item) : list.changeItem(*item);
    }
    case LIST_ITEM_REMOVE: {
        const int32_t* id = reinterpret_cast<const int32_t*>(command.arg);
        return id ? list.removeItem(*id) : 0;
    }
    case LIST_ITEM_OPTIONS: {
        const ListCreateRecord* record = reinterpret_cast<const ListCreateRecord*>(command.arg);
        return record ? list.setOptions(*record) : 0;
    }
    default:
        return 0;
    }
}

int ListComponent::viewCommand(ListWindow& list, const ListCommand& command)
{
    switch (command.sub) {
    case LIST_VIEW_SCROLL_START:
        list.startScrolling(command.arg);
        // The view results are fixed codes for each command and say nothing about whether the list
        // moved.
        return -2;
    case LIST_VIEW_SCROLL_STOP:
        list.stopScrolling();
        return -3;
    case LIST_VIEW_SCROLL_TO:
        list.scrollTo(static_cast<int>(command.arg));
        return 0;
    case LIST_VIEW_ACTIVATE:
        list.activate();
        return -4;
    default:
        return -999;
    }
}

int ListComponent::addCompPtr(int code, void* record)
{
    if (!record)
        return -3;
    if (code == LIST_CREATE)
        return create(*static_cast<const ListCreateRecord*>(record));
    // Checked before the record is read as a ListCommand, whose layout differs from the creation
    // record's.
    if (code < LIST_ITEMS || code > LIST_VIEW)
        return -2;
    const ListCommand& command = *static_cast<const ListCommand*>(record);
    if (code == LIST_DESTROY)
        return destroy(command.listId);
    ListWindow* list = find(command.listId);
    if (!list)
        return -1;
    if (code == LIST_ITEMS)
        return itemCommand(*list, command);
    if (code == LIST_VIEW)
        return viewCommand(*list, command);
    // Destroy, items and view have returned by now, so what is left is a query.
    switch (command.sub) {
    case LIST_QUERY_SELECTED:
        return list->selectedId();
    case 1:
        return -3;
    default:
        return -999;
    }
}
