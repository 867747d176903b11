// The main window's geometry as plain arithmetic: the body's resize zones,
// the drawer's width and separator limits, the rubber band of an edge drag,
// the animation step and the parts of the min/max/close strip.
#pragma once

#include "model/skin_model.h"
#include "windows.h"

namespace frame {

// The drawer is drawn D x kDrawerHeight, kDrawerTop below the window's top.
inline constexpr int kDrawerHeight = 408;
inline constexpr int kDrawerTop = 20;
inline constexpr int kDrawerMaxWidth = 200;
// The channel list shows from this width; an animated opening stops here.
inline constexpr int kDrawerOpenWidth = 109;
inline constexpr int kDrawerStep = 10;
// The separator's grab band reaches this far either side of it.
inline constexpr int kSeparatorGrab = 15;
// Room kept between the separator and the drawer's corner pieces.
inline constexpr int kSeparatorMargin = 32;
// Double clicks above this line of the body maximise and restore.
inline constexpr int kMaximizeBand = 22;

// The body's resize zones, numbered as the frame sizer keeps them.
enum Zone {
    kNoZone = 0,
    kUpperLeft = 1,
    kUpper = 2,
    kUpperRight = 3,
    kRight = 4,
    kLowerRight = 5,
    kLower = 6,
    kLowerLeft = 7,
    kLeft = 8,
};

// The zone under a body point; the top edge's first 100 pixels are not a
// resize zone, so that a press there moves the window.
int hitZone(int x, int y, int bodyWidth, int bodyHeight);
// The standard cursor shown over a zone.
LPCSTR zoneCursor(int zone);

// A width within the tab's and the drawer's largest.
int clampDrawerWidth(int width, int tabWidth);

// Where the separator may stand, from the drawer's corner pieces.
struct SeparatorLimits {
    int smallest = kSeparatorMargin;
    int largest = kSeparatorMargin;
    int clamp(int separator) const;
};
SeparatorLimits separatorLimits(const skin::ComponentSkin* drawer);

// Whether a client point lies in the separator's grab band.
bool onSeparator(int x, int y, int bodyWidth, int drawerWidth, int tabWidth, int separator);

// The rubber band after the pointer moved to 'pointer' (screen coordinates)
// during a drag of 'zone': the zone's edges follow it, never closer than the
// minimum size to the opposite edges.
RECT dragBand(RECT band, int zone, POINT pointer, SIZE minimum);

// One animation step from 'width' towards 'target', never past it.
int animationStep(int width, int target);

// The strip's part under x: 1 minimise, 2 maximise or restore, 3 close.
int stripPart(const skin::SkinControl& control, int x);

}  // namespace frame
