// The GDI handle table, stock objects, selection and deletion, GetObject.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <unordered_map>

#include "gdi/gdi_object.h"
#include "internal/handle_counter.h"

namespace platform::gdi {

namespace {

// Owns the GDI objects in a map from handle value to object, so a handle is only a number and one
// that is not in the map finds nothing. SelectObject counts how many times an object is selected;
// DeleteObject on a selected object only marks it, and releaseSelection destroys it when the count
// reaches zero. Stock objects are built on first request and survive DeleteObject. findObject,
// eraseObject, acquireSelection and releaseSelection take no lock themselves, so their callers
// must hold gdiLock.
struct Table {
    std::unordered_map<uintptr_t, std::unique_ptr<Object>> objects;
};

Table& table() {
    static Table* instance = new Table;  // lives to the end: handles may be freed from static destructors
    return *instance;
}

// Builds an object without registering it; stockObject does that. An index with no case, such as
// 9, gives nullptr.
std::unique_ptr<Object> makeStock(int index) {
    auto brush = [](UINT style, COLORREF color) {
        auto b = std::make_unique<BrushObject>();
        b->style = style;
        b->color = color;
        return b;
    };
    auto pen = [](int style, COLORREF color) {
        auto p = std::make_unique<PenObject>();
        p->style = style;
        p->color = color;
        return p;
    };
    auto font = [](const char* face, int height, int weight, int pitch) {
        auto f = std::make_unique<FontObject>();
        f->logFont.lfHeight = height;
        f->logFont.lfWeight = weight;
        f->logFont.lfPitchAndFamily = static_cast<BYTE>(pitch);
        // The face names used here are shorter than the limit, so strncpy fills the rest with
        // zeros and they end properly.
        std::strncpy(f->logFont.lfFaceName, face, LF_FACESIZE - 1);
        return f;
    };
    switch (index) {
    case WHITE_BRUSH: return brush(BS_SOLID, RGB(255, 255, 255));
    case LTGRAY_BRUSH: return brush(BS_SOLID, RGB(192, 192, 192));
    case GRAY_BRUSH: return brush(BS_SOLID, RGB(128, 128, 128));
    case DKGRAY_BRUSH: return brush(BS_SOLID, RGB(64, 64, 64));
    case BLACK_BRUSH: return brush(BS_SOLID, RGB(0, 0, 0));
    case NULL_BRUSH: return brush(BS_NULL, 0);
    case DC_BRUSH: return brush(BS_SOLID, RGB(255, 255, 255));
    case WHITE_PEN: return pen(PS_SOLID, RGB(255, 255, 255));
    case BLACK_PEN: return pen(PS_SOLID, RGB(0, 0, 0));
    case NULL_PEN: return pen(PS_NULL, 0);
    case DC_PEN: return pen(PS_SOLID, RGB(0, 0, 0));
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: return font("Courier New", 16, FW_NORMAL, FIXED_PITCH);
    case ANSI_VAR_FONT: return font("MS Sans Serif", 13, FW_NORMAL, VARIABLE_PITCH);
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT: return font("System", 16, FW_BOLD, VARIABLE_PITCH);
    // A negative lfHeight asks for a character height, while the positive values above ask for a
    // cell height.
    case DEFAULT_GUI_FONT: return font("MS Shell Dlg", -11, FW_NORMAL, VARIABLE_PITCH);
    case DEFAULT_PALETTE: {
        auto palette = std::make_unique<PaletteObject>();
        // The order matters: CreateHalftonePalette puts the first ten at the start of its palette
        // and the last ten at the end.
        static const BYTE colours[20][3] = {
            {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
            {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
            {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
            {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
        for (const auto& c : colours) palette->entries.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
        return palette;
    }
    default: return nullptr;
    }
}

}  // namespace

// Recursive because locked functions call others that lock again, as stockObject does with
// addObject. Like the table, the mutex is never destroyed, so late callers can still lock it.
std::recursive_mutex& gdiLock() {
    static std::recursive_mutex* mutex = new std::recursive_mutex;
    return *mutex;
}

// Takes ownership; from here on the object lives until its handle is erased.
HGDIOBJ addObject(std::unique_ptr<Object> object) {
    Guard guard(gdiLock());
    Table& t = table();
    const uintptr_t value = handles::nextValue();
    t.objects.emplace(value, std::move(object));
    return reinterpret_cast<HGDIOBJ>(value);
}

// The pointer is borrowed and stays good until the handle is erased. Adding other objects does not
// move it, since the map holds pointers.
Object* findObject(HGDIOBJ handle) {
    Table& t = table();
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    return it == t.objects.end() ? nullptr : it->second.get();
}

// Checks neither the stock flag nor the selection count, so callers must do so first. An unknown
// handle is ignored.
void eraseObject(HGDIOBJ handle) { table().objects.erase(reinterpret_cast<uintptr_t>(handle)); }

HGDIOBJ stockObject(int index) {
    static HGDIOBJ stock[DC_PEN + 1] = {};
    if (index < 0 || index > DC_PEN) return nullptr;
    Guard guard(gdiLock());
    // A slot is filled once and then reused, so each index keeps one handle. A failed index stays
    // empty and gives nullptr again next time.
    if (!stock[index]) {
        std::unique_ptr<Object> object = makeStock(index);
        if (!object) return nullptr;
        // Set before the object is registered, so no lookup can find it without the flag that
        // DeleteObject checks.
        object->stock = true;
        stock[index] = addObject(std::move(object));
    }
    return stock[index];
}

HBITMAP defaultBitmap() {
    static HBITMAP bitmap = [] {
        auto b = std::make_unique<BitmapObject>();
        b->bitsPerPixel = 1;
        b->surface.resize(1, 1);
        // The stock flag also lets many memory DCs hold this one bitmap at the same time, which
        // SelectObject refuses for ordinary bitmaps.
        b->stock = true;
        return addAs<HBITMAP>(std::move(b));
    }();
    return bitmap;
}

void acquireSelection(HGDIOBJ handle) {
    if (Object* object = findObject(handle)) ++object->selections;
}

void releaseSelection(HGDIOBJ handle) {
    auto it = table().objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it == table().objects.end()) return;
    Object& object = *it->second;
    object.selections = std::max(0, object.selections - 1);
    // Clearing the owner lets another memory DC select the bitmap.
    if (object.kind == ObjectKind::Bitmap && object.selections == 0)
        static_cast<BitmapObject&>(object).selectedInto = nullptr;
    // Must come last, because erasing destroys the object that the reference above names.
    if (object.selections == 0 && object.deletePending) table().objects.erase(it);
}

}  // namespace platform::gdi

using namespace platform::gdi;

HGDIOBJ WINAPI GetStockObject(int object) { return stockObject(object); }

// Puts the object into the DC slot for its kind and returns the handle that was there. Null means
// failure, and the DC is then unchanged.
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ handle) {
    Guard guard(gdiLock());
    DcObject* dc = findDc(hdc);
    Object* object = findObject(handle);
    if (!dc || !object) return nullptr;
    HGDIOBJ* slot = nullptr;
    switch (object->kind) {
    // A region has no slot: it becomes the clip region, and the returned "handle" is really
    // SelectClipRgn's integer result.
    case ObjectKind::Region:
        return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SelectClipRgn(hdc, reinterpret_cast<HRGN>(handle))));
    case ObjectKind::Brush: slot = &dc->state.brush; break;
    case ObjectKind::Pen: slot = &dc->state.pen; break;
    case ObjectKind::Font: slot = &dc->state.font; break;
    case ObjectKind::Bitmap: {
        auto* bitmap = static_cast<BitmapObject*>(object);
        if (dc->dcKind != DcKind::Memory) return nullptr;
        // An ordinary bitmap can be in only one DC at a time; selecting it again into the same DC
        // is allowed.
        if (bitmap->selectedInto && bitmap->selectedInto != hdc && !bitmap->stock) return nullptr;
        if (!bitmap->stock) bitmap->selectedInto = hdc;
        slot = &dc->state.bitmap;
        break;
    }
    default: return nullptr;
    }
    const HGDIOBJ previous = *slot;
    if (previous == handle) return previous;
    acquireSelection(handle);
    *slot = handle;
    // Runs after the slot has changed, so the DC never names a destroyed object. If the old object
    // was waiting for deletion it goes now, and the returned handle then finds nothing.
    releaseSelection(previous);
    return previous;
}

BOOL WINAPI DeleteObject(HGDIOBJ handle) {
    Guard guard(gdiLock());
    Object* object = findObject(handle);
    // DCs and icons are refused here; icons go through DestroyIcon.
    if (!object || object->kind == ObjectKind::Dc || object->kind == ObjectKind::Icon) return FALSE;
    if (object->stock) return TRUE;
    // The handle keeps working while selected. A brush selected into two DCs has a count of 2, so
    // it is destroyed only after both have replaced it.
    if (object->selections > 0) object->deletePending = true;
    else eraseObject(handle);
    return TRUE;
}

DWORD WINAPI GetObjectType(HGDIOBJ handle) {
    Guard guard(gdiLock());
    Object* object = findObject(handle);
    if (!object) return 0;
    switch (object->kind) {
    case ObjectKind::Pen: return OBJ_PEN;
    case ObjectKind::Brush: return OBJ_BRUSH;
    case ObjectKind::Dc: return static_cast<DcObject*>(object)->dcKind == DcKind::Memory ? OBJ_MEMDC : OBJ_DC;
    case ObjectKind::Palette: return OBJ_PAL;
    case ObjectKind::Font: return OBJ_FONT;
    case ObjectKind::Bitmap: return OBJ_BITMAP;
    case ObjectKind::Region: return OBJ_REGION;
    // Icons report 0, the same answer as an unknown handle.
    case ObjectKind::Icon: return 0;
    }
    return 0;
}

HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
    Guard guard(gdiLock());
    DcObject* dc = findDc(hdc);
    if (!dc) return nullptr;
    switch (type) {
    case OBJ_PEN: return dc->state.pen;
    case OBJ_BRUSH: return dc->state.brush;
    case OBJ_FONT: return dc->state.font;
    case OBJ_PAL: return dc->state.palette;
    case OBJ_BITMAP: return dc->state.bitmap;
    default: return nullptr;
    }
}

namespace {
// A null buffer asks for the size needed. Otherwise the value is cut to the buffer: a 16-byte
// LOGPEN with size 8 copies and returns 8. A size of zero or less copies nothing.
template <class T>
int copyOut(const T& value, int size, LPVOID buffer) {
    if (!buffer) return static_cast<int>(sizeof(T));
    const int n = std::min(size, static_cast<int>(sizeof(T)));
    if (n <= 0) return 0;
    std::memcpy(buffer, &value, static_cast<size_t>(n));
    return n;
}
}  // namespace

int WINAPI GetObjectA(HGDIOBJ handle, int size, LPVOID buffer) {
    Guard guard(gdiLock());
    Object* object = findObject(handle);
    if (!object) object = findBrush(handle);
    if (!object) return 0;
    switch (object->kind) {
    case ObjectKind::Bitmap: {
        auto* b = static_cast<BitmapObject*>(object);
        // A DIB section's bits pointer only for a caller whose buffer reaches it.
        const bool wantsBits = b->dibSection && (!buffer || size > static_cast<int>(offsetof(BITMAP, bmBits)));
        BITMAP bm{0, b->surface.width, b->surface.height, b->widthBytes(), 1, static_cast<WORD>(b->bitsPerPixel),
                  wantsBits ? b->bits() : nullptr};
        // A DIB section yields the larger DIBSECTION only if the buffer can hold it whole or is
        // null, so a size query reports sizeof(DIBSECTION). A smaller buffer gets the plain
        // BITMAP.
        if (!b->dibSection || (buffer && size < static_cast<int>(sizeof(DIBSECTION)))) return copyOut(bm, size, buffer);
        DIBSECTION ds{};
        ds.dsBm = bm;
        ds.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
        ds.dsBmih.biWidth = b->surface.width;
        // The sign carries the row order: a top-down section 100 rows high reports -100.
        ds.dsBmih.biHeight = b->topDown ? -b->surface.height : b->surface.height;
        ds.dsBmih.biPlanes = 1;
        ds.dsBmih.biBitCount = static_cast<WORD>(b->bitsPerPixel);
        ds.dsBmih.biCompression = BI_RGB;
        ds.dsBmih.biSizeImage = static_cast<DWORD>(b->widthBytes() * b->surface.height);
        ds.dsBmih.biClrUsed = static_cast<DWORD>(b->colorTable.size());
        return copyOut(ds, size, buffer);
    }
    case ObjectKind::Brush: {
        auto* b = static_cast<BrushObject*>(object);
        return copyOut(LOGBRUSH{b->style, b->color, 0}, size, buffer);
    }
    case ObjectKind::Pen: {
        auto* p = static_cast<PenObject*>(object);
        // The pen width travels in the x of a POINT; y is unused and set to 0.
        return copyOut(LOGPEN{static_cast<UINT>(p->style), POINT{p->width, 0}, p->color}, size, buffer);
    }
    case ObjectKind::Font: return copyOut(static_cast<FontObject*>(object)->logFont, size, buffer);
    case ObjectKind::Palette:
        // A palette yields only its entry count as a WORD, so a size query returns 2. The colours
        // come from GetPaletteEntries.
        return copyOut(static_cast<WORD>(static_cast<PaletteObject*>(object)->entries.size()), size, buffer);
    default: return 0;
    }
}
