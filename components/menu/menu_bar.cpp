// The menu bar's skin, shape and input.
#include "menu_bar.h"

#include <algorithm>
#include <cctype>

#include "geometry/skin_geometry.h"
#include "route.h"

namespace menu {

namespace {

// The text as drawn: the '&' marks the underlined letter and is not shown.
std::string shownText(const std::string& text)
{
    // Only the first '&' goes: "E&xit" becomes "Exit", and a text without one stays as it is.
    std::string shown = text;
    if (const size_t amp = shown.find('&'); amp != std::string::npos)
        shown.erase(amp, 1);
    return shown;
}

// Measures in whatever font is selected into dc, so the caller has to select the menu's font
// first.
int textWidth(HDC dc, const std::string& text)
{
    SIZE size{0, 0};
    GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

}  // namespace

// A drop-down narrower than its title takes the title's place and width. With the Help title at
// 269, 74 wide, and the titles ending at 343, a drop-down 100 wide would reach 369, so it moves
// left to 243.
DropDown placeDropDown(int titleX, int titleWidth, int dropWidth, int titlesRight)
{
    DropDown placed{titleX, titleWidth};
    if (dropWidth > placed.width) {
        placed.width = dropWidth;
        if (placed.x + placed.width > titlesRight)
            placed.x = titlesRight - placed.width;
    }
    return placed;
}

// The order is fixed: openByKey and onChar name menus and items by their place in it. The
// positions are used where the skin gives none, and each title starts where the one before ends:
// 71 + 68 = 139.
MenuBar::MenuBar()
    : skin::ChildWindow(skin::menuWindowOptions()),
      m_menus{{
          {"file", {"&Connect", "&Preferences", "E&xit"}, 71, 68},
          {"tools", {"&DCC Manager", "&Buddy List", "&Tile Windows", "&Cascade Windows"}, 139, 78},
          {"dcc", {"&Send", "&Chat", "&EChat"}, 217, 52},
          {"help", {"&Contents"}, 269, 74},
      }},
      m_skin(skin::menuRevision())
{
    // AddFontResource returns how many fonts it added. The destructor takes the font out again
    // only if there was one.
    m_fontAdded = AddFontResource("Trebuc.ttf") > 0;
}

MenuBar::~MenuBar()
{
    if (m_font)
        DeleteObject(m_font);
    if (m_underlined)
        DeleteObject(m_underlined);
    if (m_fontAdded)
        RemoveFontResource("trebuc.ttf");
}

void MenuBar::setSkinDirectory(const char* directory)
{
    m_skinDirectory = directory ? directory : "";
}

void MenuBar::initialize()
{
    if (window())
        return;
    m_skin.setSkinDirectory(m_skinDirectory);
    m_skin.setPath(m_skinDirectory + "menu.xml");
    if (m_skin.loadSkin() != 0) {
        MessageBox(parent(), "Skin file read error.", "Menu error", MB_OK);
        return;
    }
    // Two fonts alike but for the underline, made before create() because measure() needs the
    // plain one.
    for (bool underline : {false, true}) {
        HFONT font = CreateFont(15, 0, 0, 0, FW_SEMIBOLD, FALSE, underline, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH, "Trebuchet MS");
        (underline ? m_underlined : m_font) = font;
    }
    readSkin();
    if (!create("menu for tessivar"))
        return;
    measure();
    updateRegion();
}

void MenuBar::readSkin()
{
    const skin::ComponentSkin* bar = m_skin.findComponent("menu");
    if (!bar)
        return;
    // The window takes the bar's size: no larger than the screen.
    if (bar->width > 0)
        m_barWidth = std::min(bar->width, GetSystemMetrics(SM_CXSCREEN));
    if (bar->height > 0)
        m_barHeight = std::min(bar->height, GetSystemMetrics(SM_CYSCREEN));
    // A title the skin does not place keeps its position from the constructor.
    for (Menu& menu : m_menus) {
        const skin::IControl* title = bar->findIControl(menu.name);
        if (!title || !title->rect)
            continue;
        const RECT r = skin::resolveRect(*title->rect, 0, 0);
        menu.titleX = r.left;
        menu.titleWidth = r.right - r.left;
    }
}

// Needs the window and the font, so initialize calls it after both exist. A text 80 pixels wide
// gives a drop-down of 80 + 2 * 5 = 90.
void MenuBar::measure()
{
    HDC dc = GetDC(window());
    HGDIOBJ original = SelectObject(dc, m_font);
    for (Menu& menu : m_menus) {
        menu.dropWidth = -1;
        for (const std::string& item : menu.items)
            menu.dropWidth = std::max(menu.dropWidth, textWidth(dc, shownText(item)) + 2 * kMargin);
    }
    SIZE size{0, 0};
    GetTextExtentPoint32(dc, "HHggppqq|HH", 11, &size);
    // onMouseMove divides by this height, so it must not be 0 even if measuring fails.
    m_itemHeight = std::max<int>(1, size.cy);
    // The old font goes back in before the DC is released, as a font still selected into a DC must
    // not be deleted.
    SelectObject(dc, original);
    ReleaseDC(window(), dc);
}

int MenuBar::titlesRight() const
{
    const Menu& last = m_menus[kMenus - 1];
    return last.titleX + last.titleWidth;
}

bool MenuBar::withinTitles(int x) const
{
    return x >= m_menus[0].titleX && x < titlesRight();
}

void MenuBar::updateRegion()
{
    if (!window())
        return;
    HRGN shape = CreateRectRgn(0, 0, m_barWidth, m_barHeight);
    // Both are needed: moving over the titles sets m_open even while no drop-down is shown.
    if (m_active && m_open) {
        const Menu& open = menu(m_open);
        const DropDown placed = placeDropDown(open.titleX, open.titleWidth, open.dropWidth, titlesRight());
        m_dropX = placed.x;
        m_dropWidth = placed.width;
        // With a bar of 28 and three items of 20 the drop-down ends at 28 + 60 + 4 = 92.
        // inHitRegion has to use the same sum.
        const int bottom = m_barHeight + static_cast<int>(open.items.size()) * m_itemHeight + 4;
        HRGN drop = CreateRectRgn(m_dropX, m_barHeight, m_dropX + m_dropWidth, bottom);
        CombineRgn(shape, shape, drop, RGN_OR);
        // CombineRgn has copied the area into shape, so this region is still ours to delete.
        DeleteObject(drop);
        // Raised too, so that the drop-down covers the windows below the bar.
        SetWindowPos(window(), HWND_TOP, 0, 0, m_barWidth, bottom, SWP_NOMOVE | SWP_NOACTIVATE);
    }
    // The system owns the region from here on, so it is not deleted. After a close the window
    // keeps its larger size, and the region alone hides the rest.
    SetWindowRgn(window(), shape, TRUE);
    repaint();
}

// Like the window's shape but with rounded corners, so a point in a corner can be on the window
// and still outside here. It relies on the drop-down's place as updateRegion last stored it.
bool MenuBar::inHitRegion(int x, int y) const
{
    HRGN hit = CreateRoundRectRgn(0, 0, m_barWidth, m_barHeight, 5, 5);
    if (m_active && m_open) {
        const int bottom = m_barHeight + static_cast<int>(menu(m_open).items.size()) * m_itemHeight + 4;
        HRGN drop = CreateRoundRectRgn(m_dropX, m_barHeight, m_dropX + m_dropWidth, bottom, 5, 5);
        CombineRgn(hit, hit, drop, RGN_OR);
        DeleteObject(drop);
    }
    const bool inside = PtInRegion(hit, x, y);
    DeleteObject(hit);
    return inside;
}

void MenuBar::open(int number)
{
    m_open = number;
    m_active = true;
    updateRegion();
}

// Forgets the menu and the item as well, so callers that go on to choose() copy both numbers
// first.
void MenuBar::close()
{
    m_active = false;
    m_open = 0;
    m_hot = -1;
    updateRegion();
}

void MenuBar::choose(int number, int item)
{
    if (number < 1 || number > kMenus)
        return;
    const Menu& open = menu(number);
    if (item < 0 || item >= static_cast<int>(open.items.size()))
        return;
    // Copies: the host's handling may reach this bar again.
    const std::string name = open.name;
    const std::string text = open.items[item];
    // The pointers are to local strings. That works because SendMessage does not return until the
    // host has handled the message; the text still has its '&'.
    SendMessage(parent(), WM_MENU_COMMAND, reinterpret_cast<WPARAM>(name.c_str()),
                reinterpret_cast<LPARAM>(text.c_str()));
}

bool MenuBar::openByKey(int key)
{
    if (!window())
        return false;
    // The numbers count from 1 in the constructor's order: file, tools, dcc, help.
    static constexpr struct {
        char letter;
        int menu;
    } kKeys[] = {{'d', 3}, {'f', 1}, {'h', 4}, {'t', 2}};
    const char letter = static_cast<char>(std::tolower(key & 0xFF));
    for (const auto& entry : kKeys) {
        if (entry.letter != letter)
            continue;
        m_hot = -1;
        open(entry.menu);
        // The arrow keys and letters reach the bar only while it has the focus.
        SetFocus(window());
        repaint();
        return true;
    }
    return true;
}

LRESULT MenuBar::onMouseMove(int x, int y)
{
    if (m_keyboard)
        return 0;
    // With the mouse captured, a position left of or above the window arrives as a negative
    // number.
    const int px = skin::signedCoordinate(x);
    const int py = skin::signedCoordinate(y);
    if (px < 0)
        return 0;
    if (py < m_barHeight && withinTitles(px)) {
        // The last title starting at or left of the pointer wins. With the constructor's
        // positions, 150 is past 71 and 139 but not 217, which gives menu 2.
        int under = 1;
        for (int number = 1; number <= kMenus; ++number)
            if (menu(number).titleX <= px)
                under = number;
        if (under != m_open) {
            m_open = under;
            if (m_active)
                updateRegion();
            repaint();
        }
    }
    int hot = -1;
    RECT client{};
    GetClientRect(window(), &client);
    if (m_active && m_open && py >= m_barHeight && py < client.bottom && withinTitles(px)) {
        const int last = static_cast<int>(menu(m_open).items.size()) - 1;
        // The 4 pixels under the last item count as that item: with a bar of 28 and three items of
        // 20, y = 90 gives 62 / 20 = 3, cut to 2.
        hot = std::min((py - m_barHeight) / m_itemHeight, last);
    }
    if (hot != m_hot) {
        m_hot = hot;
        repaint();
    }
    return 0;
}

LRESULT MenuBar::onLButtonDown(int x, int y)
{
    const int px = skin::signedCoordinate(x);
    const int py = skin::signedCoordinate(y);
    if (inHitRegion(px, py)) {
        if (m_active && py < m_barHeight) {
            // A press on the bar closes the open drop-down.
            m_active = false;
            m_hot = -1;
        } else if (withinTitles(px)) {
            // The capture brings the moves and the release here even when the pointer leaves the
            // window.
            SetCapture(window());
            m_active = true;
        }
    } else {
        m_active = false;
        m_hot = -1;
        ReleaseCapture();
    }
    updateRegion();
    return 0;
}

LRESULT MenuBar::onLButtonUp(int x, int y)
{
    const int px = skin::signedCoordinate(x);
    const int py = skin::signedCoordinate(y);
    if (!inHitRegion(px, py)) {
        if (m_active) {
            m_active = false;
            updateRegion();
        }
        RECT client{};
        GetClientRect(window(), &client);
        const int item = m_hot;
        // Outside the hit region but still on the items' rows, as in a rounded corner, the release
        // chooses the hot item all the same.
        const bool onItems = px >= 0 && py >= m_barHeight && py < client.bottom && withinTitles(px);
        ReleaseCapture();
        const int number = m_open;
        close();
        if (onItems)
            choose(number, item);
        return 0;
    }
    if (py >= m_barHeight) {
        const int number = m_open;
        const int item = m_hot;
        // Closed before the item is sent, so the host's handling finds the bar at rest if it comes
        // back here.
        close();
        choose(number, item);
    }
    // A release on the bar itself leaves a menu just opened standing and gives it the keyboard;
    // otherwise the capture ends.
    if (!m_active)
        ReleaseCapture();
    else
        SetFocus(window());
    return 0;
}

LRESULT MenuBar::onSetCursor(int, int)
{
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    return 1;
}

LRESULT MenuBar::onKillFocus()
{
    if (m_active || m_open)
        close();
    return 0;
}

LRESULT MenuBar::onKeyDown(WPARAM key, LPARAM)
{
    if (!m_active)
        return 0;
    const int count = m_open ? static_cast<int>(menu(m_open).items.size()) : 0;
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
        m_keyboard = true;
        if (!m_open)
            return 0;
        // Runs round at both ends: left from 1 goes to 4, right from 4 goes to 1.
        m_open = key == VK_LEFT ? (m_open == 1 ? kMenus : m_open - 1) : (m_open == kMenus ? 1 : m_open + 1);
        // The next menu may be shorter: item 3 of the four tools becomes item 2 of the three in
        // dcc. No item, -1, stays none.
        m_hot = std::min(m_hot, static_cast<int>(menu(m_open).items.size()) - 1);
        updateRegion();
        return 0;
    case VK_UP:
        if (!m_open)
            return 0;
        // From no item or the first one, up goes to the last; down below mirrors this and goes to
        // the first.
        m_hot = m_hot <= 0 ? count - 1 : m_hot - 1;
        repaint();
        return 0;
    case VK_DOWN:
        if (!m_open)
            return 0;
        m_hot = m_hot < 0 || m_hot >= count - 1 ? 0 : m_hot + 1;
        repaint();
        return 0;
    default:
        return 0;
    }
}

LRESULT MenuBar::onKeyUp(WPARAM, LPARAM)
{
    m_keyboard = false;
    return 0;
}

LRESULT MenuBar::onChar(WPARAM character, LPARAM)
{
    if (!m_active || !m_open)
        return 0;
    const std::string name = menu(m_open).name;
    const char letter = static_cast<char>(std::tolower(static_cast<int>(character & 0xFF)));
    int item = -1;
    // The item numbers follow the order of the menu's items in the constructor. Letters typed in
    // the tools and dcc menus choose nothing.
    if (name == "file")
        item = letter == 'c' ? 0 : letter == 'p' ? 1 : letter == 'x' ? 2 : -1;
    else if (name == "help")
        item = letter == 'c' ? 0 : -1;
    if (item < 0)
        return 0;
    const int number = m_open;
    close();
    choose(number, item);
    return 0;
}

}  // namespace menu
