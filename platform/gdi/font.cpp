// Font resolution and rendering with fontconfig and FreeType; CreateFont and
// the font resources added from files.
#include "gdi/font.h"
#include "internal/codepage.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

#include "gdi/gdi_object.h"
#include "internal/path.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// Turns logical fonts into opened font files with metrics and rendered glyphs, and keeps the list
// of fonts added by file. Creating a font only stores its LOGFONTA; the work starts in
// fontInstance, where a cache miss makes choose pick a file and FtFont open and measure it. The
// added faces and the finished instances share one registry. Whenever AddFontResourceA or
// RemoveFontResourceA changes the list of faces, the instances are dropped, so references to them
// must not be kept across those calls.
constexpr int kDefaultEm = 12;

FT_Library freetype() {
    static FT_Library library = [] {
        FT_Library l = nullptr;
        FT_Init_FreeType(&l);
        // The configuration is released at exit so that leak checkers stay quiet.
        FcInit();
        std::atexit([] { FcFini(); });
        return l;
    }();
    return library;
}

struct FaceChoice {
    std::string path;
    int index = 0;
    std::string family;
    // The synthetic flags mark a style that was asked for but that the chosen face lacks; glyph()
    // then produces it from the outline.
    bool syntheticBold = false;
    bool syntheticItalic = false;
};

struct AddedFace {
    std::string file;
    int index;
    std::string family;
    bool bold, italic;
};

// Faces the system's dialogs and skins name, mapped to installed families so
// that metrics stay the same wherever the same packages are installed.
const char* mappedFamily(const std::string& requested) {
    static const std::pair<const char*, const char*> mapping[] = {
        {"Courier New", "DejaVu Sans Mono"}, {"Courier", "DejaVu Sans Mono"},   {"Fixedsys", "DejaVu Sans Mono"},
        {"Terminal", "DejaVu Sans Mono"},    {"Lucida Console", "DejaVu Sans Mono"},
        {"Times New Roman", "DejaVu Serif"}, {"Times", "DejaVu Serif"},         {"Georgia", "DejaVu Serif"},
    };
    for (const auto& [from, to] : mapping)
        if (path::equalNoCase(requested, from)) return to;
    return "DejaVu Sans";  // Tahoma, Trebuchet MS, MS Sans Serif, MS Shell Dlg, System and the rest
}

class FtFont final : public FontInstance {
public:
    // If the face can't be opened, as with an empty path, the metrics stay zero, the bars keep
    // their 1-pixel defaults and glyph() returns empty glyphs.
    FtFont(const FaceChoice& choice, const LOGFONTA& logFont) : m_choice(choice) {
        m_logFont = logFont;
        if (FT_New_Face(freetype(), choice.path.c_str(), choice.index, &m_face) != 0) m_face = nullptr;
        if (!m_face) return;
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2));
        // The fallback keeps the divisions by upem defined for a face that reports 0 units per em.
        const double upem = m_face->units_per_EM ? m_face->units_per_EM : 2048;
        const double ascentUnits = os2 && os2->usWinAscent ? os2->usWinAscent : m_face->ascender;
        const double descentUnits = os2 && os2->usWinDescent ? os2->usWinDescent : -m_face->descender;
        const double cellUnits = std::max(1.0, ascentUnits + descentUnits);
        // A negative lfHeight is the em size itself, a positive one the whole cell, ascent plus
        // descent, and zero takes the default. With 1000 units per em, ascent 900 and descent 300,
        // a height of 15 gives 15 * 1000 / 1200 = 12.5, rounded to an em of 13.
        int em = kDefaultEm;
        if (logFont.lfHeight < 0) em = -logFont.lfHeight;
        else if (logFont.lfHeight > 0) em = static_cast<int>(std::lround(logFont.lfHeight * upem / cellUnits));
        em = std::max(1, em);
        FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(em));
        auto scaled = [&](double units) { return static_cast<int>(std::lround(units * em / upem)); };

        TEXTMETRICA& tm = m_metrics;
        tm.tmAscent = scaled(ascentUnits);
        // For a cell height the descent is what the ascent leaves, so tmHeight equals lfHeight
        // exactly. In the example above the ascent is 11.7, rounded to 12, and the descent 3;
        // scaling 300 units separately would give 4 and a height of 16.
        tm.tmDescent = logFont.lfHeight > 0 ? logFont.lfHeight - tm.tmAscent : scaled(descentUnits);
        tm.tmHeight = tm.tmAscent + tm.tmDescent;
        tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - em);
        tm.tmWeight = logFont.lfWeight ? logFont.lfWeight : FW_NORMAL;
        tm.tmItalic = logFont.lfItalic ? 1 : 0;
        tm.tmUnderlined = logFont.lfUnderline ? 1 : 0;
        tm.tmStruckOut = logFont.lfStrikeOut ? 1 : 0;
        tm.tmFirstChar = 32;
        tm.tmLastChar = 255;
        tm.tmDefaultChar = 31;
        tm.tmBreakChar = 32;
        tm.tmCharSet = ANSI_CHARSET;
        tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
        const bool fixed = FT_IS_FIXED_WIDTH(m_face);
        // The pitch bit set means variable pitch; TrueType and vector bits as well.
        tm.tmPitchAndFamily = static_cast<BYTE>((fixed ? 0 : 1) | 2 | 4 | (logFont.lfPitchAndFamily & 0xF0));
        // Measuring 'x' loads a glyph, so the pixel size must already be set here.
        tm.tmAveCharWidth = os2 && os2->xAvgCharWidth > 0 ? scaled(os2->xAvgCharWidth) : glyph('x').advance;
        tm.tmMaxCharWidth = scaled(m_face->max_advance_width);
        m_underline = scaled(-m_face->underline_position);
        m_thickness = std::max(1, scaled(m_face->underline_thickness));
        m_strikeout = os2 && os2->yStrikeoutPosition > 0 ? scaled(os2->yStrikeoutPosition) : tm.tmAscent / 3;
    }
    ~FtFont() override {
        if (m_face) FT_Done_Face(m_face);
    }

    const TEXTMETRICA& metrics() const override { return m_metrics; }
    std::string familyName() const override { return m_choice.family; }
    int underlinePosition() const override { return m_underline; }
    int strikeoutPosition() const override { return m_strikeout; }
    int barThickness() const override { return m_thickness; }

    const Glyph& glyph(uint32_t codePoint) override {
        auto found = m_glyphs.find(codePoint);
        if (found != m_glyphs.end()) return found->second;
        // The entry is made before loading, so a code point that fails stays cached as an empty
        // glyph and isn't tried again. Later insertions into an unordered_map leave references to
        // earlier glyphs valid.
        Glyph& g = m_glyphs[codePoint];
        if (!m_face || FT_Load_Char(m_face, codePoint, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return g;
        FT_GlyphSlot slot = m_face->glyph;
        // Both adjustments change the outline, so they come before rendering. Emboldening also
        // widens the advance, which is therefore read afterwards.
        if (m_choice.syntheticItalic) FT_GlyphSlot_Oblique(slot);
        if (m_choice.syntheticBold) FT_GlyphSlot_Embolden(slot);
        // Advances are in 1/64 pixel, and adding 32 rounds to the nearest: 480 (7.5 pixels)
        // becomes 512 >> 6 = 8. Set before rendering, the advance is kept even when rendering
        // fails.
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return g;
        const FT_Bitmap& bitmap = slot->bitmap;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(bitmap.width);
        g.rows = static_cast<int>(bitmap.rows);
        g.coverage.resize(static_cast<size_t>(g.width) * g.rows);
        // Rows are copied singly because the pitch of FreeType's buffer can differ from the width,
        // while coverage is packed.
        for (int y = 0; y < g.rows; ++y)
            std::memcpy(g.coverage.data() + static_cast<size_t>(y) * g.width, bitmap.buffer + y * bitmap.pitch,
                        static_cast<size_t>(g.width));
        return g;
    }

private:
    FaceChoice m_choice;
    FT_Face m_face = nullptr;
    TEXTMETRICA m_metrics{};
    int m_underline = 1, m_strikeout = 1, m_thickness = 1;
    std::unordered_map<uint32_t, Glyph> m_glyphs;
};

struct Registry {
    std::map<std::string, int> fileCounts;  // host path -> AddFontResource count
    std::vector<AddedFace> faces;
    std::map<std::string, std::unique_ptr<FtFont>> instances;
};

// Allocated once and never deleted, so cached fonts are not torn down during static destruction.
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

// Weight counts 2 and slant 1, so weight decides first: asked for bold italic, a bold face (2)
// beats an italic one (1) and is slanted synthetically. A family match scoring 0 still beats the
// initial -1, and on a tie the face added first stays.
std::optional<FaceChoice> fromAdded(const std::string& family, bool bold, bool italic) {
    const AddedFace* best = nullptr;
    int bestScore = -1;
    for (const AddedFace& face : registry().faces) {
        if (!path::equalNoCase(face.family, family)) continue;
        const int score = (face.bold == bold ? 2 : 0) + (face.italic == italic ? 1 : 0);
        if (score > bestScore) best = &face, bestScore = score;
    }
    if (!best) return std::nullopt;
    return FaceChoice{best->file, best->index, best->family, bold && !best->bold, italic && !best->italic};
}

// An installed face of the family; with `exact`, only one whose family is the one asked for.
std::optional<FaceChoice> fromFontconfig(const std::string& family, bool bold, bool italic, bool exact) {
    freetype();
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // FcFontMatch returns the nearest face, even one of another family, so a result alone doesn't
    // prove that the requested family is installed; its family names are compared below.
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return std::nullopt;
    std::optional<FaceChoice> choice;
    FcChar8* file = nullptr;
    FcChar8* matchedFamily = nullptr;
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    bool familyMatches = false;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &matchedFamily) == FcResultMatch; ++i)
        familyMatches = familyMatches || path::equalNoCase(reinterpret_cast<const char*>(matchedFamily), family);
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && (familyMatches || !exact)) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &slant);
        // The path string belongs to match and must be copied before FcPatternDestroy. The choice
        // records the family passed in, not the one matched.
        choice = FaceChoice{reinterpret_cast<const char*>(file), index, family, bold && weight < FC_WEIGHT_DEMIBOLD,
                            italic && slant == FC_SLANT_ROMAN};
    }
    FcPatternDestroy(match);
    return choice;
}

// Tries added fonts, then an installed family of the requested name, then the mapped substitute,
// where the nearest match will do. If all fail, the empty choice leaves FtFont without a face.
FaceChoice choose(const LOGFONTA& logFont) {
    const std::string requested(logFont.lfFaceName, strnlen(logFont.lfFaceName, LF_FACESIZE));
    const bool bold = logFont.lfWeight >= FW_SEMIBOLD, italic = logFont.lfItalic != 0;
    if (auto added = fromAdded(requested, bold, italic)) return *added;
    if (!requested.empty())
        if (auto installed = fromFontconfig(requested, bold, italic, true)) return *installed;
    if (auto mapped = fromFontconfig(mappedFamily(requested), bold, italic, false)) return *mapped;
    return FaceChoice{};
}

// The structure's raw bytes form the key, so fonts that differ in any field are cached apart, even
// when they render alike: heights 0 and -12 both give an em of 12 but two instances.
std::string cacheKey(const LOGFONTA& logFont) {
    LOGFONTA key = logFont;
    const size_t length = strnlen(key.lfFaceName, LF_FACESIZE);
    // Bytes after the terminator may be left over from a longer name; clearing them gives equal
    // fonts one key.
    std::memset(key.lfFaceName + length, 0, LF_FACESIZE - length);
    for (char* c = key.lfFaceName; *c; ++c) *c = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return std::string(reinterpret_cast<const char*>(&key), sizeof key);
}

}  // namespace

namespace platform::gdi {

// Takes no lock itself, so the caller must hold gdiLock during the call and while using the
// result.
FontInstance& fontInstance(const LOGFONTA& logFont) {
    auto& instances = registry().instances;
    const std::string key = cacheKey(logFont);
    auto found = instances.find(key);
    if (found == instances.end()) found = instances.emplace(key, std::make_unique<FtFont>(choose(logFont), logFont)).first;
    return *found->second;
}

// The reference points into the font object and is valid only as long as that object exists.
const LOGFONTA& selectedLogFont(HDC hdc) {
    DcObject* dc = findDc(hdc);
    const auto* font = findAs<FontObject>(dc ? dc->state.font : nullptr, ObjectKind::Font);
    if (!font) font = findAs<FontObject>(stockObject(SYSTEM_FONT), ObjectKind::Font);
    return font->logFont;
}

// Sums the rounded advances without kerning. The length alone ends the text: a zero byte inside it
// is skipped.
int textWidth(FontInstance& font, const char* text, size_t length) {
    int width = 0;
    for (size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 32) width += font.glyph(platform::codepage::fromAnsi(byte)).advance;
    }
    return width;
}

}  // namespace platform::gdi

HFONT WINAPI CreateFontIndirectA(const LOGFONTA* logFont) {
    if (!logFont) return nullptr;
    Guard guard(gdiLock());
    auto font = std::make_unique<FontObject>();
    font->logFont = *logFont;
    // The caller's name may lack a terminator; forcing one limits names to 31 characters.
    font->logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    return addAs<HFONT>(std::move(font));
}

HFONT WINAPI CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                         DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                         DWORD quality, DWORD pitchAndFamily, LPCSTR faceName) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    // The flags are compared with 0 before narrowing, since a value such as 256 would become 0 in
    // a BYTE.
    lf.lfItalic = static_cast<BYTE>(italic != 0);
    lf.lfUnderline = static_cast<BYTE>(underline != 0);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    // The zeroed structure supplies the terminator. A null name stays empty, which makes choose()
    // skip the search for an installed family.
    if (faceName) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}

// Returns the number of faces the file holds; adding a file again counts it again.
int WINAPI AddFontResourceA(LPCSTR fileName) {
    if (!fileName) return 0;
    Guard guard(gdiLock());
    Registry& r = registry();
    const std::string file = path::toHost(fileName);
    int faces = 0;
    for (const AddedFace& face : r.faces) faces += face.file == file;
    if (faces > 0) {
        ++r.fileCounts[file];
        return faces;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(freetype(), file.c_str(), 0, &face) != 0) return 0;
    const long count = face->num_faces;
    FT_Done_Face(face);
    for (long i = 0; i < count; ++i) {
        if (FT_New_Face(freetype(), file.c_str(), i, &face) != 0) continue;
        if (face->family_name)
            r.faces.push_back(AddedFace{file, static_cast<int>(i), face->family_name,
                                        (face->style_flags & FT_STYLE_FLAG_BOLD) != 0,
                                        (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0});
        FT_Done_Face(face);
        ++faces;
    }
    if (faces == 0) return 0;
    r.fileCounts[file] = 1;
    // Fonts cached earlier may now resolve to an added face, so they are rebuilt at their next
    // use.
    r.instances.clear();
    return faces;
}

BOOL WINAPI RemoveFontResourceA(LPCSTR fileName) {
    if (!fileName) return FALSE;
    Guard guard(gdiLock());
    Registry& r = registry();
    const std::string file = path::toHost(fileName);
    auto found = r.fileCounts.find(file);
    if (found == r.fileCounts.end()) return FALSE;
    // Each successful add needs its own removal: after two adds, the first removal lowers the
    // count to 1 and the faces stay usable.
    if (--found->second > 0) return TRUE;
    r.fileCounts.erase(found);
    std::erase_if(r.faces, [&](const AddedFace& face) { return face.file == file; });
    r.instances.clear();
    return TRUE;
}
