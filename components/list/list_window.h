// ListWindow: one tree list made for a client by create code 0: its rows,
// options, scroll state and the input and painting that act on them.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "list_port.h"
#include "list_row.h"
#include "list_scroll.h"
#include "route_list.h"

class ListWindow {
public:
    // nextId is the component's shared id counter; listId was taken from it.
    ListWindow(const ListCreateRecord& record, int32_t listId, int32_t* nextId);
    ~ListWindow();
    ListWindow(const ListWindow&) = delete;
    ListWindow& operator=(const ListWindow&) = delete;

    // Binds the window and shows it; reports the first content height.
    void attach(std::unique_ptr<ListWindowPort> port);
    int32_t listId() const { return m_listId; }
    ListWindowPort* port() { return m_port.get(); }

    // Item sub-commands, with the list's result codes.
    int addItem(const ListItem& item);
    int changeItem(const ListItem& item);
    int removeItem(int32_t id);
    int setOptions(const ListCreateRecord& record);
    int selectedId();

    // View commands.
    void startScrolling(intptr_t direction);
    void stopScrolling();
    void scrollTo(int position);
    void activate();

    void moveTo(const RECT& rect);
    void paint(ListCanvas& canvas);

    // Window input, in client coordinates.
    void leftPress(int x, int y);
    void rightPress(int x, int y);
    void rightRelease(int x, int y);
    void leftDoubleClick(int x, int y);
    void middlePress(int x, int y);
    void middleRelease();
    void mouseMove(int x, int y);
    void wheel(int delta);
    void timerTick();
    void command(WPARAM wParam);
    // Full text of the row under the cursor for the tooltip, or null.
    const char* tooltipText();

    const ListScroll& scroll() const { return m_scroll; }
    int contentHeight() const { return m_contentHeight; }
    const std::vector<ListRow*>& rows() const { return m_rows; }
    // Every row at every level.
    size_t rowCount() const { return m_rowsById.size(); }
    ListRow* findRow(int32_t id) const;

private:
    struct Located {
        int topIndex = -1;
        ListRow* row = nullptr;
        int levels = 0;
    };

    void report(int32_t event, intptr_t value, intptr_t extra = 0);
    int textHeight(const ListRow& row);
    // Re-measures row and carries the change to the rows above it.
    void remeasureFrom(ListRow* row);
    void growTotals(ListRow* row, int delta);
    void measureSubtree(ListRow* row);
    void recomputeContentHeight();
    // Reports the content height (event 11) and refreshes the tool rectangles.
    void contentChanged();
    void reportIfScrolled(bool changed);
    ScrollContent content() const;
    void correct();
    void repaint();
    // Whether any part of the row lies in the window; a change to a row out
    // of sight repaints nothing.
    bool isShown(const ListRow* row) const;
    void repaintIfShown(const ListRow* row);
    bool addIsVisible(const ListRow* row) const;
    void forget(ListRow* row, int topIndex);
    std::vector<ListRow*>& levelOf(ListRow* row);
    int changeStructure(ListRow* row, const ListItem& command);
    int changeIconState(ListRow* row, int32_t slotIndex, IconSlot* storedSlots, int32_t storedCount,
                        const IconSlot* commandSlots);

    Located locate(int x, int y) const;
    void press(int x, int y, bool clickAction);
    void clearPressSelection();
    void afterInput();
    void refreshToolRects();
    void setToolRects(ListRow* row, int top, int width, int height);
    int paintRow(ListCanvas& canvas, ListRow* row, int x, int y, int skip);

    ListCreateRecord m_options;
    int32_t m_listId;
    int32_t* m_nextId;
    std::unique_ptr<ListWindowPort> m_port;
    std::vector<ListRow*> m_rows;
    std::unordered_map<int32_t, ListRow*> m_rowsById;
    ListScroll m_scroll;
    int m_contentHeight = 0;
    int m_pressRow = -1;
    int32_t m_hoverId = -1;
    bool m_autoscroll = false;
    POINT m_anchor{0, 0};
    HMENU m_scrollMenu = nullptr;
    // By id, so a removal between the popup and its command leaves no
    // dangling item behind.
    int32_t m_menuItemId = -1;
    POINT m_menuPoint{0, 0};
    intptr_t m_scrollDirection = 0;
    // Client size for the paint under way.
    int m_paintWidth = 0;
    int m_paintHeight = 0;
};
