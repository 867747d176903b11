// ListComponent: the list component's global record and the dispatch of its
// addCompPtr codes to the list windows.
#pragma once

#include <functional>
#include <memory>

#include "list_window.h"
#include "ptr_list.h"

// Makes the window side of a new list (a real window, or a stand-in in tests).
using ListPortFactory = std::function<std::unique_ptr<ListWindowPort>(ListWindow& list, const ListCreateRecord& record)>;

class ListComponent {
public:
    explicit ListComponent(ListPortFactory factory) : m_factory(std::move(factory)) {}
    ~ListComponent();
    ListComponent(const ListComponent&) = delete;
    ListComponent& operator=(const ListComponent&) = delete;

    int addCompPtr(int code, void* record);
    ListWindow* find(int32_t listId);
    ListWindow* findByHandle(HWND window);
    int windowCount() const { return m_windows.count; }

    HWND hostWindow = nullptr;
    HINSTANCE hostInstance = nullptr;

private:
    int create(const ListCreateRecord& record);
    int destroy(int32_t listId);
    int itemCommand(ListWindow& list, const ListCommand& command);
    int viewCommand(ListWindow& list, const ListCommand& command);

    ListPortFactory m_factory;
    PtrList m_windows;
    int32_t m_nextId = 0;
};
