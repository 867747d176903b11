// The DCC list: an owner-drawn child of the DCC window showing a header row
// per category, a row per chat or conference and two rows per transfer, with
// hover, selection, wheel and button scrolling, context menus and the timers.
#pragma once

#include <memory>

#include "engine/dcc_controller.h"
#include "engine/engine_commands.h"
#include "model/row_map.h"
#include "widgets/child_window.h"
#include "widgets/skin_button.h"
#include "widgets/skin_scroll_bar.h"

namespace skin {
class SkinDocument;
}

namespace peerdeck {

// The list's colours, from the skin's "list" control.
struct ListColours {
    COLORREF hoverFore = 0;
    COLORREF selectBack = 0;
    COLORREF selectFore = 0;
    COLORREF normalBack = 0;
    COLORREF normalFore = 0;
};

class DccListWindow : public skin::ChildWindow,
                      public DccListView,
                      public skin::SkinButtonOwner,
                      public skin::ScrollBarOwner {
public:
    static constexpr int kIconWidth = 13;
    static constexpr int kNameWidth = 80;
    static constexpr int kIndent = 10;
    static constexpr UINT_PTR kRepaintTimer = 1000;
    static constexpr UINT_PTR kAutoScrollTimer = 1001;
    static constexpr char kClassName[] = "manager list for peerdeck";

    explicit DccListWindow(const EngineLink& engine);
    ~DccListWindow() override;

    // The skin the icons come from and the bar the list keeps in step.
    void setSkin(skin::SkinDocument* document) { m_skin = document; }
    void setScrollBar(skin::SkinScrollBar* bar) { m_scrollBar = bar; }
    void setColours(const ListColours& colours) { m_colours = colours; }

    // Creates the window, shown, in the rectangle given with moveTo.
    void createList();
    void moveTo(int left, int top, int right, int bottom) override;
    void activate();
    void startAutoScroll(int step);
    void stopAutoScroll();
    void scrollTo(int first);

    // DccListView
    DccMediumNode& node() override { return *m_nodes.get(0); }
    void recordsChanged() override;
    // Invalidates the list and its bars on screen.
    void repaint() override;
    void startRepaintTimer() override;
    std::unique_ptr<TransferBar> makeBar(DccTransfer& transfer) override;

    // skin::SkinButtonOwner and skin::ScrollBarOwner
    void buttonPressed(skin::SkinButton& button) override;
    void buttonReleased(skin::SkinButton& button, skin::ReleasePlace place) override;
    void scrolledTo(skin::SkinScrollBar& bar, int position) override;

    int visibleRows() const { return m_visibleRows; }
    const ListColours& colours() const { return m_colours; }
    // Draws the skin icon of that name at (x, y), at its source size or cut
    // to the width and height given; nothing when the skin lacks it.
    void drawIcon(HDC dc, const char* name, int x, int y, int width = -1, int height = -1) const;
    SIZE iconSize(const char* name) const;

    // Pointer input forwarded by a progress bar, in list coordinates.
    void forwardMouse(UINT message, int x, int y);

protected:
    LRESULT onRButtonUp(int x, int y) override;
    LRESULT onMouseMove(int x, int y) override;
    LRESULT onSetCursor(int hitTest, int mouseMessage) override;
    LRESULT onLButtonDown(int x, int y) override;
    LRESULT onLButtonDoubleClick(int x, int y) override;
    void onPaint(HDC dc) override;
    LRESULT onTimer(UINT_PTR timerId) override;
    LRESULT onMouseWheel(int delta) override;
    LRESULT onCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // The row a context menu was opened on, kept by identity so that a
    // record that went away meanwhile is not acted on.
    struct MenuTarget {
        RowPosition position;
        const void* record = nullptr;
    };

    void rebuild(int first);
    void updateScrollBar();
    void relayout();
    int clientWidth() const;
    int clientHeight() const;
    void highlightSelection();
    TextMeasure measure(HDC dc) const;

    // Painting (dcc_list_paint.cpp).
    void paintRow(HDC dc, int entry, int y);
    void paintHeader(HDC dc, const RowPosition& row, int y);
    void paintRecord(HDC dc, const RowPosition& row, int y);
    void paintTransfer(HDC dc, const RowPosition& row, DccTransfer& transfer, int y);
    COLORREF rowColour(const RowPosition& row, int y, int fillFrom, int fillRows, HDC dc);

    // Menus and commands (dcc_list_menu.cpp).
    void openContextMenu();
    // The menu's record where it is now; false when it went away.
    bool targetRecord(RecordInfo& record) const;
    void removeTarget();
    void toggleColumn(int columnId);

    const EngineLink& m_engine;
    DccNodes m_nodes;
    RowMap m_rows;
    int m_autoScrollStep = 1;
    RowPosition m_hover;
    RowPosition m_selection;
    bool m_showEmptyFolders = true;
    int m_rowHeight = 15;
    int m_percentShift = 0;  // pixels bar and percentage move left so "100" fits
    int m_visibleRows = 0;
    HFONT m_rowFont = nullptr;
    bool m_fontAdded = false;
    HMENU m_contextMenu = nullptr;
    HMENU m_columnsMenu = nullptr;
    MenuTarget m_menuTarget;
    ListColours m_colours;
    bool m_repaintTimerRunning = false;
    skin::SkinDocument* m_skin = nullptr;
    skin::SkinScrollBar* m_scrollBar = nullptr;
};

}  // namespace peerdeck
