// Block transfers between DCs (BitBlt, StretchBlt, TransparentBlt), PatBlt and
// single pixels. Transfers clip against the source surface and the
// destination's clip, so oversized or misplaced rectangles copy what exists.
#include <algorithm>
#include <cstring>
#include <optional>

#include "gdi/canvas.h"

using namespace platform;
using namespace platform::gdi;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

bool sameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Source pixels converted to the destination's kind of surface.
struct SourceReader {
    const Surface* surface;
    // None applies when both surfaces are monochrome or both are colour.
    enum class Conversion { None, MonoToColour, ColourToMono } conversion = Conversion::None;
    uint32_t foreground = 0, background = 0;  // monochrome to colour: black -> foreground
    uint32_t sourceBackground = 0;             // colour to monochrome: this colour -> white

    // The coordinates must lie on the surface; transfer skips the -1 entries of its maps before
    // calling this. From a monochrome source, any value other than 0 takes the background colour.
    uint32_t at(int x, int y) const {
        const uint32_t p = surface->row(y)[x];
        switch (conversion) {
        case Conversion::MonoToColour: return p == 0 ? foreground : background;
        case Conversion::ColourToMono: return p == sourceBackground ? kWhite : 0;
        case Conversion::None: break;
        }
        return p;
    }
};

// For destination columns (or rows) first..first+count of destLength, the
// source column each shows; -1 outside the source.
std::vector<int> sourceMap(int first, int count, int destLength, int sourceStart, int sourceLength, int sourceLimit) {
    std::vector<int> map(static_cast<size_t>(std::max(count, 0)));
    const bool mirrored = sourceLength < 0;
    const int64_t length = std::abs(int64_t{sourceLength});
    for (int i = 0; i < count; ++i) {
        // Samples at the centre of each destination pixel, in whole numbers: offset = (2i + 1) *
        // length / (2 * destLength), rounded down. Stretching 2 columns to 4 gives 0, 0, 1, 1;
        // shrinking 4 to 2 gives 1, 3. The products are 64-bit because two lengths of 50000 would
        // already overflow an int.
        const int64_t offset = (static_cast<int64_t>(first + i) * length * 2 + length) / (int64_t{destLength} * 2);
        // When mirrored, sourceStart is the edge just past the first column read: start 10 with
        // length -4 onto 4 columns reads 9, 8, 7, 6.
        const int64_t s = mirrored ? sourceStart - 1 - offset : sourceStart + offset;
        map[static_cast<size_t>(i)] = s >= 0 && s < sourceLimit ? static_cast<int>(s) : -1;
    }
    return map;
}

// Destination width and height must be positive; a negative source extent mirrors.
BOOL transfer(HDC destDc, int x, int y, int width, int height, HDC sourceDc, int sx, int sy, int sw, int sh,
              uint8_t code, std::optional<COLORREF> transparent) {
    Guard guard(gdiLock());
    Canvas dest;
    // Opened before the size test, so a bad destination DC fails even for an empty rectangle,
    // while an empty rectangle on a good one succeeds without drawing.
    if (!dest.open(destDc)) return FALSE;
    if (width <= 0 || height <= 0) return TRUE;
    for (int* value : {&x, &y, &width, &height, &sx, &sy, &sw, &sh}) *value = clampCoordinate(*value);
    const bool needsSource = ropUsesSource(code) || transparent;
    Pattern pattern;
    // A brush that supplies no pattern counts as solid 0, and the operation still runs.
    if (ropUsesPattern(code) && !dest.brushPattern(dest.dc().state.brush, pattern)) pattern.solid = 0;
    // Returns before the source DC is looked at, which lets PatBlt pass a null one.
    if (!needsSource) {
        dest.fill(dest.toSurface(RECT{x, y, x + width, y + height}), pattern, code);
        return TRUE;
    }
    Canvas source;
    if (!source.open(sourceDc)) return FALSE;
    const Surface& src = source.surface();
    const POINT so = source.toSurface(sx, sy);
    const RECT area = dest.toSurface(RECT{x, y, x + width, y + height});

    SourceReader reader{&src};
    // The colours come from different DCs: a monochrome source is painted in the destination's
    // text and background colours, but a colour source is compared with its own DC's background
    // colour.
    if (source.monochrome() && !dest.monochrome()) {
        reader.conversion = SourceReader::Conversion::MonoToColour;
        reader.foreground = dest.devicePixel(dest.dc().state.textColor);
        reader.background = dest.devicePixel(dest.dc().state.bkColor);
    } else if (!source.monochrome() && dest.monochrome()) {
        reader.conversion = SourceReader::Conversion::ColourToMono;
        reader.sourceBackground = toPixel(source.dc().state.bkColor);
    }

    // The same surface on both sides: where what is read overlaps what is
    // written, read from a copy so that overlapping moves work.
    std::optional<Surface> copy;
    const RECT read{so.x, so.y, so.x + sw, so.y + sh};
    if (&src == &dest.surface() && !isEmpty(intersect(read, area))) {
        // The whole surface is copied rather than the overlapping part, so source coordinates
        // index the copy unchanged. From here on pixels must be read through reader.surface, not
        // src.
        copy = src;
        reader.surface = &*copy;
    }
    dest.markWritten();

    const bool identity = sw == width && sh == height;
    // A plain copy at the same size needs no per-pixel work, so its rows can be moved with memcpy.
    if (identity && code == 0xCC && !transparent && reader.conversion == SourceReader::Conversion::None) {
        // The source surface's bounds in destination coordinates. With area.left 100, so.x 30 and
        // a source 50 wide, they run from 70 to 120, so a 40-pixel copy is cut from 100..140 to
        // 100..120 and reads source columns 30 to 49.
        const RECT sourceInDest{area.left - so.x, area.top - so.y, area.left - so.x + src.width,
                                area.top - so.y + src.height};
        const RECT inSource = intersect(area, sourceInDest);
        Surface& out = dest.surface();
        // One block copy is right only if both surfaces have the same width, columns do not shift,
        // and a single clip rectangle covers the whole area. Otherwise it would overwrite pixels
        // beside the area or outside the clip.
        const bool wholeRows = inSource.left == 0 && inSource.right == out.width && src.width == out.width &&
                               so.x == area.left && dest.clip().size() == 1 &&
                               sameRect(intersect(dest.clip()[0], inSource), inSource);
        if (wholeRows && !isEmpty(inSource)) {
            dest.markWritten(inSource);
            // Rows that span both surfaces lie contiguous: one copy moves them all.
            std::memcpy(out.row(inSource.top), reader.surface->row(inSource.top - area.top + so.y),
                        static_cast<size_t>(out.width) * (inSource.bottom - inSource.top) * sizeof(uint32_t));
            return TRUE;
        }
        dest.forEachSpan(inSource, [&](int row, int left, int right) {
            // Turns a destination position into a source one by removing the area's origin and
            // adding the source origin; inSource guarantees that the result is on the source.
            const uint32_t* from = reader.surface->row(row - area.top + so.y) + (left - area.left + so.x);
            std::memcpy(dest.surface().row(row) + left, from, static_cast<size_t>(right - left) * sizeof(uint32_t));
        });
        return TRUE;
    }

    // Only the part of the destination on its surface needs a source position.
    const RECT reach = intersect(area, RECT{0, 0, dest.surface().width, dest.surface().height});
    if (isEmpty(reach)) return TRUE;
    const std::vector<int> columns =
        sourceMap(reach.left - area.left, reach.right - reach.left, width, so.x, sw, src.width);
    const std::vector<int> rows = sourceMap(reach.top - area.top, reach.bottom - reach.top, height, so.y, sh, src.height);
    const uint32_t key = transparent ? toPixel(*transparent) : 0;
    dest.forEachSpan(reach, [&](int row, int left, int right) {
        const int sourceRow = rows[static_cast<size_t>(row - reach.top)];
        // Destination pixels with no source behind them keep their old value; they are not
        // blackened.
        if (sourceRow < 0) return;
        uint32_t* out = dest.surface().row(row);
        for (int column = left; column < right; ++column) {
            const int sourceColumn = columns[static_cast<size_t>(column - reach.left)];
            if (sourceColumn < 0) continue;
            const uint32_t s = reader.at(sourceColumn, sourceRow);
            if (transparent) {
                // The key is compared with the raw source pixel, not with the converted s, since
                // conversion to monochrome would have merged most colours. The copy is used here
                // too if one was made.
                if (reader.surface->row(sourceRow)[sourceColumn] != key) out[column] = s;
                continue;
            }
            uint32_t value = rop3(code, pattern.at(column, row), s, out[column]);
            // Pattern and operation can produce any colour, but a monochrome surface is given only
            // white or 0: 0x808080 is stored as 0.
            if (dest.monochrome()) value = value == kWhite ? kWhite : 0;
            out[column] = value;
        }
    });
    return TRUE;
}

}  // namespace

// Equal extents on both sides mean that nothing is scaled. Extents are not mirrored here: with a
// negative width or height, transfer returns TRUE without drawing.
BOOL WINAPI BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop) {
    return transfer(dest, x, y, width, height, source, sourceX, sourceY, width, height, ropCode(rop), std::nullopt);
}

// A negative extent on one side only mirrors the picture along that axis.
BOOL WINAPI StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                       int sourceWidth, int sourceHeight, DWORD rop) {
    // Zero extents succeed before either DC is looked at; a zero destination extent would
    // otherwise be harmless, but a zero source extent leaves nothing to sample.
    if (width == 0 || height == 0 || sourceWidth == 0 || sourceHeight == 0) return TRUE;
    // Clamped before the negations below, which would overflow for the smallest int.
    for (int* value : {&x, &y, &width, &height, &sourceX, &sourceY, &sourceWidth, &sourceHeight})
        *value = clampCoordinate(*value);
    // The sign moves to the source side, because transfer wants a positive destination. x = 100,
    // width = -50 with source 0, 50 becomes x = 50, width = 50 with source 50, -50, read from
    // column 49 down. If both extents were negative, the source ends up positive and the picture
    // is not mirrored. The position has to move before the extent changes sign.
    if (width < 0) x += width, width = -width, sourceX += sourceWidth, sourceWidth = -sourceWidth;
    if (height < 0) y += height, height = -height, sourceY += sourceHeight, sourceHeight = -sourceHeight;
    return transfer(dest, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, ropCode(rop),
                    std::nullopt);
}

BOOL WINAPI TransparentBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                           int sourceWidth, int sourceHeight, UINT transparent) {
    // Unlike StretchBlt, this neither mirrors nor accepts empty rectangles: both give FALSE.
    if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0) return FALSE;
    return transfer(dest, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, 0xCC,
                    static_cast<COLORREF>(transparent));
}

BOOL WINAPI PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop) {
    const uint8_t code = ropCode(rop);
    // No source DC exists on this path, so operations that read one are refused up front.
    if (ropUsesSource(code)) return FALSE;
    for (int* value : {&x, &y, &width, &height}) *value = clampCoordinate(*value);
    // A negative extent reaches back from the position: x = 10 with width -4 fills columns 6 to 9.
    if (width < 0) x += width, width = -width;
    if (height < 0) y += height, height = -height;
    return transfer(hdc, x, y, width, height, nullptr, 0, 0, width, height, code, std::nullopt);
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) {
    Guard guard(gdiLock());
    Canvas canvas;
    if (!canvas.open(hdc)) return CLR_INVALID;
    const POINT p = canvas.toSurface(x, y);
    // A point that is not visible is neither drawn nor reported as a colour.
    if (!canvas.visible(p.x, p.y)) return CLR_INVALID;
    const uint32_t pixel = canvas.devicePixel(color);
    canvas.surface().row(p.y)[p.x] = pixel;
    canvas.markWritten(RECT{p.x, p.y, p.x + 1, p.y + 1});
    // Returns the colour as stored, which can differ from the one asked for once devicePixel has
    // converted it.
    return toColorRef(pixel);
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
    Guard guard(gdiLock());
    Canvas canvas;
    if (!canvas.open(hdc)) return CLR_INVALID;
    const POINT p = canvas.toSurface(x, y);
    // CLR_INVALID covers both a DC that cannot be opened and a point that is not visible, so
    // callers cannot tell the two apart.
    if (!canvas.visible(p.x, p.y)) return CLR_INVALID;
    return toColorRef(canvas.surface().row(p.y)[p.x]);
}
