// Icons and cursors (standard, from files and through the module hook),
// drawing icons, the current cursor, LoadImage and window flashing.
#include <algorithm>
#include <map>

#include "gdi/canvas.h"
#include "internal/gdi_images.h"
#include "testapi/gdi.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// Icons and cursors are both held as IconObject entries in the GDI handle table, told apart by the
// isIcon flag. Loading takes one of three routes: a file decoded through bmp, a module image from
// loadModuleImage, or, when no instance is given, a drawn placeholder from standardImage. Handles
// made here can then be drawn, queried with GetIconInfo or destroyed. The current cursor and the
// per-window flash records share one CursorState, which is read and changed under gdiLock, and the
// testapi functions report from it.
constexpr int kStandardSize = 32;

struct FlashState {
    bool inverted = false;
    // Goes up on each flash call, including the calls that switch the inversion off.
    int count = 0;
};

struct CursorState {
    HCURSOR current = nullptr;
    // A window gets its entry on its first flash call, and the entry stays, so counts add up over
    // the whole run.
    std::map<HWND, FlashState> flashes;
};

// Callers take gdiLock before using the result, since the reference itself gives no protection.
CursorState& state() {
    static CursorState s;
    return s;
}

// A real string name yields 0, which lies outside both standard ranges, so looking up a string
// without an instance ends in nullptr.
int resourceId(LPCSTR name) {
    return IS_INTRESOURCE(name) ? static_cast<int>(reinterpret_cast<uintptr_t>(name)) : 0;
}

bool isStandardCursor(int id) { return (id >= 32512 && id <= 32516) || (id >= 32640 && id <= 32651); }
bool isStandardIcon(int id) { return id >= 32512 && id <= 32517; }

// A plain framed square standing for every system image; each id gets its own shade.
HICON standardImage(int id, bool isIcon) {
    // The key needs isIcon as well as the id, because 32512 to 32516 are valid for both kinds. The
    // map has no lock of its own; callers must hold gdiLock.
    static std::map<std::pair<int, bool>, HICON> made;
    auto found = made.find({id, isIcon});
    if (found != made.end()) return found->second;
    auto icon = std::make_unique<IconObject>();
    icon->isIcon = isIcon;
    icon->standardId = id;
    // Marks the image as shared, which makes DestroyIcon leave it alone; the cached handle would
    // otherwise go stale.
    icon->stock = true;
    icon->color.resize(kStandardSize, kStandardSize);
    icon->mask.resize(kStandardSize, kStandardSize);
    // The low byte of id * 37 is repeated in all three channels. For 32513 it is 37 (0x25), giving
    // 0x252525. As 37 is odd, ids less than 256 apart never share a shade.
    const uint32_t shade = static_cast<uint32_t>((id * 37) & 0xFF) * 0x010101u;
    for (int y = 0; y < kStandardSize; ++y)
        for (int x = 0; x < kStandardSize; ++x) {
            const bool edge = x == 0 || y == 0 || x == kStandardSize - 1 || y == kStandardSize - 1;
            icon->color.row(y)[x] = edge ? 0 : shade;
        }
    const HICON handle = addAs<HICON>(std::move(icon));
    made.emplace(std::make_pair(id, isIcon), handle);
    return handle;
}

IconObject* findIcon(HICON icon) { return findAs<IconObject>(icon, ObjectKind::Icon); }

// An unreadable file and a failed decode both end in nullptr. The requested width and height reach
// only the icon decoder; a bitmap ignores them.
HANDLE loadFromFile(LPCSTR name, UINT type, int width, int height, UINT flags) {
    const auto bytes = readFileBytes(name);
    if (!bytes) return nullptr;
    if (type == IMAGE_BITMAP) {
        const auto image = bmp::decodeFile(bytes->data(), bytes->size());
        return image ? bitmapFromImage(*image, (flags & LR_CREATEDIBSECTION) != 0) : nullptr;
    }
    if ((flags & LR_DEFAULTSIZE) && width == 0) width = height = kStandardSize;
    const auto icon = bmp::decodeIconFile(bytes->data(), bytes->size(), width, height);
    return icon ? iconFromImage(*icon, type == IMAGE_ICON) : nullptr;
}

HBITMAP bitmapOf(const Surface& surface, int bitsPerPixel) {
    auto bitmap = std::make_unique<BitmapObject>();
    bitmap->surface = surface;
    bitmap->bitsPerPixel = bitsPerPixel;
    return addAs<HBITMAP>(std::move(bitmap));
}

}  // namespace

namespace platform::gdi {

// Builds an icon or cursor from decoded pixels. An icon's hotspot is its centre, so 32x32 gives
// (16, 16), while a cursor keeps the one in the image.
HICON iconFromImage(const bmp::IconImage& image, bool isIcon) {
    Guard guard(gdiLock());
    auto icon = std::make_unique<IconObject>();
    icon->isIcon = isIcon;
    icon->hotspot = isIcon ? POINT{image.color.width / 2, image.color.height / 2} : image.hotspot;
    icon->color.resize(image.color.width, image.color.height);
    icon->color.pixels = image.color.pixels;
    icon->mask.resize(image.color.width, image.color.height);
    // Transparent pixels get a white mask, which keeps the screen through the AND in DrawIconEx,
    // and opaque ones get black, which clears it. The double bound guards against a transparency
    // list of another length than the mask.
    for (size_t i = 0; i < image.transparent.size() && i < icon->mask.pixels.size(); ++i)
        icon->mask.pixels[i] = image.transparent[i] ? 0xFFFFFF : 0;
    return addAs<HICON>(std::move(icon));
}

}  // namespace platform::gdi

HANDLE WINAPI LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags) {
    if (type > IMAGE_CURSOR || !name) return nullptr;
    // The file flag is tested before the instance, so a file load works with or without a module.
    if (flags & LR_LOADFROMFILE) return loadFromFile(name, type, width, height, flags);
    // With no module only standard icons and cursors exist; the size and flags are ignored for
    // them, and a bitmap request fails.
    if (!instance) {
        if (type == IMAGE_ICON) return LoadIconA(nullptr, name);
        if (type == IMAGE_CURSOR) return LoadCursorA(nullptr, name);
        return nullptr;
    }
    return loadModuleImage(instance, name, type, width, height, flags);
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    if (instance) return reinterpret_cast<HCURSOR>(loadModuleImage(instance, name, IMAGE_CURSOR, 0, 0, 0));
    const int id = resourceId(name);
    if (!isStandardCursor(id)) return nullptr;
    Guard guard(gdiLock());
    // Repeated loads of one id return the same shared handle.
    return standardImage(id, false);
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
    if (instance) return reinterpret_cast<HICON>(loadModuleImage(instance, name, IMAGE_ICON, 0, 0, 0));
    const int id = resourceId(name);
    if (!isStandardIcon(id)) return nullptr;
    Guard guard(gdiLock());
    return standardImage(id, true);
}

// The handle is stored without a lookup, and nullptr is accepted as "no cursor".
HCURSOR WINAPI SetCursor(HCURSOR cursor) {
    Guard guard(gdiLock());
    const HCURSOR previous = state().current;
    state().current = cursor;
    return previous;
}

HCURSOR WINAPI GetCursor(void) {
    Guard guard(gdiLock());
    return state().current;
}

// Copies the pixels of the caller's bitmaps into a new object, so the caller still owns both
// bitmaps. The mask is required; the colour bitmap is optional.
HICON WINAPI CreateIconIndirect(PICONINFO info) {
    Guard guard(gdiLock());
    if (!info) return nullptr;
    BitmapObject* mask = findBitmap(info->hbmMask);
    BitmapObject* color = findBitmap(info->hbmColor);
    if (!mask) return nullptr;
    mask->pullBits();
    auto icon = std::make_unique<IconObject>();
    icon->isIcon = info->fIcon != 0;
    icon->hotspot = POINT{static_cast<LONG>(info->xHotspot), static_cast<LONG>(info->yHotspot)};
    const int width = mask->surface.width;
    // Without a colour bitmap the mask holds the AND rows over the XOR rows.
    const int height = color ? mask->surface.height : mask->surface.height / 2;
    // Without colour, a 32x64 mask gives a 32x32 icon: rows 0 to 31 are the mask and 32 to 63 the
    // image. A mask one row high halves to 0 and is refused here.
    if (height <= 0) return nullptr;
    icon->mask.resize(width, height);
    icon->color.resize(width, height);
    if (color) color->pullBits();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            icon->mask.row(y)[x] = mask->surface.row(y)[x];
            // The mask sets the size, so a smaller colour bitmap is padded with 0, which leaves
            // the screen unchanged where the mask is white.
            if (color) icon->color.row(y)[x] = color->surface.contains(x, y) ? color->surface.row(y)[x] : 0;
            else icon->color.row(y)[x] = mask->surface.row(y + height)[x];
        }
    if (icon->isIcon) icon->hotspot = POINT{width / 2, height / 2};
    return addAs<HICON>(std::move(icon));
}

// An unknown handle gives FALSE. A stock image is kept, yet the call still returns TRUE.
BOOL WINAPI DestroyIcon(HICON handle) {
    Guard guard(gdiLock());
    IconObject* icon = findIcon(handle);
    if (!icon) return FALSE;
    if (!icon->stock) eraseObject(handle);
    if (state().current == handle && !icon->stock) state().current = nullptr;
    return TRUE;
}

BOOL WINAPI DestroyCursor(HCURSOR cursor) { return DestroyIcon(cursor); }

BOOL WINAPI GetIconInfo(HICON handle, PICONINFO info) {
    Guard guard(gdiLock());
    IconObject* icon = findIcon(handle);
    if (!icon || !info) return FALSE;
    info->fIcon = icon->isIcon;
    info->xHotspot = static_cast<DWORD>(icon->hotspot.x);
    info->yHotspot = static_cast<DWORD>(icon->hotspot.y);
    // Each call registers two new bitmaps holding copies of the pixels, which the caller must free
    // with DeleteObject. The mask comes back at icon size, even if it was created from a
    // double-height one.
    info->hbmMask = bitmapOf(icon->mask, 1);
    info->hbmColor = bitmapOf(icon->color, 32);
    return TRUE;
}

BOOL WINAPI DrawIcon(HDC hdc, int x, int y, HICON icon) {
    return DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}

// The screen is ANDed with the mask and XORed with the colour image.
BOOL WINAPI DrawIconEx(HDC hdc, int x, int y, HICON handle, int width, int height, UINT, HBRUSH flickerFree,
                       UINT flags) {
    Guard guard(gdiLock());
    IconObject* icon = findIcon(handle);
    Canvas canvas;
    if (!icon || !canvas.open(hdc)) return FALSE;
    const int iconWidth = icon->color.width, iconHeight = icon->color.height;
    // A zero size means the standard 32 with DI_DEFAULTSIZE and the icon's own size without it.
    // Width and height are settled separately.
    if (width == 0) width = (flags & DI_DEFAULTSIZE) ? kStandardSize : iconWidth;
    if (height == 0) height = (flags & DI_DEFAULTSIZE) ? kStandardSize : iconHeight;
    if (width <= 0 || height <= 0 || iconWidth == 0 || iconHeight == 0) return FALSE;
    const RECT area = canvas.toSurface(RECT{x, y, x + width, y + height});
    Pattern background;
    // The background brush is painted straight onto the target before the icon is combined with
    // it.
    if (flickerFree && canvas.brushPattern(flickerFree, background)) canvas.fill(area, background, 0xF0);
    const bool useMask = flags & DI_MASK, useImage = flags & DI_IMAGE;
    canvas.markWritten();
    canvas.forEachSpan(area, [&](int row, int left, int right) {
        // Nearest-neighbour scaling: a 32-row icon drawn 16 rows high takes source row 5 * 32 / 16
        // = 10 for the sixth row.
        const int sy = (row - area.top) * iconHeight / height;
        uint32_t* out = canvas.surface().row(row);
        for (int column = left; column < right; ++column) {
            const int sx = (column - area.left) * iconWidth / width;
            uint32_t value = out[column];
            if (useMask) value &= icon->mask.row(sy)[sx];
            // With the mask the image is XORed onto the kept pixels; without it the image simply
            // replaces them.
            if (useImage) value = useMask ? value ^ icon->color.row(sy)[sx] : icon->color.row(sy)[sx];
            // On a monochrome target only pure white stays white; any other result becomes black.
            out[column] = canvas.monochrome() ? (value == 0xFFFFFF ? value : 0) : value;
        }
    });
    return TRUE;
}

BOOL WINAPI FlashWindow(HWND hwnd, BOOL invert) {
    Guard guard(gdiLock());
    FlashState& flash = state().flashes[hwnd];
    const BOOL wasInverted = flash.inverted;
    // TRUE toggles and FALSE restores. Two TRUE calls on a new window return 0 then 1 and leave it
    // not inverted.
    flash.inverted = invert ? !flash.inverted : false;
    ++flash.count;
    return wasInverted;
}

BOOL WINAPI FlashWindowEx(PFLASHWINFO info) {
    if (!info) return FALSE;
    Guard guard(gdiLock());
    FlashState& flash = state().flashes[info->hwnd];
    const BOOL wasInverted = flash.inverted;
    // Unlike FlashWindow this sets the state rather than toggling it: any flags other than
    // FLASHW_STOP leave the window inverted. The count and timeout in info are not used.
    flash.inverted = info->dwFlags != FLASHW_STOP;
    ++flash.count;
    return wasInverted;
}

namespace testapi {

// Returns -1 when no cursor is set and 0 when the stored handle no longer finds an object.
int currentCursorId() {
    Guard guard(gdiLock());
    if (!state().current) return -1;
    IconObject* icon = findIcon(state().current);
    return icon ? icon->standardId : 0;
}

bool isWindowFlashed(HWND hwnd) {
    Guard guard(gdiLock());
    auto found = state().flashes.find(hwnd);
    return found != state().flashes.end() && found->second.inverted;
}

// Uses find rather than operator[], so asking about a window that never flashed adds no entry.
int windowFlashCount(HWND hwnd) {
    Guard guard(gdiLock());
    auto found = state().flashes.find(hwnd);
    return found == state().flashes.end() ? 0 : found->second.count;
}

}  // namespace testapi
