// Logical palettes: bookkeeping only, since every surface is true-colour.
#include <algorithm>

#include "gdi/gdi_object.h"

using namespace platform::gdi;

namespace {

// Palettes are lists of entries in the GDI handle table, and no pixel is converted through them
// here. Both creation functions build a list and pass it to newPalette. A DC stores only the
// palette handle, so RealizePalette finds the object anew and sees changes made by
// SetPaletteEntries. Every entry point takes gdiLock before touching the table.
constexpr size_t kMaxEntries = 1024;

HPALETTE newPalette(std::vector<PALETTEENTRY> entries) {
    auto palette = std::make_unique<PaletteObject>();
    palette->entries = std::move(entries);
    return addAs<HPALETTE>(std::move(palette));
}

PaletteObject* findPalette(HPALETTE handle) { return findAs<PaletteObject>(handle, ObjectKind::Palette); }

}  // namespace

HPALETTE WINAPI CreatePalette(const LOGPALETTE* palette) {
    if (!palette || palette->palVersion != 0x300 || palette->palNumEntries == 0 ||
        palette->palNumEntries > kMaxEntries)
        return nullptr;
    Guard guard(gdiLock());
    // palPalEntry is the start of a trailing array, so the caller must supply palNumEntries
    // entries behind it. They are copied, and the caller may free the structure afterwards.
    return newPalette(std::vector<PALETTEENTRY>(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries));
}

// The default palette's 20 colours around a 6x6x6 colour cube, with greys between.
HPALETTE WINAPI CreateHalftonePalette(HDC) {
    Guard guard(gdiLock());
    const auto* system = findPalette(reinterpret_cast<HPALETTE>(stockObject(DEFAULT_PALETTE)));
    // The parts add up to 256: 10 system colours, 216 from the cube, 20 greys and the last 10
    // system colours. Cube colour (1, 2, 3) lands at 10 + 36 + 12 + 3 = 61 and is (51, 102, 153).
    std::vector<PALETTEENTRY> entries(system->entries.begin(), system->entries.begin() + 10);
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                entries.push_back(PALETTEENTRY{static_cast<BYTE>(r * 51), static_cast<BYTE>(g * 51),
                                               static_cast<BYTE>(b * 51), 0});
    for (int i = 1; i <= 20; ++i) {
        const auto grey = static_cast<BYTE>(i * 12);
        entries.push_back(PALETTEENTRY{grey, grey, grey, 0});
    }
    entries.insert(entries.end(), system->entries.end() - 10, system->entries.end());
    return newPalette(std::move(entries));
}

HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE palette, BOOL) {
    Guard guard(gdiLock());
    DcObject* dc = findDc(hdc);
    if (!dc || !findPalette(palette)) return nullptr;
    DcState next = dc->state;
    next.palette = palette;
    // Read before replaceState, which is given the new state.
    const HGDIOBJ previous = dc->state.palette;
    replaceState(*dc, next);
    return reinterpret_cast<HPALETTE>(previous);
}

UINT WINAPI RealizePalette(HDC hdc) {
    Guard guard(gdiLock());
    DcObject* dc = findDc(hdc);
    // An unknown DC gives GDI_ERROR, while a DC whose palette handle finds nothing gives 0.
    if (!dc) return static_cast<UINT>(GDI_ERROR);
    const PaletteObject* palette = findPalette(reinterpret_cast<HPALETTE>(dc->state.palette));
    return palette ? static_cast<UINT>(palette->entries.size()) : 0;
}

UINT WINAPI GetPaletteEntries(HPALETTE handle, UINT start, UINT count, LPPALETTEENTRY entries) {
    Guard guard(gdiLock());
    const PaletteObject* palette = findPalette(handle);
    if (!palette) return 0;
    const auto size = static_cast<UINT>(palette->entries.size());
    if (!entries) return size;
    if (start >= size) return 0;
    // The check above keeps the subtraction from wrapping. With 256 entries, start 250 and count
    // 10 copy 6.
    const UINT n = std::min(count, size - start);
    std::copy_n(palette->entries.begin() + start, n, entries);
    return n;
}

UINT WINAPI SetPaletteEntries(HPALETTE handle, UINT start, UINT count, const PALETTEENTRY* entries) {
    Guard guard(gdiLock());
    PaletteObject* palette = findPalette(handle);
    // Null entries fail here, whereas GetPaletteEntries takes them as a request for the size. The
    // palette never grows; surplus entries are dropped.
    if (!palette || !entries || start >= palette->entries.size()) return 0;
    const UINT n = std::min(count, static_cast<UINT>(palette->entries.size()) - start);
    std::copy_n(entries, n, palette->entries.begin() + start);
    return n;
}
