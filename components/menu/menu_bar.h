// The skinned menu bar: four menus of fixed items drawn from "menu.xml",
// opened by the mouse or by Alt+letter from the host, walked with the arrow
// keys and mnemonic letters, and reporting a chosen item to the host as
// WM_MENU_COMMAND with the menu's name and the item's text.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/skin_document.h"
#include "widgets/child_window.h"

namespace menu {

struct Menu {
    const char* name;
    std::vector<std::string> items;
    int titleX;
    int titleWidth;
    int dropWidth = -1;  // the widest item plus the margins; -1 for no items
};

class MenuBar : public skin::ChildWindow {
public:
    static constexpr int kMenus = 4;
    static constexpr int kMargin = 5;

    MenuBar();
    ~MenuBar() override;

    void setHost(HWND host, HINSTANCE instance) { setParent(host, instance); }
    void setSkinDirectory(const char* directory);
    // Loads "menu.xml" and creates the window; a skin that cannot be read
    // is reported and leaves the bar without a window.
    void initialize();
    // Alt+letter from the host: F, T, D or H opens that menu with the focus.
    bool openByKey(int key);

    // 1 to 4 for the open menu, 0 for none.
    int openMenu() const { return m_open; }
    bool active() const { return m_active; }
    int hotItem() const { return m_hot; }
    int itemHeight() const { return m_itemHeight; }
    SIZE barSize() const { return {m_barWidth, m_barHeight}; }
    const Menu& menu(int number) const { return m_menus[number - 1]; }
    // Where the open drop-down stands, in the bar's coordinates.
    int dropX() const { return m_dropX; }
    int dropWidth() const { return m_dropWidth; }

protected:
    LRESULT onMouseMove(int x, int y) override;
    LRESULT onLButtonDown(int x, int y) override;
    LRESULT onLButtonUp(int x, int y) override;
    LRESULT onSetCursor(int hitTest, int mouseMessage) override;
    LRESULT onKillFocus() override;
    LRESULT onKeyDown(WPARAM key, LPARAM) override;
    LRESULT onKeyUp(WPARAM key, LPARAM) override;
    LRESULT onChar(WPARAM character, LPARAM) override;
    void onPaint(HDC dc) override;

private:
    void readSkin();
    void measure();
    // Reshapes the window for the bar and, when active, the open drop-down.
    void updateRegion();
    bool inHitRegion(int x, int y) const;
    bool withinTitles(int x) const;
    int titlesRight() const;
    void open(int number);
    void close();
    // Sends the item of menu 'number' to the host; nothing for no item.
    void choose(int number, int item);
    void paintDropDown(HDC dc, const Menu& open);

    std::array<Menu, kMenus> m_menus;
    HFONT m_font = nullptr;
    HFONT m_underlined = nullptr;
    bool m_fontAdded = false;
    int m_barWidth = 417;
    int m_barHeight = 28;
    int m_open = 0;
    bool m_active = false;
    int m_itemHeight = 0;
    int m_hot = -1;
    int m_dropX = 0;
    int m_dropWidth = 0;
    bool m_keyboard = false;  // arrow keys lead: mouse moves are ignored until a key is released
    skin::SkinDocument m_skin;
    std::string m_skinDirectory;
};

// The drop-down's left edge and width: the title's, widened to the widest
// item and, when it would pass the last title's right edge, moved left to
// end on it.
struct DropDown {
    int x;
    int width;
};
DropDown placeDropDown(int titleX, int titleWidth, int dropWidth, int titlesRight);

}  // namespace menu
