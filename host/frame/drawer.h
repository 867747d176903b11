// The drawer on the main window's right: its width, separator and open
// state, the 25 ms open and close animation, its painting and the layout of
// the lists and scroll controls it holds.
#pragma once

#include "component_registry.h"
#include "frame/drawer_favorites.h"
#include "frame/drawer_scroll.h"
#include "frame/frame_geometry.h"
#include "frame/frame_painters.h"

namespace frame {

class Drawer {
public:
    static constexpr UINT_PTR kClosingTimer = 1001;
    static constexpr UINT_PTR kOpeningTimer = 1002;
    static constexpr UINT kAnimationPeriod = 25;

    Drawer(skin::SkinDocument& skin, ComponentRegistry& registry);
    // Reads the tab width and separator limits from the skin.
    void setWindow(HWND mainWindow, HINSTANCE instance);

    int width() const { return m_shape.width; }
    int tabWidth() const { return m_shape.tabWidth; }
    int separator() const { return m_shape.separator; }
    const SeparatorLimits& separatorLimits() const { return m_limits; }
    // Both kept within their limits; false when nothing changed.
    bool setWidth(int width);
    bool setSeparator(int separator);

    bool open() const { return m_open; }
    void setOpen(bool open) { m_open = open; }
    bool animating() const { return m_animating; }
    bool closing() const { return m_closing; }
    // Towards the tab (closing) or the open width.
    void startAnimation(bool closing);
    // One tick of a running animation's timer: true when the width moved
    // (the caller then reshapes the window and lays the drawer out); the
    // tick that finds the width at its end stops the animation.
    bool step(UINT_PTR timer);

    // D x height of the drawer into dc at (0, 0).
    void paint(HDC dc, int height);
    // The lists and scroll controls for a body bodyWidth wide.
    void layout(int bodyWidth);

    void createScrollControls(int channelsList);
    DrawerScrollControls& scrollControls() { return m_scroll; }
    void attachFavorites(ComponentRecord& favorites, int32_t listId);
    DrawerFavorites& favorites() { return m_favorites; }

private:
    // Shows or hides a list through the list component, moving it when shown.
    void placeList(ComponentRecord& list, int32_t listId, bool visible, const RECT& rect);
    // A "Drawer" control's rectangle for the drawer's size; empty without one.
    RECT drawerControlRect(const char* name, bool* found = nullptr) const;

    skin::SkinDocument& m_skin;
    ComponentRegistry& m_registry;
    HWND m_mainWindow = nullptr;
    HINSTANCE m_instance = nullptr;
    DrawerShape m_shape;
    SeparatorLimits m_limits;
    int m_channelsList = -1;
    bool m_open = false;
    bool m_animating = false;
    bool m_closing = false;
    DrawerScrollControls m_scroll;
    DrawerFavorites m_favorites;
};

}  // namespace frame
