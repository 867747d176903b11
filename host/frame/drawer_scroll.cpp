// The drawer's scroll buttons and bar.
#include "frame/drawer_scroll.h"

#include "route.h"
#include "route_list.h"

namespace frame {

namespace {

// The control an icontrol of the "Drawer" component names, and whether it shows.
const skin::SkinControl* drawerControl(const skin::SkinDocument& skin, const char* name, bool& visible)
{
    // Visibility and source are judged separately: a visible icontrol without a source sets
    // visible to true yet returns null. When the component or the icontrol is missing, visible is
    // false and the result is null.
    const skin::ComponentSkin* drawer = skin.findComponent("Drawer");
    const skin::IControl* icontrol = drawer ? drawer->findIControl(name) : nullptr;
    visible = icontrol && icontrol->visible;
    return icontrol && icontrol->source ? skin.findControl(*icontrol->source) : nullptr;
}

}  // namespace

// Ids, skin controls and owners are set before each window is made, so a button can already report
// to this object once its window exists. The closing hide() keeps the three off the screen until
// place() is called.
void DrawerScrollControls::create(HWND mainWindow, HINSTANCE instance, const skin::SkinDocument& skin, int listId)
{
    m_mainWindow = mainWindow;
    m_listId = listId;
    HCURSOR arrow = LoadCursor(nullptr, IDC_ARROW);
    m_up.setId(kScrollUpId);
    m_down.setId(kScrollDownId);
    m_up.setControl(drawerControl(skin, "scrollup", m_upVisible));
    m_down.setControl(drawerControl(skin, "scrolldown", m_downVisible));
    m_bar.setSkinElement(drawerControl(skin, "scrollbar", m_barVisible));
    m_up.setOwner(this);
    m_down.setOwner(this);
    m_bar.setOwner(this);
    m_up.create(mainWindow, instance, arrow, "Tessivar Scroll Up Button");
    m_down.create(mainWindow, instance, arrow, "Tessivar Scroll Down Button");
    m_bar.create(mainWindow, instance, "Tessivar Scroll Bar");
    hide();
}

// With top 20, bottom 428 and both heights 15, the up button takes 20 to 35, the down button 413
// to 428 and the bar 35 to 413.
void DrawerScrollControls::place(int x, int top, int bottom, int width, int upHeight, int downHeight, int page)
{
    m_up.moveTo(x, top, x + width, top + upHeight);
    m_down.moveTo(x, bottom - downHeight, x + width, bottom);
    m_bar.moveTo(x, top + upHeight, x + width, bottom - downHeight);
    m_bar.setStep(page);
    // The buttons' shapes follow their size.
    m_up.applyRegion();
    m_down.applyRegion();
    show(m_up, m_upVisible);
    show(m_down, m_downVisible);
    show(m_bar, m_barVisible);
}

void DrawerScrollControls::hide()
{
    show(m_up, false);
    show(m_down, false);
    show(m_bar, false);
}

void DrawerScrollControls::show(skin::ChildWindow& widget, bool visible)
{
    // A widget may have no window, for instance when hide() or place() runs before create(); it is
    // passed over then.
    if (widget.window())
        ShowWindow(widget.window(), visible ? SW_SHOW : SW_HIDE);
}

void DrawerScrollControls::buttonPressed(skin::SkinButton& button)
{
    // Only the up button's id gives 1; the other button gives -1.
    route(LIST_VIEW_SCROLL_START, button.id() == kScrollUpId ? 1 : -1);
}

void DrawerScrollControls::buttonReleased(skin::SkinButton&, skin::ReleasePlace)
{
    route(LIST_VIEW_SCROLL_STOP, 0);
}

void DrawerScrollControls::scrolledTo(skin::SkinScrollBar&, int position)
{
    route(LIST_VIEW_SCROLL_TO, position);
}

// The header and the command live on this stack frame. SendMessage returns only after the window
// has handled the message, so the pointers hold for that long and a receiver must not keep them.
// PostMessage would not do here.
void DrawerScrollControls::route(int sub, INT_PTR argument)
{
    RouteHeader header = makeRouteHeader("list", LIST_VIEW, 0);
    ListCommand command{m_listId, sub, argument};
    SendMessage(m_mainWindow, WM_ROUTE_EVENT, reinterpret_cast<WPARAM>(&header), reinterpret_cast<LPARAM>(&command));
}

}  // namespace frame
