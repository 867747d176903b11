// Skin bitmaps: loaded from file on first use as DIB sections with a palette,
// and the lookups that hand out a background's piece of one.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "geometry/skin_geometry.h"
#include "wingdi.h"

namespace skin {
namespace {

// Keeps one GDI bitmap and palette per SkinBitmap, with loaded telling whether they are there.
// Lookups find the entry by name, call loadBitmap if it is not loaded, and return a handle the
// entry still owns: its destructor or a reload deletes it, so callers must not. A failed load
// leaves loaded false, so the next lookup calls loadBitmap again.
void release(SkinBitmap& bitmap)
{
    if (bitmap.bitmap)
        DeleteObject(bitmap.bitmap);
    if (bitmap.palette)
        DeleteObject(bitmap.palette);
    bitmap.bitmap = nullptr;
    bitmap.palette = nullptr;
    bitmap.loaded = false;
}

// A 256-entry palette from the bitmap's colour table, black past its end.
HPALETTE paletteFromColourTable(HBITMAP handle)
{
    RGBQUAD table[256] = {};
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(memory, handle);
    // A 16-colour bitmap gives 16 entries, so indices 16 to 255 become black in the loop below.
    const UINT count = std::min<UINT>(GetDIBColorTable(memory, 0, 256, table), 256);
    SelectObject(memory, previous);
    DeleteDC(memory);

    // LOGPALETTE already has room for one entry, so 255 more make 256.
    std::vector<BYTE> storage(sizeof(LOGPALETTE) + 255 * sizeof(PALETTEENTRY));
    auto* palette = reinterpret_cast<LOGPALETTE*>(storage.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = 256;
    for (UINT i = 0; i < 256; ++i) {
        PALETTEENTRY& entry = palette->palPalEntry[i];
        entry = PALETTEENTRY{};
        if (i < count)
            entry = PALETTEENTRY{table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
    }
    return CreatePalette(palette);
}

// Null when the background, its source, its rect or the bitmap name is missing, or the name is
// unknown; the rectangles are then untouched. Once the entry is found both are filled in, even if
// its file fails to load and the result is null.
HBITMAP pieceOf(SkinDocument& document, const SkinBackground* background, RECT& destination, RECT& source,
                int width, int height)
{
    if (!background || !background->source || !background->rect || !background->source->bitmapName)
        return nullptr;
    SkinBitmap* bitmap = document.findBitmap(*background->source->bitmapName);
    if (!bitmap)
        return nullptr;
    if (!bitmap->loaded)
        loadBitmap(*bitmap);
    destination = resolveRect(*background->rect, width, height);
    const BitmapSource& piece = *background->source;
    source = RECT{piece.left, piece.top, piece.right, piece.bottom};
    return bitmapHandle(*bitmap);
}

}  // namespace

SkinBitmap::~SkinBitmap()
{
    release(*this);
}

void loadBitmap(SkinBitmap& bitmap)
{
    if (!bitmap.file)
        return;
    // The old handles go before the new file is read, so a failed reload leaves the entry unloaded
    // rather than with its former image.
    if (bitmap.loaded)
        release(bitmap);
    auto* handle = reinterpret_cast<HBITMAP>(LoadImageA(nullptr, bitmap.file->c_str(), IMAGE_BITMAP, 0, 0,
                                                        LR_LOADFROMFILE | LR_CREATEDIBSECTION | LR_DEFAULTSIZE));
    if (!handle)
        return;
    // The size and depth only: asking for a DIB section's bits pointer too
    // would have the platform keep a second copy of the image for it.
    BITMAP description{};
    GetObjectA(handle, offsetof(BITMAP, bmBits), &description);
    bitmap.imageRect = RECT{0, 0, description.bmWidth, description.bmHeight};
    // A 24-bit image (1 plane x 24) is over 8 and gets the halftone palette; at 8 bits or fewer
    // the image's own colour table is used.
    if (description.bmPlanes * description.bmBitsPixel > 8) {
        HDC screen = CreateCompatibleDC(nullptr);
        bitmap.palette = CreateHalftonePalette(screen);
        DeleteDC(screen);
    } else {
        bitmap.palette = paletteFromColourTable(handle);
    }
    bitmap.bitmap = handle;
    bitmap.loaded = true;
}

HBITMAP bitmapHandle(const SkinBitmap& bitmap)
{
    return bitmap.loaded ? bitmap.bitmap : nullptr;
}

HBITMAP bitmapHandleByName(SkinDocument& document, const BitmapSource& source)
{
    SkinBitmap* bitmap = source.bitmapName ? document.findBitmap(*source.bitmapName) : nullptr;
    if (!bitmap)
        return nullptr;
    if (!bitmap->loaded)
        loadBitmap(*bitmap);
    return bitmapHandle(*bitmap);
}

HBITMAP getComponentBitmap(SkinDocument& document, std::string_view component, std::string_view background,
                           RECT& destination, RECT& source, int width, int height)
{
    // pieceOf can return before it writes them, and is not called at all for an unknown component.
    destination = source = RECT{};
    const ComponentSkin* skin = document.findComponent(component);
    return skin ? pieceOf(document, skin->findBackground(background), destination, source, width, height) : nullptr;
}

HBITMAP SkinControl::getBitmap(std::string_view wanted, RECT& destination, RECT& source, int width, int height) const
{
    destination = source = RECT{};
    return document ? pieceOf(*document, findBackground(wanted), destination, source, width, height) : nullptr;
}

}  // namespace skin
