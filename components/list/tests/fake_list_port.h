// A list port without windows for the tests: fixed text metrics, in-memory
// menus, a scripted menu choice and a record of what the list asked for.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "list_component.h"

// Lets the list run without real windows by keeping menus in a map, window state in a log and
// callback events in a list. The port forwards menu work to its in-memory menus and writes the
// list's other requests to a log owned by the test. When a choice is scripted, tracking a menu
// sends it straight back to the list as a command. Events arrive through a static callback, so a
// current log must be set before the list reports anything.
class FakeMenus : public MenuAccess {
public:
    // Indexing the map creates an empty menu for an unknown handle, which liveMenus then counts.
    int itemCount(HMENU menu) override { return static_cast<int>(m_menus[menu].size()); }
    bool readItem(HMENU menu, int position, MenuEntry& entry) override
    {
        auto& items = m_menus[menu];
        // A position outside the menu fails and leaves entry untouched; mergeMenu relies on such a
        // failure when it looks at the end of a menu.
        if (position < 0 || position >= static_cast<int>(items.size()))
            return false;
        entry = items[position];
        return true;
    }
    bool insertItem(HMENU menu, int position, const MenuEntry& entry) override
    {
        auto& items = m_menus[menu];
        // A position past the end appends; a negative one is not adjusted, so callers must not
        // pass it.
        position = std::min<int>(position, items.size());
        items.insert(items.begin() + position, entry);
        return true;
    }
    // The position must name an existing item.
    void deleteItem(HMENU menu, int position) override { m_menus[menu].erase(m_menus[menu].begin() + position); }
    HMENU createPopup() override
    {
        // Handles count upwards and are not reused, so a destroyed menu's handle does not come to
        // mean another menu.
        HMENU menu = reinterpret_cast<HMENU>(++m_nextHandle);
        // Indexing registers the empty menu, so it counts as live before it has items.
        m_menus[menu];
        return menu;
    }
    void destroyMenu(HMENU menu) override
    {
        // Submenus go with their parent, as in Windows. Erasing them inside the loop is possible
        // because a std::map keeps references to its other elements valid.
        for (const MenuEntry& entry : m_menus[menu])
            if (entry.subMenu)
                destroyMenu(entry.subMenu);
        m_menus.erase(menu);
    }
    // One line per item, submenus indented: "text id", "-" for separators.
    std::string describe(HMENU menu, const std::string& indent = "")
    {
        std::string out;
        for (const MenuEntry& entry : m_menus[menu]) {
            out += indent + (entry.separator ? "-" : entry.text + " " + std::to_string(entry.id)) + "\n";
            if (entry.subMenu)
                out += describe(entry.subMenu, indent + "  ");
        }
        return out;
    }
    // Counts submenus too, so comparing the number before and after a popup shows whether its
    // copies were destroyed.
    int liveMenus() const { return static_cast<int>(m_menus.size()); }

private:
    std::map<HMENU, std::vector<MenuEntry>> m_menus;
    uintptr_t m_nextHandle = 0x1000;
};

// The port holds this by reference, so it must outlive the port and can still be read once the
// list has dropped it.
struct PortLog {
    RECT rect{};
    bool visible = false;
    int repaints = 0;
    bool timer = false;
    bool captured = false;
    int focusRaises = 0;
    int activations = 0;
    POINT cursor{0, 0};
    std::map<int, RECT> tools;
    std::vector<int> removedTools;
    std::string trackedMenu;
    uint32_t menuChoice = 0;  // a command sent back from trackMenu, 0 for none
};

class FakeListPort : public ListWindowPort {
public:
    FakeListPort(ListWindow& list, PortLog& log, int textHeight) : m_list(list), m_log(log), m_textHeight(textHeight) {}
    HWND handle() override { return reinterpret_cast<HWND>(0x5005); }
    void move(const RECT& rect) override { m_log.rect = rect; }
    void show(bool visible) override { m_log.visible = visible; }
    // The size comes from the last move: left 10 and right 210 give 200. Until the first move it
    // is zero, so no point counts as inside.
    int clientWidth() override { return m_log.rect.right - m_log.rect.left; }
    int clientHeight() override { return m_log.rect.bottom - m_log.rect.top; }
    void repaint() override { ++m_log.repaints; }
    // One height for every text keeps row positions predictable.
    int measureTextHeight(const char*) override { return m_textHeight; }
    void startScrollTimer() override { m_log.timer = true; }
    void stopScrollTimer() override { m_log.timer = false; }
    void focusAndRaise() override { ++m_log.focusRaises; }
    void activate() override { ++m_log.activations; }
    void captureMouse(bool captured) override { m_log.captured = captured; }
    POINT cursorInClient() override { return m_log.cursor; }
    bool addTool(int id) override
    {
        m_log.tools[id] = RECT{};
        return true;
    }
    void removeTool(int id) override
    {
        m_log.tools.erase(id);
        m_log.removedTools.push_back(id);
    }
    // Also creates the entry if addTool was not called for this id.
    void setToolRect(int id, const RECT& rect) override { m_log.tools[id] = rect; }
    void reportToolError() override {}
    void trackMenu(HMENU popup, POINT) override
    {
        // The text is taken now because the list destroys the popup after this call returns.
        m_log.trackedMenu = m_menus.describe(popup);
        // Runs inside the list's right-button handling, so the list must have stored the clicked
        // item and point before tracking.
        if (m_log.menuChoice)
            m_list.command(m_log.menuChoice);
    }
    MenuAccess* menus() override { return &m_menus; }
    // Menu 101 as the resource script has it.
    HMENU loadScrollMenu() override
    {
        // The three handles come first because each parent entry carries its child's handle. They
        // nest as bar, list and scroll, with the commands in the innermost.
        HMENU bar = m_menus.createPopup();
        HMENU list = m_menus.createPopup();
        HMENU scroll = m_menus.createPopup();
        const std::pair<uint32_t, const char*> items[] = {{40001, "Up"},          {40004, "Down"},
                                                          {40002, "Page Up"},     {40006, "Page Down"},
                                                          {40003, "Scroll to Top"}, {40005, "Scroll To Bottom"}};
        for (auto [id, text] : items)
            m_menus.insertItem(scroll, m_menus.itemCount(scroll), entry(id, text, nullptr));
        m_menus.insertItem(list, 0, entry(0, "Scroll", scroll));
        m_menus.insertItem(bar, 0, entry(0, "List", list));
        return bar;
    }
    FakeMenus& fakeMenus() { return m_menus; }

private:
    static MenuEntry entry(uint32_t id, const char* text, HMENU subMenu)
    {
        MenuEntry entry;
        entry.id = id;
        entry.text = text;
        entry.subMenu = subMenu;
        return entry;
    }

    ListWindow& m_list;
    PortLog& m_log;
    int m_textHeight;
    FakeMenus m_menus;
};

// Records each callback event as "event value extra" with item values as
// their text.
struct EventLog {
    struct Event {
        int32_t listId;
        int32_t event;
        intptr_t value;
        intptr_t extra;
    };
    std::vector<Event> events;
    // The callback has no context argument, so it finds the log through this pointer, and one log
    // receives the events of every list using it.
    static EventLog* current;
    static void callback(HWND, int32_t listId, int32_t event, intptr_t value, intptr_t extra)
    {
        // Values are stored as raw numbers; one that is an item pointer can be followed only while
        // that item exists.
        current->events.push_back(Event{listId, event, value, extra});
    }
    // Keeps the order of arrival and mixes lists together, since listId is not compared.
    std::vector<intptr_t> values(int32_t event) const
    {
        std::vector<intptr_t> out;
        for (const Event& e : events)
            if (e.event == event)
                out.push_back(e.value);
        return out;
    }
};
