// The records a skin file is read into: components, controls, backgrounds,
// rectangles, regions, resize areas, colours and the bitmaps they name.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "windef.h"

namespace skin {

class SkinDocument;

// An attribute's text; empty when the element had no such attribute.
using SkinText = std::optional<std::string>;

bool equalsIgnoringCase(std::string_view a, std::string_view b);
// ASCII letters compared without case; a null name never matches.
bool sameName(const SkinText& name, std::string_view wanted);

// Edges counted from the near edge, or from the far one when the flag is set.
struct RectSpec {
    int left = 0;
    bool leftFromRight = false;
    int right = 0;
    bool rightFromRight = false;
    int top = 0;
    bool topFromBottom = false;
    int bottom = 0;
    bool bottomFromBottom = false;
};

struct BitmapSource {
    SkinText bitmapName;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct SkinBackground {
    SkinText name;
    std::unique_ptr<BitmapSource> source;
    std::unique_ptr<RectSpec> rect;
};

struct RegionExtra {
    SkinText name;
    int value = -1;
};

struct SkinRegion {
    SkinText type;         // "roundrect", "rectangle" or "elliptic"
    SkinText combineType;  // "or", "and" or "xor"
    std::vector<RegionExtra> extras;
    std::unique_ptr<RectSpec> rect;

    int findRegionExtra(std::string_view name) const;  // -1 when missing
};

struct RegionSet {
    std::vector<SkinRegion> regions;
};

enum ResizeDirection {
    kUpperLeft = 0,
    kUpper = 1,
    kUpperRight = 2,
    kLeft = 3,
    kRight = 4,
    kLowerLeft = 5,
    kLowerRight = 6,
    kLower = 7,
    kNoDirection = 8,
};

struct ResizeArea {
    SkinText type;
    std::vector<SkinRegion> regions;
    int direction = kNoDirection;

    // The area's shape at a W x H window, combined as a region set (geometry).
    HRGN toRgn(int width, int height) const;
    bool contains(int x, int y, int width, int height) const;
};

struct ResizeSpec {
    SkinText type;
    std::vector<ResizeArea> areas;
};

// Channels as written; value() clamps each to 0..255 so that a bad skin
// cannot spill one channel into the next.
struct SkinColor {
    SkinText name;
    int red = 0;
    int green = 0;
    int blue = 0;

    COLORREF value() const;
};

struct IControl {
    SkinText source;
    SkinText name;
    bool visible = true;
    std::unique_ptr<RectSpec> rect;
};

struct ComponentSkin {
    SkinText name;
    int minX = 0;
    int minY = 0;
    int width = 0;   // bar size, read by the menu's revision only
    int height = 0;
    std::vector<IControl> icontrols;
    RegionSet mainRegion;
    ResizeSpec resize;
    std::vector<SkinBackground> backgrounds;
    SkinColor backColor;

    const IControl* findIControl(std::string_view wanted) const;
    const SkinBackground* findBackground(std::string_view wanted) const;
};

struct ControlButton {
    int num = 0;
    int offset = 0;
    int size = 0;
};

struct CursorSpec {
    SkinText name;
    SkinText type;
};

struct AnimationSettings {
    bool loop = true;
    int numframes = 0;
    int speed = 100;
};

struct SkinFrame {
    int num = -1;
    std::unique_ptr<SkinBackground> background;
};

struct SkinSound {
    SkinText file;  // full path
    SkinText type;
};

struct SkinIcon {
    SkinText name;
    SkinText type;
    std::unique_ptr<BitmapSource> source;
};

// The look of one kind of child control. Which children a skin file may fill
// depends on the reader's revision; the rest stay at their defaults.
struct SkinControl {
    SkinText name;
    SkinText type;
    std::vector<ControlButton> buttons;
    std::vector<SkinBackground> backgrounds;
    RegionSet mainRegion;
    CursorSpec cursor;
    SkinColor backColor;
    SkinColor foreColor;
    std::vector<RegionExtra> extras;
    AnimationSettings settings;
    std::vector<SkinFrame> frames;
    std::vector<SkinColor> colors;
    std::vector<SkinSound> sounds;
    std::vector<SkinIcon> icons;
    SkinDocument* document = nullptr;

    const SkinBackground* findBackground(std::string_view wanted) const;
    const SkinColor* findColor(std::string_view wanted) const;
    const SkinSound* findSound(std::string_view wantedType) const;
    const SkinIcon* findIcon(std::string_view wantedName, std::string_view wantedType) const;

    // Part 'wanted' of this control's images for a W x H window (bitmap.cpp).
    HBITMAP getBitmap(std::string_view wanted, RECT& destination, RECT& source, int width, int height) const;
};

// One image file of the skin; loaded on first use and released with the entry.
struct SkinBitmap {
    SkinText name;
    SkinText file;  // full path
    bool loaded = false;
    RECT imageRect{};
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;

    SkinBitmap() = default;
    ~SkinBitmap();
    SkinBitmap(const SkinBitmap&) = delete;
    SkinBitmap& operator=(const SkinBitmap&) = delete;
};

struct SkinDescription {
    SkinText name;
    SkinText author;
    SkinText email;
    SkinText webpage;
};

}  // namespace skin
