// GDI objects behind the handles: the handle table, the object kinds and the
// one lock that every GDI call holds.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "internal/region.h"
#include "internal/surface.h"
#include "wingdi.h"

namespace platform::gdi {

std::recursive_mutex& gdiLock();
using Guard = std::lock_guard<std::recursive_mutex>;

enum class ObjectKind { Pen, Brush, Dc, Palette, Font, Bitmap, Region, Icon };

struct Object {
    explicit Object(ObjectKind objectKind) : kind(objectKind) {}
    virtual ~Object() = default;
    ObjectKind kind;
    bool stock = false;
    int selections = 0;          // how many DCs have it selected
    bool deletePending = false;  // DeleteObject while selected: freed on the last deselection
};

// Pixels of 0x00RRGGBB; a monochrome bitmap holds only black and white.
struct BitmapObject : Object {
    BitmapObject() : Object(ObjectKind::Bitmap) {}
    Surface surface;
    int bitsPerPixel = 32;
    bool dibSection = false;
    bool topDown = true;
    std::vector<RGBQUAD> colorTable;
    // A DIB section whose memory layout is not the surface's (other depth or
    // bottom-up) keeps its caller-visible bits here, made at the first call
    // of bits() and converted at each use from then on.
    std::vector<uint8_t> dibBits;
    std::vector<uint8_t> dibShadow;  // dibBits as last converted: unchanged bits need no conversion
    HDC selectedInto = nullptr;

    void* bits();
    int widthBytes() const;
    void pullBits();  // caller's bits -> surface
    void pushBits();  // surface -> caller's bits
};

struct BrushObject : Object {
    BrushObject() : Object(ObjectKind::Brush) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    std::optional<Surface> pattern;
    bool monochromePattern = false;
};

struct PenObject : Object {
    PenObject() : Object(ObjectKind::Pen) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct FontObject : Object {
    FontObject() : Object(ObjectKind::Font) {}
    LOGFONTA logFont{};
};

struct RegionObject : Object {
    RegionObject() : Object(ObjectKind::Region) {}
    Region region;
};

struct PaletteObject : Object {
    PaletteObject() : Object(ObjectKind::Palette) {}
    std::vector<PALETTEENTRY> entries;
};

struct IconObject : Object {
    IconObject() : Object(ObjectKind::Icon) {}
    bool isIcon = true;
    POINT hotspot{};
    Surface color;
    Surface mask;          // white where the screen shows through
    int standardId = 0;    // IDC_*/IDI_* number for system images
};

enum class DcKind { Memory, Client, Window, Paint, Screen };

struct DcState {
    HGDIOBJ bitmap = nullptr;
    HGDIOBJ brush = nullptr;
    HGDIOBJ pen = nullptr;
    HGDIOBJ font = nullptr;
    HGDIOBJ palette = nullptr;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    COLORREF dcBrushColor = RGB(255, 255, 255);
    COLORREF dcPenColor = RGB(0, 0, 0);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    UINT textAlign = TA_LEFT | TA_TOP;
    POINT viewportOrigin{};
    POINT brushOrigin{};
    POINT position{};
    std::optional<Region> clip;  // device coordinates of the DC
};

struct DcObject : Object {
    DcObject() : Object(ObjectKind::Dc) {}
    HDC handle = nullptr;
    DcKind dcKind = DcKind::Memory;
    HWND hwnd = nullptr;
    DcState state;
    std::vector<DcState> saved;
    std::optional<Region> systemClip;  // paint DCs: the update region (DC coordinates)
};

// Handle table.
HGDIOBJ addObject(std::unique_ptr<Object> object);
Object* findObject(HGDIOBJ handle);
void eraseObject(HGDIOBJ handle);

template <class T>
T* findAs(HGDIOBJ handle, ObjectKind kind) {
    Object* object = findObject(handle);
    return object && object->kind == kind ? static_cast<T*>(object) : nullptr;
}
inline DcObject* findDc(HDC hdc) { return findAs<DcObject>(hdc, ObjectKind::Dc); }
inline BitmapObject* findBitmap(HGDIOBJ h) { return findAs<BitmapObject>(h, ObjectKind::Bitmap); }
inline RegionObject* findRegion(HGDIOBJ h) { return findAs<RegionObject>(h, ObjectKind::Region); }
// Also resolves the (HBRUSH)(COLOR_xxx + 1) form of class brushes.
BrushObject* findBrush(HGDIOBJ handle);

template <class Handle, class T>
Handle addAs(std::unique_ptr<T> object) {
    return reinterpret_cast<Handle>(addObject(std::move(object)));
}

// Releases one selection of an object, deleting it when a deletion waits.
void releaseSelection(HGDIOBJ handle);
void acquireSelection(HGDIOBJ handle);

// Replaces the DC's state (RestoreDC), moving every selection over.
void replaceState(DcObject& dc, const DcState& next);
HDC createDc(DcKind kind, HWND hwnd);
void destroyDc(HDC hdc);

// NULLREGION, SIMPLEREGION or COMPLEXREGION.
int complexity(const Region& region);

// The bytes of a file named by a Windows-style path.
std::optional<std::vector<uint8_t>> readFileBytes(const char* path);

HGDIOBJ stockObject(int index);
HBITMAP defaultBitmap();  // the 1x1 monochrome bitmap of a new memory DC

inline uint32_t toPixel(COLORREF color) {
    return ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}
inline COLORREF toColorRef(uint32_t pixel) { return toPixel(pixel & 0xFFFFFFu); }

}  // namespace platform::gdi
