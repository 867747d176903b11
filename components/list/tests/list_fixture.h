// A list component with fake ports and a recording callback, plus helpers
// that add rows by text.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_list_port.h"

// Base of the list tests. The component gets a factory that builds a fake port for each list it
// creates, and all those ports write to the one log here. The helpers wrap a command around
// listId, so they act on the list that createList() made last.
class ListFixture : public ::testing::Test {
protected:
    ListFixture()
        : component([this](ListWindow& list, const ListCreateRecord&) {
              auto port = std::make_unique<FakeListPort>(list, log, textHeight);
              // This points into the newest port, which owns the menus, so creating another list
              // redirects it.
              menus = &port->fakeMenus();
              return port;
          })
    {
        // The callback is a plain function and finds the running test's events through this static
        // pointer.
        EventLog::current = &events;
        record.rect = RECT{0, 0, 100, 200};
        record.textColor = 0x000000;
        record.backColor = 0xFFFFFF;
        record.hoverBackColor = 0x00FF00;
        record.hoverTextColor = 0x0000FF;
        record.selectedBackColor = 0xFF0000;
        record.selectedTextColor = 0x00FFFF;
        record.indent = 10;
        record.callback = &EventLog::callback;
    }

    int32_t createList()
    {
        listId = component.addCompPtr(LIST_CREATE, &record);
        return listId;
    }
    // The list must exist: the result of find() is dereferenced unchecked.
    ListWindow& list() { return *component.find(listId); }

    static ListItem item(const char* text, int32_t parentId = -1, int32_t position = -1, int32_t isGroup = 0)
    {
        ListItem item{};
        item.text = const_cast<char*>(text);
        item.parentId = parentId;
        item.position = position;
        item.id = -1;
        item.isGroup = isGroup;
        item.textColor = item.hoverTextColor = item.selectedTextColor = kListWindowColor;
        return item;
    }
    int command(int code, int sub, intptr_t arg)
    {
        ListCommand command{listId, sub, arg};
        return component.addCompPtr(code, &command);
    }
    // The command holds the address of this parameter, which ends with the call, so a row has to
    // make its own copy.
    int add(ListItem item) { return command(LIST_ITEMS, LIST_ITEM_ADD, reinterpret_cast<intptr_t>(&item)); }
    int add(const char* text, int32_t parentId = -1, int32_t position = -1, int32_t isGroup = 0)
    {
        return add(item(text, parentId, position, isGroup));
    }
    int change(ListItem item) { return command(LIST_ITEMS, LIST_ITEM_CHANGE, reinterpret_cast<intptr_t>(&item)); }
    int remove(int32_t id) { return command(LIST_ITEMS, LIST_ITEM_REMOVE, reinterpret_cast<intptr_t>(&id)); }
    int setExpanded(int32_t id, int32_t expanded)
    {
        ListItem change = item(nullptr);
        change.id = id;
        change.expanded = expanded;
        // The null text is ignored because only the expanded bit is set.
        change.fieldMask = kListFieldExpanded;
        // The local variable hides the method of the same name, hence this->.
        return this->change(change);
    }
    static std::vector<std::string> texts(const std::vector<ListRow*>& rows)
    {
        std::vector<std::string> out;
        for (const ListRow* row : rows)
            out.push_back(row->item->text ? row->item->text : "");
        return out;
    }
    // Takes the result of lastEvent(): -1 means there was no such event, 0 an event without an
    // item. Other values must point at a living item.
    static std::string text(intptr_t itemValue)
    {
        if (itemValue == -1)
            return "(no event)";
        const ListItem* item = reinterpret_cast<const ListItem*>(itemValue);
        return item ? (item->text ? item->text : "") : "(null)";
    }
    intptr_t lastEvent(int32_t event)
    {
        std::vector<intptr_t> values = events.values(event);
        return values.empty() ? -1 : values.back();
    }

    // The factory reads this when a list is created, so set it before createList().
    int textHeight = 20;
    PortLog log;
    EventLog events;
    FakeMenus* menus = nullptr;
    ListCreateRecord record{};
    // Declared after the log and events, so it is destroyed while both still exist.
    ListComponent component;
    int32_t listId = -1;
};
