// Brushes, pens and the system colours with their brushes.
#include "gdi/gdi_object.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// Creates brushes and pens, registers each through addAs to get its handle, and serves the system
// colours from a fixed table. Requests for a null brush or null pen return the shared stock object
// instead of a new one. findBrush is the lookup that drawing code uses: it takes a real handle or
// a system colour index plus one, and turns the latter into a brush cached by GetSysColorBrush.
constexpr int kSystemColours = COLOR_GRADIENTINACTIVECAPTION + 1;

// Entries are found by position, so the unused slot must stay or the colours after it shift by
// one. A missing entry at the end would compile and read as black.
const COLORREF kSystemColourTable[kSystemColours] = {
    RGB(192, 192, 192),  // COLOR_SCROLLBAR
    RGB(0, 128, 128),    // COLOR_BACKGROUND
    RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(0, 0, 128),      // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(192, 192, 192),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(0, 0, 0),        // COLOR_3DDKSHADOW
    RGB(223, 223, 223),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(0, 0, 0),        // unused
    RGB(0, 0, 255),      // COLOR_HOTLIGHT
    RGB(16, 132, 208),   // COLOR_GRADIENTACTIVECAPTION
    RGB(181, 181, 181),  // COLOR_GRADIENTINACTIVECAPTION
};

HBRUSH solidBrush(COLORREF color) {
    auto brush = std::make_unique<BrushObject>();
    // The top byte of a COLORREF is a flag, not colour, and is dropped: 0x020000FF is stored as
    // 0x0000FF.
    brush->color = color & 0xFFFFFF;
    return addAs<HBRUSH>(std::move(brush));
}

}  // namespace

namespace platform::gdi {

BrushObject* findBrush(HGDIOBJ handle) {
    const auto value = reinterpret_cast<uintptr_t>(handle);
    // Win32 lets callers pass a colour index plus one as a brush: COLOR_WINDOW is 5, so the value
    // 6 becomes GetSysColorBrush(5). Zero is left out of the range and so stays a null handle.
    if (value >= 1 && value <= static_cast<uintptr_t>(kSystemColours)) handle = GetSysColorBrush(static_cast<int>(value - 1));
    return findAs<BrushObject>(handle, ObjectKind::Brush);
}

}  // namespace platform::gdi

HBRUSH WINAPI CreateSolidBrush(COLORREF color) { return solidBrush(color); }

HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* logBrush) {
    if (!logBrush) return nullptr;
    if (logBrush->lbStyle == BS_NULL) return reinterpret_cast<HBRUSH>(stockObject(NULL_BRUSH));
    // For this style lbHatch carries a bitmap handle, not a hatch number.
    if (logBrush->lbStyle == BS_PATTERN) return CreatePatternBrush(reinterpret_cast<HBITMAP>(logBrush->lbHatch));
    // Hatched brushes are drawn solid in their colour.
    if (logBrush->lbStyle == BS_SOLID || logBrush->lbStyle == BS_HATCHED) return solidBrush(logBrush->lbColor);
    return nullptr;
}

HBRUSH WINAPI CreatePatternBrush(HBITMAP bitmap) {
    Guard guard(gdiLock());
    BitmapObject* source = findBitmap(bitmap);
    if (!source) return nullptr;
    // Must come before the surface is assigned below, so that the brush gets the pixels this
    // brings in.
    source->pullBits();
    auto brush = std::make_unique<BrushObject>();
    brush->style = BS_PATTERN;
    brush->pattern = source->surface;
    // Black and white are not coloured here: Pattern::at replaces them with the text and
    // background colours of the DC being drawn on.
    brush->monochromePattern = source->bitsPerPixel == 1;
    return addAs<HBRUSH>(std::move(brush));
}

HPEN WINAPI CreatePen(int style, int width, COLORREF color) {
    if (style < PS_SOLID || style > PS_INSIDEFRAME) return nullptr;
    if (style == PS_NULL) return reinterpret_cast<HPEN>(stockObject(NULL_PEN));
    auto pen = std::make_unique<PenObject>();
    pen->style = style;
    // Width 0 asks for a one-pixel pen. The drawing code relies on a width of at least 1.
    pen->width = width < 1 ? 1 : width;
    pen->color = color & 0xFFFFFF;
    return addAs<HPEN>(std::move(pen));
}

HPEN WINAPI CreatePenIndirect(const LOGPEN* logPen) {
    return logPen ? CreatePen(static_cast<int>(logPen->lopnStyle), logPen->lopnWidth.x, logPen->lopnColor) : nullptr;
}

DWORD WINAPI GetSysColor(int index) {
    return index >= 0 && index < kSystemColours ? kSystemColourTable[index] : 0;
}

HBRUSH WINAPI GetSysColorBrush(int index) {
    static HBRUSH brushes[kSystemColours] = {};
    if (index < 0 || index >= kSystemColours) return nullptr;
    // Held across the test and the store, so two threads cannot both create the brush for one
    // index.
    Guard guard(gdiLock());
    if (!brushes[index]) {
        auto brush = std::make_unique<BrushObject>();
        brush->color = kSystemColourTable[index];
        brush->stock = true;
        brushes[index] = addAs<HBRUSH>(std::move(brush));
    }
    return brushes[index];
}
