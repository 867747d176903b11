// The drawer's favorites list filled by the favorites component: a hidden
// window that takes the component's clear and add messages and turns them
// into rows of the list, and hands the rows' double clicks back to it.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "component_exports.h"
#include "favorites_list.h"
#include "route_list.h"
#include "windows.h"

namespace frame {

class DrawerFavorites {
public:
    struct Component {
        SetListFn setList = nullptr;
        RefreshListFn refreshList = nullptr;
        OnDblClickFn onDblClick = nullptr;
    };

    DrawerFavorites() = default;
    ~DrawerFavorites();
    DrawerFavorites(const DrawerFavorites&) = delete;
    DrawerFavorites& operator=(const DrawerFavorites&) = delete;

    // Gives the component the relay window and fills the list once; list
    // is the list component's addCompPtr, listId the drawer's favorites list.
    void attach(HWND mainWindow, HINSTANCE instance, AddCompPtrFn list, int32_t listId, const Component& component);
    bool attached() const { return m_relay != nullptr; }
    int32_t listId() const { return m_listId; }

    // The favorites list's events. A double-clicked row is opened once the
    // list has finished with the click, since opening a folder refills it.
    void listEvent(int32_t event, INT_PTR value);
    // Whether the drawer shows the list, which a refill then hides until the
    // whole folder is in: one repaint instead of one per entry.
    void setShown(bool shown) { m_shown = shown; }

private:
    static LRESULT CALLBACK relayProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void clear();
    void add(const FavoritesEntry& entry);
    void openPending();
    void setVisible(bool visible);

    HWND m_relay = nullptr;
    AddCompPtrFn m_list = nullptr;
    int32_t m_listId = -1;
    Component m_component;
    struct Row {
        int32_t id;
        std::string text;
    };
    std::vector<Row> m_rows;
    std::deque<std::string> m_pending;  // double-clicked texts not yet opened
    bool m_shown = false;
    bool m_refilling = false;  // hidden until the refill's last entry is in
};

}  // namespace frame
