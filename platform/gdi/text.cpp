// Text output and measuring: TextOut, ExtTextOut, DrawText, extents, metrics.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "gdi/canvas.h"
#include "gdi/font.h"
#include "internal/codepage.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// Draws and measures single-byte text on a DC, with the GDI lock held throughout. ExtTextOutA
// places one Run by the DC's alignment, while DrawTextA builds Lines by splitting, removing
// prefixes, wrapping and cutting, in that order, and then draws each Line as a Run. Both paths
// fill the background first and call drawRun second, because partly covered glyph pixels blend
// with what the surface already holds. Measuring and drawing use the same FontInstance, so a
// measured width is where the pen is expected to end.
constexpr uint8_t kPatCopy = 0xF0;

// Mixes the three low bytes separately, with alpha from 0 (dest) to 255 (colour); the top byte
// comes out zero. Adding 127 rounds to nearest: 200 over 100 at alpha 191 is 44600 / 255 = 174.9,
// stored as 175 where plain division gives 174.
uint32_t blend(uint32_t dest, uint32_t colour, unsigned alpha) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const unsigned d = (dest >> shift) & 0xFF, c = (colour >> shift) & 0xFF;
        out |= ((c * alpha + d * (255 - alpha) + 127) / 255) << shift;
    }
    return out;
}

// Borrows its characters and advances, so both must outlive the draw. The text needs no
// terminator, but dx, when set, must hold `length` entries.
struct Run {
    const char* text;
    size_t length;
    const INT* dx = nullptr;  // per-character advances, or null
    int underlined = -1;      // index of a single underlined character (a mnemonic)
};

// Given advances replace the font's own widths entirely: three entries of 10 make 30, whatever the
// glyphs measure.
int runWidth(FontInstance& font, const Run& run) {
    if (!run.dx) return textWidth(font, run.text, run.length);
    int width = 0;
    for (size_t i = 0; i < run.length; ++i) width += run.dx[i];
    return width;
}

// Draws a run with its cell's top-left at (x, y) in logical coordinates,
// limited to `bounds` (logical) when given.
void drawRun(Canvas& canvas, FontInstance& font, int x, int y, const Run& run, const std::optional<RECT>& bounds) {
    const TEXTMETRICA& tm = font.metrics();
    const DcState& state = canvas.dc().state;
    const uint32_t colour = canvas.devicePixel(state.textColor);
    // Halved limits stand for "no bounds": the distance between them is 2147483647, which still
    // fits an int, where the full limits would overflow.
    const RECT limit = bounds ? canvas.toSurface(*bounds) : RECT{INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2};
    // Converted once; from here on pen, glyph boxes and bars are in surface pixels, which is why
    // the bounds are converted too.
    const POINT origin = canvas.toSurface(x, y + tm.tmAscent);  // pen on the baseline
    canvas.markWritten();
    auto bar = [&](int left, int right, int top) {
        const RECT area = intersect(RECT{left, top, right, top + font.barThickness()}, limit);
        canvas.fill(area, Pattern{colour}, kPatCopy);
    };
    int pen = origin.x;
    for (size_t i = 0; i < run.length; ++i) {
        const auto byte = static_cast<unsigned char>(run.text[i]);
        // Control characters neither draw nor move the pen.
        if (byte < 32) continue;
        const Glyph& g = font.glyph(platform::codepage::fromAnsi(byte));
        const int advance = run.dx ? run.dx[i] : g.advance;
        // Glyph offsets count right from the pen and up from the baseline. With the pen at 100 and
        // the baseline at 50, left 1, width 6, top 9 and 9 rows cover columns 101 to 106 and rows
        // 41 to 49.
        const RECT box = intersect(RECT{pen + g.left, origin.y - g.top, pen + g.left + g.width, origin.y - g.top + g.rows}, limit);
        canvas.forEachSpan(box, [&](int row, int left, int right) {
            uint32_t* out = canvas.surface().row(row);
            // Clipping may start a span inside the glyph, so coverage is indexed from the
            // unclipped box, at g.width bytes a row.
            const uint8_t* coverage = g.coverage.data() + static_cast<size_t>(row - (origin.y - g.top)) * g.width;
            for (int column = left; column < right; ++column) {
                const unsigned alpha = coverage[column - (pen + g.left)];
                if (alpha == 0) continue;
                if (canvas.monochrome()) {
                    // A monochrome surface can't hold a mixed colour, so a pixel is set from about
                    // half coverage upwards.
                    if (alpha >= 128) out[column] = colour;
                } else {
                    out[column] = alpha == 255 ? colour : blend(out[column], colour, alpha);
                }
            }
        });
        // Must come before the pen moves, while pen still marks the left edge of this character.
        if (static_cast<int>(i) == run.underlined) bar(pen, pen + advance, origin.y + font.underlinePosition());
        pen += advance;
    }
    const LOGFONTA& lf = font.logFont();
    // These bars follow the pen's whole travel, so they also cover gaps made by custom advances.
    if (lf.lfUnderline) bar(origin.x, pen, origin.y + font.underlinePosition());
    if (lf.lfStrikeOut) bar(origin.x, pen, origin.y - font.strikeoutPosition());
}

// Background of a run in OPAQUE mode: its cell, limited to bounds.
void fillBackground(Canvas& canvas, const RECT& cell, const std::optional<RECT>& bounds) {
    if (canvas.dc().state.bkMode != OPAQUE) return;
    const RECT area = bounds ? intersect(cell, *bounds) : cell;
    canvas.fill(canvas.toSurface(area), Pattern{canvas.devicePixel(canvas.dc().state.bkColor)}, kPatCopy);
}

// Any negative length means the text ends at its terminator, so such text must have one.
size_t lengthOf(LPCSTR text, int length) { return length < 0 ? std::strlen(text) : static_cast<size_t>(length); }

// Owns its text, unlike Run; a Run made from a Line is valid only while that Line is unchanged.
// The underline index counts in the text after prefixes are gone.
struct Line {
    std::string text;
    int underlined = -1;
};

// Removes '&' prefixes: "&&" is one '&', "&x" underlines x.
Line stripPrefixes(const std::string& text) {
    Line line;
    for (size_t i = 0; i < text.size(); ++i) {
        // An '&' at the very end has nothing to mark and stays as a plain character.
        if (text[i] == '&' && i + 1 < text.size()) {
            ++i;
            // Taken before the character is appended, so it is that character's index: "Sa&ve"
            // gives "Save" with 2. With several prefixes the last one wins.
            if (text[i] != '&') line.underlined = static_cast<int>(line.text.size());
        }
        line.text += text[i];
    }
    return line;
}

// "\r\n" counts as one break, and a break at the end opens an empty last line: "a\r\nb\n" gives
// "a", "b" and "". Empty text still gives one line.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            lines.emplace_back();
        } else {
            lines.back() += text[i];
        }
    }
    return lines;
}

// Greedy word wrap; a word wider than the width stays whole on its own line.
std::vector<std::string> wrap(FontInstance& font, const std::string& text, int width) {
    std::vector<std::string> lines;
    std::string current;
    size_t i = 0;
    while (i < text.size()) {
        size_t end = text.find(' ', i);
        if (end == std::string::npos) end = text.size();
        const std::string word = text.substr(i, end - i);
        const std::string candidate = current.empty() ? word : current + " " + word;
        // The test for an empty `current` keeps an overlong first word from pushing a blank line
        // before it. At 10 pixels a character and width 60, "ab cd ef" becomes "ab cd" (50) and
        // "ef", as all of it needs 80.
        if (!current.empty() && textWidth(font, candidate.data(), candidate.size()) > width) {
            lines.push_back(current);
            current = word;
        } else {
            current = candidate;
        }
        i = end + 1;
    }
    // Pushed even when empty, so a blank paragraph keeps its line height.
    lines.push_back(current);
    return lines;
}

// Cuts characters off the end and appends "..." until the line fits.
void endEllipsis(FontInstance& font, Line& line, int width) {
    if (textWidth(font, line.text.data(), line.text.size()) <= width) return;
    std::string kept = line.text;
    // If even the dots are too wide, the loop runs until nothing is kept and the line becomes
    // "..." alone, wider than asked.
    while (!kept.empty()) {
        kept.pop_back();
        const std::string candidate = kept + "...";
        if (textWidth(font, candidate.data(), candidate.size()) <= width) break;
    }
    line.text = kept + "...";
    // A cut character takes its underline with it; otherwise the mark would land on a dot.
    if (line.underlined >= static_cast<int>(kept.size())) line.underlined = -1;
}

}  // namespace

BOOL WINAPI ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length,
                        const INT* dx) {
    Guard guard(gdiLock());
    Canvas canvas;
    if (!canvas.open(hdc)) return FALSE;
    FontInstance& font = fontInstance(selectedLogFont(hdc));
    // Comes before the return for empty text, so a call without text can serve as a plain
    // rectangle fill. It doesn't depend on the background mode.
    if (rect && (options & ETO_OPAQUE))
        canvas.fill(canvas.toSurface(*rect), Pattern{canvas.devicePixel(canvas.dc().state.bkColor)}, kPatCopy);
    if (!text || length == 0) return TRUE;
    const Run run{text, length, dx};
    const TEXTMETRICA& tm = font.metrics();
    const int width = runWidth(font, run);
    DcState& state = canvas.dc().state;
    // Must precede the alignment steps, which shift whichever start point is in use.
    if (state.textAlign & TA_UPDATECP) x = state.position.x, y = state.position.y;
    // TA_CENTER contains the TA_RIGHT bit, so the full mask is compared first; testing TA_RIGHT
    // first would catch centred text. At x 100 and width 50, centring starts at 75 and right
    // alignment at 50.
    if ((state.textAlign & TA_CENTER) == TA_CENTER) x -= width / 2;
    else if (state.textAlign & TA_RIGHT) x -= width;
    // TA_BASELINE likewise contains TA_BOTTOM. Afterwards y is the cell's top, the form drawRun
    // expects; it adds the ascent back.
    if ((state.textAlign & TA_BASELINE) == TA_BASELINE) y -= tm.tmAscent;
    else if (state.textAlign & TA_BOTTOM) y -= tm.tmHeight;
    const std::optional<RECT> bounds = rect && (options & ETO_CLIPPED) ? std::optional<RECT>(*rect) : std::nullopt;
    fillBackground(canvas, RECT{x, y, x + width, y + tm.tmHeight}, bounds);
    drawRun(canvas, font, x, y, run, bounds);
    if (state.textAlign & TA_UPDATECP) state.position.x = x + width;
    return TRUE;
}

// Refuses a negative length instead of looking for a terminator, while length 0 goes through and
// draws nothing.
BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR text, int length) {
    if (!text || length < 0) return FALSE;
    return ExtTextOutA(hdc, x, y, 0, nullptr, text, static_cast<UINT>(length), nullptr);
}

BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR text, int length, LPSIZE size) {
    Guard guard(gdiLock());
    // Null text is accepted only with length 0; the height is still a full line then.
    if (!findDc(hdc) || !size || length < 0 || (!text && length > 0)) return FALSE;
    FontInstance& font = fontInstance(selectedLogFont(hdc));
    size->cx = textWidth(font, text, static_cast<size_t>(length));
    size->cy = font.metrics().tmHeight;
    return TRUE;
}

BOOL WINAPI GetTextMetricsA(HDC hdc, LPTEXTMETRICA metrics) {
    Guard guard(gdiLock());
    if (!findDc(hdc) || !metrics) return FALSE;
    *metrics = fontInstance(selectedLogFont(hdc)).metrics();
    return TRUE;
}

// The face name asked for; the family drawn when the font named none.
int WINAPI GetTextFaceA(HDC hdc, int size, LPSTR face) {
    Guard guard(gdiLock());
    if (!findDc(hdc)) return 0;
    const LOGFONTA& lf = selectedLogFont(hdc);
    const std::string name = lf.lfFaceName[0] ? std::string(lf.lfFaceName) : fontInstance(lf).familyName();
    // A null buffer asks for the space needed, terminator included.
    if (!face) return static_cast<int>(name.size()) + 1;
    if (size <= 0) return 0;
    // Leaves room for the terminator: "Arial" in a buffer of 4 becomes "Ari", and the result is 4.
    const size_t n = std::min(name.size(), static_cast<size_t>(size - 1));
    std::memcpy(face, name.data(), n);
    face[n] = '\0';
    return static_cast<int>(n) + 1;
}

int WINAPI DrawTextA(HDC hdc, LPCSTR text, int length, LPRECT rect, UINT format) {
    Guard guard(gdiLock());
    if (!findDc(hdc) || !rect || !text) return 0;
    FontInstance& font = fontInstance(selectedLogFont(hdc));
    const int lineHeight = font.metrics().tmHeight;
    const int width = rect->right - rect->left;
    const std::string all(text, lengthOf(text, length));

    std::vector<Line> lines;
    const std::vector<std::string> paragraphs = (format & DT_SINGLELINE) ? std::vector<std::string>{all} : splitLines(all);
    for (const std::string& paragraph : paragraphs) {
        Line stripped = (format & DT_NOPREFIX) ? Line{paragraph} : stripPrefixes(paragraph);
        // Wrapping works on stripped text, so '&' signs take no width.
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
            const std::vector<std::string> wrapped = wrap(font, stripped.text, width);
            for (const std::string& piece : wrapped) lines.push_back(Line{piece, -1});
            // The index counts from the paragraph's start, so it is kept only if wrapping left a
            // single piece.
            if (stripped.underlined >= 0 && wrapped.size() == 1) lines.back().underlined = stripped.underlined;
        } else {
            lines.push_back(stripped);
        }
    }
    if (format & DT_END_ELLIPSIS)
        for (Line& line : lines) endEllipsis(font, line, width);

    int widest = 0;
    for (const Line& line : lines) widest = std::max(widest, textWidth(font, line.text.data(), line.text.size()));
    const int height = lineHeight * static_cast<int>(lines.size());
    // Measures after wrapping and cutting, so the rectangle fits what would be drawn. Left and top
    // stay, and no canvas is opened.
    if (format & DT_CALCRECT) {
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    int y = rect->top;
    // Vertical placement applies to single lines only. A 16-pixel line in a rectangle from 0 to
    // 100 starts at 42 centred or at 84 at the bottom; DT_BOTTOM wins if both are set.
    if (format & DT_SINGLELINE) {
        if (format & DT_BOTTOM) y = rect->bottom - height;
        else if (format & DT_VCENTER) y = rect->top + (rect->bottom - rect->top - height) / 2;
    }
    Canvas canvas;
    if (!canvas.open(hdc)) return 0;
    const std::optional<RECT> bounds = (format & DT_NOCLIP) ? std::nullopt : std::optional<RECT>(*rect);
    int lineTop = y;
    for (const Line& line : lines) {
        const int lineWidth = textWidth(font, line.text.data(), line.text.size());
        int x = rect->left;
        if (format & DT_CENTER) x = rect->left + (width - lineWidth) / 2;
        else if (format & DT_RIGHT) x = rect->right - lineWidth;
        fillBackground(canvas, RECT{x, lineTop, x + lineWidth, lineTop + lineHeight}, bounds);
        drawRun(canvas, font, x, lineTop, Run{line.text.data(), line.text.size(), nullptr, line.underlined}, bounds);
        lineTop += lineHeight;
    }
    // With vertical placement the result is the distance from the rectangle's top to the text's
    // bottom: 42 + 16 = 58 in the centred case.
    return (format & (DT_VCENTER | DT_BOTTOM)) && (format & DT_SINGLELINE) ? y - rect->top + height : height;
}
