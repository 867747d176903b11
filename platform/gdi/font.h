// Fonts as rendered: a logical font resolved to a font file (fonts added with
// AddFontResource first, then installed faces through fontconfig with a
// fixed mapping for faces that are absent), sized in pixels, with its
// metrics and a cache of anti-aliased glyphs.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "wingdi.h"

namespace platform::gdi {

struct Glyph {
    int advance = 0;
    int left = 0;  // from the pen position to the bitmap's left edge
    int top = 0;   // from the baseline up to the bitmap's top edge
    int width = 0;
    int rows = 0;
    std::vector<uint8_t> coverage;  // rows x width, 0..255
};

class FontInstance {
public:
    virtual ~FontInstance() = default;
    virtual const TEXTMETRICA& metrics() const = 0;
    virtual const Glyph& glyph(uint32_t codePoint) = 0;
    virtual std::string familyName() const = 0;
    // Offset below the baseline and thickness of the underline and strike-out bars.
    virtual int underlinePosition() const = 0;
    virtual int strikeoutPosition() const = 0;  // above the baseline
    virtual int barThickness() const = 0;
    const LOGFONTA& logFont() const { return m_logFont; }

protected:
    LOGFONTA m_logFont{};
};

// The rendered form of a logical font; valid until the next GDI call that
// adds or removes a font resource.
FontInstance& fontInstance(const LOGFONTA& logFont);
// The logical font selected into the DC (its stock font when none).
const LOGFONTA& selectedLogFont(HDC hdc);

// Width of ANSI text in pixels; characters below 32 take no room.
int textWidth(FontInstance& font, const char* text, size_t length);

}  // namespace platform::gdi
