// BuddyListWindow: the buddy list's skinned top-level window and everything
// it holds: the skin, the tree with its list, the widgets, the menus, the
// settings and the mouse operations of moving and resizing it.
#pragma once

#include <stdint.h>

#include <optional>
#include <string>
#include <vector>

#include "file/buddy_file.h"
#include "host_link.h"
#include "model/buddy_tree.h"
#include "model/presence_tracker.h"
#include "model/skin_document.h"
#include "rows/list_rows.h"
#include "widgets/child_window.h"
#include "widgets/skin_button.h"
#include "widgets/skin_scroll_bar.h"
#include "window/buddy_settings.h"

namespace buddy {

class BuddyCommands;
class BuddyWizard;
class PrefsPages;

// The menu resources 121 (the list's), 129 (buddy rows) and 131 (group rows).
struct BuddyMenus {
    HMENU list = nullptr;
    HMENU buddyRows = nullptr;
    HMENU groupRows = nullptr;
};

enum ButtonId {
    kAddButton = 1,
    kRemoveButton = 2,
    kInfoButton = 3,
    kCloseButton = 4,
    kScrollUpButton = 5,
    kScrollDownButton = 6,
};

class BuddyListWindow : public skin::ChildWindow,
                        private skin::SkinButtonOwner,
                        private skin::ScrollBarOwner,
                        private PresenceTimer {
public:
    BuddyListWindow(HINSTANCE module, const std::string& userDirectory);
    ~BuddyListWindow() override;

    // Export steps before initialisation. The callback is the exported
    // statusUpdate, which the list component calls.
    void setListCallback(ListEventCallback callback) { m_listCallback = callback; }
    void setSkinDirectory(const std::string& directory) { m_skinDirectory = directory; }
    void setHost(HWND hostWindow, HINSTANCE hostInstance);
    // The twelve steps of the window's initialisation; a skin that does not
    // load ends the process.
    INT_PTR initialise();

    // Clamps to the screen, moves, and lays out the children.
    void moveTo(int left, int top, int right, int bottom) override;
    void activate();
    bool toggleVisible();
    bool makeTop();
    void hideAll();
    // 0 when the name is known ("always_on_top").
    int32_t setVariableBool(const char* name, bool value);
    void setMediumModules(int32_t count, const HMODULE* modules);

    // Routed events for "buddy".
    int32_t addCompPtr(int32_t event, void* record);
    // The list component's callback.
    void listEvent(int32_t event, INT_PTR value, INT_PTR extra);

    // For the commands, the pages and the wizard.
    HINSTANCE module() const { return m_module; }
    const HostLink& host() const { return m_host; }
    BuddyListView& view() { return m_view; }
    ListRows& rows() { return m_rows; }
    BuddyOptions& buddyOptions() { return m_options; }
    const BuddyMenus& menus() const { return m_menus; }
    bool alwaysOnTop() const { return m_alwaysOnTop; }
    const std::vector<HMODULE>& mediumModules() const { return m_mediumModules; }
    BuddyCommands& commands() { return *m_commands; }
    BuddyWizard& wizard() { return *m_wizard; }
    PrefsPages& pages() { return *m_pages; }
    // Menu checks of 30006, 30016 and 30017, handed to the list with menu 121.
    void updateListMenuChecks();
    // Writes BuddyList.dat now; true when written.
    bool saveBuddyList();

private:
    // Widget owners.
    void buttonPressed(skin::SkinButton& button) override;
    void buttonReleased(skin::SkinButton& button, skin::ReleasePlace place) override;
    void scrolledTo(skin::SkinScrollBar& bar, int position) override;
    void startPresenceTimer() override;
    void stopPresenceTimer() override;

    // Window handlers.
    LRESULT onSetFocus() override;
    void onNonClientLButtonDown() override;
    LRESULT onMouseMove(int x, int y) override;
    LRESULT onSetCursor(int hitTest, int mouseMessage) override;
    LRESULT onLButtonDown(int x, int y) override;
    LRESULT onLButtonUp(int x, int y) override;
    void onPaint(HDC dc) override;
    LRESULT onTimer(UINT_PTR timerId) override;
    void onCaptureLost() override;
    LRESULT onAppMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    void loadSkinOrExit();
    void loadMenus();
    void layOut(int width, int height);
    void applyBuddyRegion();
    void createList();
    void createWidgets();
    void drawOutline();
    int32_t presenceEvent(const BuddyEvent& event);
    // Save::Soon: one write once the queue is served, for any number of asks.
    bool scheduleSave();
    void updateScrollBar();
    RECT screenRect() const;
    const skin::ComponentSkin* component() const;

    HINSTANCE m_module;
    std::string m_userDirectory;
    std::string m_skinDirectory;
    BuddySettings m_settings;
    BuddyListFile m_file;
    skin::SkinDocument m_skin;
    HostLink m_host;
    HINSTANCE m_hostInstance = nullptr;
    BuddyOptions m_options;
    ListRows m_rows;
    BuddyListView m_view;
    PresenceTracker m_presence;
    RECT m_viewRect{};
    HFONT m_rowFont = nullptr;
    BuddyMenus m_menus;
    std::vector<HMODULE> m_mediumModules;
    bool m_alwaysOnTop = false;
    ListEventCallback m_listCallback = nullptr;
    bool m_savePending = false;
    std::optional<DWORD> m_lastSave;  // the platform clock's tick count
    // The list's last scroll position and overflow, not yet on the bar.
    struct ScrollReports {
        std::optional<int> position;
        std::optional<int> range;
        bool pending = false;
    } m_scroll;

    skin::SkinButton m_addButton, m_removeButton, m_infoButton, m_closeButton;
    skin::SkinButton m_scrollUpButton, m_scrollDownButton;
    skin::SkinScrollBar m_scrollBar;

    // Mouse operations.
    bool m_closePressed = false;
    bool m_closeHot = false;
    bool m_dragging = false;
    bool m_resizing = false;
    bool m_activating = false;
    POINT m_dragStart{};
    RECT m_rubberRect{};
    int m_resizeZone = 8;

    std::unique_ptr<BuddyCommands> m_commands;
    std::unique_ptr<PrefsPages> m_pages;
    std::unique_ptr<BuddyWizard> m_wizard;
};

}  // namespace buddy
