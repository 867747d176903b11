// Skin descriptions made concrete for a window of a given size: rectangles,
// window regions, resize zones and the bitmap pieces of backgrounds.
#pragma once

#include <string_view>
#include <vector>

#include "model/skin_document.h"

namespace skin {

// Resolved edges are kept within this distance of the window's origin, so a
// hostile number can never overflow the arithmetic of the painters.
inline constexpr int kMaxSkinCoordinate = 1 << 20;

// Each edge counted from the near edge, or from the far edge when its flag
// is set. Rectangles may come out empty or inverted.
RECT resolveRect(const RectSpec& edges, int width, int height);

// Win32 combine mode of a region's combine type: RGN_OR, RGN_AND, RGN_XOR or 0.
int combineMode(const SkinRegion& region);

// The region of one skin region at a W x H window, shifted by dx, dy; null
// without a rect or for an unknown type.
HRGN regionToRgn(const SkinRegion& region, int width, int height, int dx = 0, int dy = 0);

// The first buildable region is the base; each later one combines into it
// with its own mode, and one without a mode is dropped. Null when none builds.
HRGN regionSetToRgn(const std::vector<SkinRegion>& regions, int width, int height, int dx = 0, int dy = 0);

// The direction of the first resize area holding the point, else kNoDirection.
int resizeHitTest(const ResizeSpec& resize, int x, int y, int width, int height);

// Loads (or reloads) the entry's file as a DIB section with its palette.
void loadBitmap(SkinBitmap& bitmap);
HBITMAP bitmapHandle(const SkinBitmap& bitmap);
// The handle of the bitmap a source names, loaded on first use.
HBITMAP bitmapHandleByName(SkinDocument& document, const BitmapSource& source);

// A component's background piece: the bitmap, with the destination resolved
// for W x H and the source rectangle. Both rectangles are emptied first, so
// they are defined whatever the result.
HBITMAP getComponentBitmap(SkinDocument& document, std::string_view component, std::string_view background,
                           RECT& destination, RECT& source, int width, int height);

}  // namespace skin
