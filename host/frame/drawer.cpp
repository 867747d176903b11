// The drawer's state, animation, painting and layout.
#include "frame/drawer.h"

#include <algorithm>

#include "geometry/skin_geometry.h"

namespace frame {

// Holds the drawer's shape and turns it into painting, list positions and an animation driven by
// window timers. The skin supplies the tab width, separator limits and control rectangles, and
// both setters clamp to these, so setWindow must run before widths are set or an animation starts.
// Each timer tick goes to step, whose true result asks the caller to reshape the window and call
// layout. The lists belong to a separate component, looked up in the registry and moved by
// commands sent to it.
Drawer::Drawer(skin::SkinDocument& skin, ComponentRegistry& registry) : m_skin(skin), m_registry(registry) {}

void Drawer::setWindow(HWND mainWindow, HINSTANCE instance)
{
    m_mainWindow = mainWindow;
    m_instance = instance;
    const skin::ComponentSkin* drawer = m_skin.findComponent("Drawer");
    const skin::SkinBackground* tab = drawer ? drawer->findBackground("tab") : nullptr;
    // A tab wider than the widest drawer would make the window, and what
    // paints it, as wide as the skin says.
    m_shape.tabWidth =
        tab && tab->source ? std::clamp(tab->source->right - tab->source->left, 0, kDrawerMaxWidth) : 0;
    m_limits = frame::separatorLimits(drawer);
    // The width and separator held so far are clamped again, since the new skin may have narrowed
    // their ranges; tabWidth has to be set first because it is an input of the width clamp.
    m_shape.width = clampDrawerWidth(m_shape.width, m_shape.tabWidth);
    m_shape.separator = m_limits.clamp(m_shape.separator);
}

bool Drawer::setWidth(int width)
{
    width = clampDrawerWidth(width, m_shape.tabWidth);
    // Compared after clamping, so a drag beyond a limit reports a change once and then false,
    // which spares the caller needless layouts.
    if (width == m_shape.width)
        return false;
    m_shape.width = width;
    return true;
}

bool Drawer::setSeparator(int separator)
{
    separator = m_limits.clamp(separator);
    if (separator == m_shape.separator)
        return false;
    m_shape.separator = separator;
    return true;
}

void Drawer::startAnimation(bool closing)
{
    m_animating = true;
    m_closing = closing;
    // Only one direction runs: a new animation replaces the other.
    KillTimer(m_mainWindow, closing ? kOpeningTimer : kClosingTimer);
    // Starting the same direction again resets its timer instead of adding a second one, as the
    // window and id are the same.
    SetTimer(m_mainWindow, closing ? kClosingTimer : kOpeningTimer, kAnimationPeriod, nullptr);
}

bool Drawer::step(UINT_PTR timer)
{
    const UINT_PTR running = m_closing ? kClosingTimer : kOpeningTimer;
    // KillTimer leaves a WM_TIMER that is already queued, so a tick of the replaced direction can
    // still arrive; it must not move the width.
    if (!m_animating || timer != running) {
        KillTimer(m_mainWindow, timer);
        return false;
    }
    const int target = m_closing ? m_shape.tabWidth : kDrawerOpenWidth;
    // Tested before moving: the tick that reaches the target still returns true so that the caller
    // lays out the final width, and the next one ends the animation. m_open therefore changes only
    // at the very end.
    if (m_shape.width == target) {
        m_open = !m_closing;
        m_animating = false;
        m_closing = false;
        KillTimer(m_mainWindow, timer);
        return false;
    }
    return setWidth(animationStep(m_shape.width, target));
}

void Drawer::paint(HDC dc, int height)
{
    paintDrawer(dc, m_skin, m_shape, height);
}

RECT Drawer::drawerControlRect(const char* name, bool* found) const
{
    const skin::ComponentSkin* drawer = m_skin.findComponent("Drawer");
    const skin::IControl* control = drawer ? drawer->findIControl(name) : nullptr;
    // Reports whether the skin gives the control a rectangle, not whether anything of it is left
    // after clipping.
    if (found)
        *found = control && control->rect;
    if (!control || !control->rect)
        return RECT{};
    // What the drawer holds stays within it, however large the skin makes it.
    const RECT resolved = skin::resolveRect(*control->rect, m_shape.width, kDrawerHeight);
    const RECT area{0, 0, m_shape.width, kDrawerHeight};
    RECT inside{};
    // In a drawer 200 wide, a control spanning 10 to 260 comes back as 10 to 200; one wholly
    // outside comes back empty.
    IntersectRect(&inside, &resolved, &area);
    return inside;
}

void Drawer::placeList(ComponentRecord& list, int32_t listId, bool visible, const RECT& rect)
{
    // -1 marks a list that was not created or attached, so callers need not check first.
    if (listId == -1)
        return;
    ListCreateRecord options{};
    options.rect = rect;
    options.visible = visible ? 1 : 0;
    // Hiding leaves the move bit out, so the empty rectangle that layout passes then is not
    // offered as a new position.
    options.optionMask = visible ? LIST_OPTION_MOVE | LIST_OPTION_VISIBLE : LIST_OPTION_VISIBLE;
    ListCommand command{listId, LIST_ITEM_OPTIONS, reinterpret_cast<INT_PTR>(&options)};
    list.addCompPtr(LIST_ITEMS, &command);
}

void Drawer::layout(int bodyWidth)
{
    ComponentRecord* list = m_registry.findByType("list");
    if (!list)
        return;
    const int favoritesList = m_favorites.attached() ? m_favorites.listId() : -1;
    // The lists stay hidden until opening reaches its full width, and vanish at the start of
    // closing while the drawer is still wide.
    if (m_shape.width < kDrawerOpenWidth || m_closing) {
        placeList(*list, m_channelsList, false, RECT{});
        placeList(*list, favoritesList, false, RECT{});
        m_favorites.setShown(false);
        m_scroll.hide();
        return;
    }
    // The lists meet the separator piece, which is centred on S.
    const skin::ComponentSkin* drawer = m_skin.findComponent("Drawer");
    const skin::SkinBackground* separatorPiece = drawer ? drawer->findBackground("left") : nullptr;
    // Integer division: a piece 9 high gives 4, taken off the favorites' bottom and added to the
    // channels' top.
    const int halfSeparator =
        separatorPiece && separatorPiece->source ? (separatorPiece->source->bottom - separatorPiece->source->top) / 2 : 0;
    const int top = kDrawerTop + m_shape.separator + halfSeparator;

    bool found = false;
    const RECT channels = drawerControlRect("channels", &found);
    if (found && m_channelsList != -1) {
        const int bottom = channels.bottom + kDrawerTop;
        // Skin rectangles are relative to the drawer, so bodyWidth and kDrawerTop shift them into
        // the main window: with a body 600 wide, a left of 10 becomes 610. Only the top follows
        // the separator; the bottom stays where the skin puts it.
        placeList(*list, m_channelsList, true, RECT{bodyWidth + channels.left, top, bodyWidth + channels.right, bottom});
        const RECT up = drawerControlRect("scrollup");
        const RECT down = drawerControlRect("scrolldown");
        m_scroll.place(bodyWidth + channels.right, top, bottom, up.right - up.left, up.bottom - up.top,
                       down.bottom - down.top, bottom - top);
    } else {
        m_scroll.hide();
    }
    const RECT favorites = drawerControlRect("favorites", &found);
    if (found)
        placeList(*list, favoritesList, true,
                  RECT{bodyWidth + favorites.left, favorites.top + kDrawerTop, bodyWidth + favorites.right,
                       kDrawerTop + m_shape.separator - halfSeparator});
    // Tells the favorites whether a refill may hide the list and show it again; without this a
    // refill could reveal a list the drawer has hidden.
    m_favorites.setShown(found && favoritesList != -1);
}

void Drawer::createScrollControls(int channelsList)
{
    // Until this is set, layout places no channels list and keeps the scroll controls hidden.
    m_channelsList = channelsList;
    m_scroll.create(m_mainWindow, m_instance, m_skin, channelsList);
}

void Drawer::attachFavorites(ComponentRecord& favorites, int32_t listId)
{
    ComponentRecord* list = m_registry.findByType("list");
    if (!list)
        return;
    DrawerFavorites::Component component;
    // An export that comes back null is passed on as it is: attach does nothing without setList,
    // and the other two are tested before each call.
    component.setList = favorites.exportOf<SetListFn>("setList");
    component.refreshList = favorites.exportOf<RefreshListFn>("refreshList");
    component.onDblClick = favorites.exportOf<OnDblClickFn>("onDblClick");
    m_favorites.attach(m_mainWindow, m_instance, list->exportOf<AddCompPtrFn>("addCompPtr"), listId, component);
}

}  // namespace frame
