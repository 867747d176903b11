// Bitmaps: device-dependent and DIB-section bitmaps, their bits and colour
// tables, and bitmap loading from files and modules.
#include <algorithm>
#include <cstring>

#include "gdi/gdi_object.h"
#include "internal/gdi_images.h"

using namespace platform;
using namespace platform::gdi;

namespace {

constexpr int kMaxDimension = 32767;
// This is 67,108,864 pixels, so 8192 x 8192 is the largest square accepted; 32767 x 32767 passes
// the side limit but fails this one.
constexpr int64_t kMaxPixels = int64_t{1} << 26;

bool validSize(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxDimension && height <= kMaxDimension &&
           int64_t{width} * height <= kMaxPixels;
}

// True when the surface's own pixel array already has the memory layout a caller expects: four
// bytes per pixel, no row padding, first row on top. Such a bitmap needs no second buffer.
bool nativeLayout(const BitmapObject& b) { return b.bitsPerPixel == 32 && b.topDown; }

// The depth is only recorded. The surface holds one 32-bit value per pixel whatever bitsPerPixel
// says; narrower layouts are packed from it on request.
std::unique_ptr<BitmapObject> newBitmap(int width, int height, int bitsPerPixel) {
    auto b = std::make_unique<BitmapObject>();
    b->bitsPerPixel = bitsPerPixel;
    b->surface.resize(width, height);
    return b;
}

// Turns a fresh bitmap into a DIB section with the given layout. Bits of
// another layout than the surface's are made when someone first asks for
// them: most loaded images are only ever drawn.
void makeDibSection(BitmapObject& b, bool topDown, std::vector<RGBQUAD> table) {
    b.dibSection = true;
    b.topDown = topDown;
    b.colorTable = std::move(table);
}

// Expects info that validInfo has accepted. A biClrUsed of zero means a full table, and larger
// counts are cut: at 4 bits per pixel both 0 and 300 give 16 entries, while 10 gives 10. With more
// than 8 bits, or a usage other than DIB_RGB_COLORS, the table is empty.
std::vector<RGBQUAD> infoTable(const BITMAPINFO* info, UINT usage) {
    const int bpp = info->bmiHeader.biBitCount;
    if (bpp > 8 || usage != DIB_RGB_COLORS) return {};
    const size_t full = size_t{1} << bpp;
    const size_t count = info->bmiHeader.biClrUsed ? std::min<size_t>(info->bmiHeader.biClrUsed, full) : full;
    return std::vector<RGBQUAD>(info->bmiColors, info->bmiColors + count);
}

bool validInfo(const BITMAPINFO* info) {
    if (!info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;
    // INT32_MIN has no positive counterpart, so it must be refused before std::abs takes the
    // height below.
    if (h.biCompression != BI_RGB || h.biPlanes != 1 || h.biHeight == INT32_MIN) return false;
    return validSize(h.biWidth, std::abs(h.biHeight));
}

// Only memory DCs qualify; for another kind of DC the result is null and the colour table calls
// return 0.
BitmapObject* selectedBitmap(HDC hdc) {
    DcObject* dc = findDc(hdc);
    return dc && dc->dcKind == DcKind::Memory ? findBitmap(dc->state.bitmap) : nullptr;
}

ModuleImageLoader& moduleLoader() {
    // A function-local static is initialised on first use, so a loader can be registered even
    // during static initialisation. It stays null until then.
    static ModuleImageLoader loader = nullptr;
    return loader;
}

}  // namespace

namespace platform::gdi {

// The first call on a non-native DIB section allocates the packed buffer and fills it from the
// surface; later calls return the same buffer without refreshing it. In the other cases the caller
// gets the surface itself, so its writes need no pullBits.
void* BitmapObject::bits() {
    if (!dibSection || nativeLayout(*this)) return surface.pixels.data();
    if (dibBits.empty()) {
        // The buffer must have its size before pushBits runs, because pushBits does nothing while
        // it is empty.
        dibBits.assign(bmp::dibStride(surface.width, bitsPerPixel) * surface.height, 0);
        pushBits();
    }
    return dibBits.data();
}

// DIB rows are padded to 4 bytes, device-dependent rows to 2. A 1-bit row of 10 pixels takes 4
// bytes in a DIB section and (10 + 15) / 16 * 2 = 2 bytes otherwise.
int BitmapObject::widthBytes() const {
    if (dibSection) return static_cast<int>(bmp::dibStride(surface.width, bitsPerPixel));
    return ((surface.width * bitsPerPixel + 15) / 16) * 2;
}

// Brings in what the caller wrote through the pointer from bits(). Such writes give no notice, so
// the buffer is compared with dibShadow, its content at the last sync. The unchanged case must
// return early: packing to a colour table loses detail, and decoding again would replace exact
// surface colours with table colours. A difference overwrites the whole surface, so surface
// changes have to be pushed before the next pull.
void BitmapObject::pullBits() {
    if (dibBits.empty() || std::equal(dibBits.begin(), dibBits.end(), dibShadow.begin(), dibShadow.end())) return;
    bmp::unpackRows(dibBits.data(), surface.width, surface.height, bitsPerPixel, topDown, colorTable,
                    surface.pixels.data());
    dibShadow = dibBits;
}

void BitmapObject::pushBits() {
    if (dibBits.empty()) return;
    bmp::packRows(surface.pixels.data(), surface.width, surface.height, bitsPerPixel, topDown, colorTable,
                  dibBits.data());
    // Taking the shadow here keeps the next pullBits from mistaking our own output for a change by
    // the caller.
    dibShadow = dibBits;
}

// Without dibSection the bitmap is recorded as 32-bit whatever the image's depth was, and its
// layout and colour table are dropped; the decoded pixels are the same either way.
HBITMAP bitmapFromImage(const bmp::Image& image, bool dibSection) {
    Guard guard(gdiLock());
    auto b = newBitmap(image.width, image.height, dibSection ? image.bitsPerPixel : 32);
    b->surface.pixels = image.pixels;
    if (dibSection) makeDibSection(*b, image.topDown, image.colorTable);
    return addAs<HBITMAP>(std::move(b));
}

void setModuleImageLoader(ModuleImageLoader loader) { moduleLoader() = loader; }

HANDLE loadModuleImage(HINSTANCE module, LPCSTR name, UINT type, int width, int height, UINT flags) {
    return moduleLoader() ? moduleLoader()(module, name, type, width, height, flags) : nullptr;
}

}  // namespace platform::gdi

HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int width, int height) {
    Guard guard(gdiLock());
    DcObject* dc = findDc(hdc);
    if (!dc || width < 0 || height < 0) return nullptr;
    // An empty size is not an error here: it yields a 1 x 1 monochrome bitmap, while a negative
    // one has already failed.
    if (width == 0 || height == 0) return addAs<HBITMAP>(newBitmap(1, 1, 1));
    if (!validSize(width, height)) return nullptr;
    // A memory DC is as deep as its selected bitmap: a new one is monochrome.
    const BitmapObject* current = dc->dcKind == DcKind::Memory ? findBitmap(dc->state.bitmap) : nullptr;
    const int bpp = current && current->bitsPerPixel == 1 ? 1 : 32;
    return addAs<HBITMAP>(newBitmap(width, height, bpp));
}

HBITMAP WINAPI CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    Guard guard(gdiLock());
    if (planes != 1 || (bitsPerPixel != 1 && bitsPerPixel != 24 && bitsPerPixel != 32)) return nullptr;
    if (!validSize(width, height)) return nullptr;
    auto b = newBitmap(width, height, static_cast<int>(bitsPerPixel));
    if (bits) {
        // Device-dependent rows are top-down and padded to 16 bits.
        const size_t stride = static_cast<size_t>(b->widthBytes());
        const auto* bytes = static_cast<const uint8_t*>(bits);
        const std::vector<RGBQUAD> blackWhite = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
        for (int y = 0; y < height; ++y) {
            const uint8_t* row = bytes + stride * y;
            uint32_t* out = b->surface.row(y);
            for (int x = 0; x < width; ++x) {
                // The leftmost pixel is the highest bit: x = 10 reads byte 1 and shifts by 7 - 2 =
                // 5. A set bit becomes white.
                if (bitsPerPixel == 1) out[x] = (row[x / 8] >> (7 - x % 8)) & 1 ? 0xFFFFFF : 0;
                else if (bitsPerPixel == 24) out[x] = (row[x * 3 + 2] << 16) | (row[x * 3 + 1] << 8) | row[x * 3];
                else out[x] = (row[x * 4 + 2] << 16) | (row[x * 4 + 1] << 8) | row[x * 4];
            }
        }
    }
    return addAs<HBITMAP>(std::move(b));
}

HBITMAP WINAPI CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD) {
    Guard guard(gdiLock());
    // Cleared first, so that each failure below leaves the caller with a null pointer.
    if (bits) *bits = nullptr;
    if (!validInfo(info)) return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    auto b = newBitmap(h.biWidth, std::abs(h.biHeight), h.biBitCount);
    makeDibSection(*b, h.biHeight < 0, infoTable(info, usage));
    // The pointer leads into the heap object or its buffers, so it survives the move of the
    // unique_ptr on the next line. Callers that pass no bits argument leave the packed buffer
    // unmade.
    if (bits) *bits = b->bits();
    return addAs<HBITMAP>(std::move(b));
}

int WINAPI GetDIBits(HDC, HBITMAP handle, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT) {
    Guard guard(gdiLock());
    BitmapObject* b = findBitmap(handle);
    if (!b || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return 0;
    // The caller may have written through the section's pointer since the last sync; the rows
    // below come from the surface.
    b->pullBits();
    BITMAPINFOHEADER& h = info->bmiHeader;
    const int width = b->surface.width, height = b->surface.height;
    // Without a buffer the call is a query: it fills the header with a layout the copying path
    // accepts for colour bitmaps, and returns the height.
    if (!bits) {
        h.biWidth = width;
        h.biHeight = height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(b->bitsPerPixel == 1 ? 1 : 32);
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>(bmp::dibStride(width, h.biBitCount) * height);
        return height;
    }
    if ((h.biBitCount != 24 && h.biBitCount != 32) || h.biWidth != width || h.biCompression != BI_RGB) return 0;
    const bool topDown = h.biHeight < 0;
    const int rows = std::min(std::abs(h.biHeight), height);
    if (start >= static_cast<UINT>(rows)) return 0;
    const int count = static_cast<int>(std::min<UINT>(lines, rows - start));
    // Scan line `start` counts from the bottom of a bottom-up DIB.
    const int firstRow = topDown ? static_cast<int>(start) : rows - static_cast<int>(start) - count;
    bmp::packRows(b->surface.row(firstRow), width, count, h.biBitCount, topDown, {}, static_cast<uint8_t*>(bits));
    return count;
}

int WINAPI SetDIBits(HDC, HBITMAP handle, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
                     UINT usage) {
    Guard guard(gdiLock());
    BitmapObject* b = findBitmap(handle);
    if (!b || !bits || !validInfo(info) || info->bmiHeader.biWidth != b->surface.width) return 0;
    // Pull, write, push is the required order. Without this pull, the caller's pending edits to
    // rows outside the range would be overwritten by the push at the end.
    b->pullBits();
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const bool topDown = h.biHeight < 0;
    const int rows = std::min(std::abs(h.biHeight), b->surface.height);
    if (start >= static_cast<UINT>(rows)) return 0;
    const int count = static_cast<int>(std::min<UINT>(lines, rows - start));
    const int firstRow = topDown ? static_cast<int>(start) : rows - static_cast<int>(start) - count;
    std::vector<uint32_t> decoded(static_cast<size_t>(h.biWidth) * count);
    bmp::unpackRows(static_cast<const uint8_t*>(bits), h.biWidth, count, h.biBitCount, topDown, infoTable(info, usage),
                    decoded.data());
    std::copy(decoded.begin(), decoded.end(), b->surface.row(firstRow));
    // On a 1-bit bitmap only exact white stays white; 0xFEFEFE becomes black.
    if (b->bitsPerPixel == 1)
        for (int y = firstRow; y < firstRow + count; ++y)
            for (int x = 0; x < h.biWidth; ++x) b->surface.row(y)[x] = b->surface.row(y)[x] == 0xFFFFFF ? 0xFFFFFF : 0;
    b->pushBits();
    return count;
}

UINT WINAPI GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors) {
    Guard guard(gdiLock());
    BitmapObject* b = selectedBitmap(hdc);
    if (!b || !b->dibSection || !colors || start >= b->colorTable.size()) return 0;
    // The count is cut at the table's end: with 16 entries, start 10 and count 20 copy 6. The
    // start check above keeps the subtraction from wrapping.
    const UINT n = std::min<UINT>(count, static_cast<UINT>(b->colorTable.size()) - start);
    std::copy_n(b->colorTable.begin() + start, n, colors);
    return n;
}

UINT WINAPI SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colors) {
    Guard guard(gdiLock());
    BitmapObject* b = selectedBitmap(hdc);
    if (!b || !b->dibSection || !colors || start >= b->colorTable.size()) return 0;
    // Must come before the table changes. Without a buffer there would be no indexes to keep, and
    // the final pullBits would return without recolouring anything.
    b->bits();  // the indexes, which the new colours repaint
    b->pullBits();
    const UINT n = std::min<UINT>(count, static_cast<UINT>(b->colorTable.size()) - start);
    std::copy_n(colors, n, b->colorTable.begin() + start);
    // With the shadow still equal to the buffer, the next pullBits would see no change and skip
    // the decoding.
    b->dibShadow.clear();  // the same indexes now mean other colours
    b->pullBits();
    return n;
}

BOOL WINAPI GdiFlush(void) { return TRUE; }

HBITMAP WINAPI LoadBitmapA(HINSTANCE instance, LPCSTR name) {
    // In Win32 a null instance asks for the predefined system bitmaps; here it simply fails.
    if (!instance) return nullptr;
    return reinterpret_cast<HBITMAP>(loadModuleImage(instance, name, IMAGE_BITMAP, 0, 0, 0));
}
