// The BMP reader behind LoadImage: every depth and row order, and files
// that are truncated or whose headers lie.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "gdi_fixture.h"
#include "internal/bmp.h"
#include "testapi/gdi.h"

namespace {

// Checks BMP decoding through two entrances: LoadImage on a file, and the decoder functions on
// bytes in memory. makeBmp builds an image from a layout and a pixel function, writeFixture stores
// it and returns the name, and loadFile turns that into a bitmap handle the test must delete. Zero
// width and height ask for the image's own size, and LR_CREATEDIBSECTION lets GetObject report a
// DIBSECTION with its bits. greyTable and grey use one formula, so a palette index predicts the
// colour read back.
HBITMAP loadFile(const std::string& name) {
    return static_cast<HBITMAP>(LoadImage(nullptr, name.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
}

// Spreads the entries evenly from black to white: with 16 entries the step is 17, so index 1 is 17
// and index 15 is 255. There must be at least two entries, since the divisor is entries - 1.
std::vector<RGBQUAD> greyTable(int entries) {
    std::vector<RGBQUAD> table;
    for (int i = 0; i < entries; ++i) {
        const auto v = static_cast<BYTE>(i * 255 / (entries - 1));
        table.push_back(RGBQUAD{v, v, v, 0});
    }
    return table;
}

// Must stay in step with greyTable; index 2 of 16 gives 34 in both.
COLORREF grey(int index, int entries) {
    const int v = index * 255 / (entries - 1);
    return RGB(v, v, v);
}

TEST(BmpReader, DecodesEveryDepthAndRowOrder) {
    // The widths make rows end unevenly. Five 24-bit pixels take 15 bytes and are padded to 16,
    // five 4-bit pixels end in the middle of a byte, and nine 1-bit pixels spill into a second
    // byte.
    struct Case {
        const char* name;
        BmpSpec layout;
    } cases[] = {
        {"depth24.bmp", {5, 3, 24, false, {}}},
        {"depth32_topdown.bmp", {5, 3, 32, true, {}}},
        {"depth8_16colours.bmp", {5, 3, 8, false, greyTable(16)}},
        {"depth4.bmp", {5, 3, 4, false, greyTable(16)}},
        {"depth1.bmp", {9, 3, 1, false, greyTable(2)}},
        {"depth8_topdown.bmp", {5, 3, 8, true, greyTable(16)}},
    };
    for (const Case& c : cases) {
        const int entries = static_cast<int>(c.layout.table.size());
        // Gives a palette index when there is a table and 0xRRGGBB otherwise. Pixel (4, 2) is
        // index 8 of 16, or red 160, green 180, blue 7. Both coordinates enter the value, so
        // swapped rows or shifted columns are noticed, and the factors keep each channel below
        // 256.
        auto value = [&](int x, int y) -> uint32_t {
            if (entries) return static_cast<uint32_t>((x + y * 2) % entries);
            return static_cast<uint32_t>(x * 40) << 16 | static_cast<uint32_t>(y * 90) << 8 | 7;
        };
        HBITMAP bitmap = loadFile(writeFixture(c.name, makeBmp(c.layout, value)));
        ASSERT_NE(bitmap, nullptr) << c.name;
        DIBSECTION ds{};
        ASSERT_EQ(GetObject(bitmap, sizeof ds, &ds), static_cast<int>(sizeof ds)) << c.name;
        EXPECT_EQ(ds.dsBm.bmWidth, c.layout.width);
        // The height is positive for top-down files as well; row order does not show in bmHeight.
        EXPECT_EQ(ds.dsBm.bmHeight, c.layout.height);
        EXPECT_EQ(ds.dsBm.bmBitsPixel * ds.dsBm.bmPlanes, c.layout.bitsPerPixel) << c.name;
        for (int y = 0; y < c.layout.height; ++y)
            for (int x = 0; x < c.layout.width; ++x) {
                const uint32_t v = value(x, y);
                // RGB reorders the channels, as value puts red in the high byte and COLORREF has
                // it in the low one.
                const COLORREF expected =
                    entries ? grey(static_cast<int>(v), entries) : RGB(v >> 16, (v >> 8) & 0xFF, v & 0xFF);
                EXPECT_EQ(testapi::bitmapPixel(bitmap, x, y), expected) << c.name << " at " << x << "," << y;
            }
        DeleteObject(bitmap);
    }
}

// A loaded image keeps its file's bits only once someone asks for them; its
// palette and what is drawn on it must come through either way.
TEST(BmpReader, ALoadedPalettedImageRecoloursAndHandsOutItsDrawnBits) {
    HBITMAP bitmap = loadFile(writeFixture("lazy8.bmp", makeBmp({4, 2, 8, false, greyTable(16)}, [](int x, int) {
                                               return static_cast<uint32_t>(x);
                                           })));
    ASSERT_NE(bitmap, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const RGBQUAD red{0, 0, 255, 0};
    // Changes entry 1 alone, so column 1 turns red and column 2 keeps its grey of 34.
    EXPECT_EQ(SetDIBColorTable(dc, 1, 1, &red), 1u);
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 2, 1), grey(2, 16));
    // The colour is exactly entry 15 of the table, so the pixel can be stored as that index.
    SetPixel(dc, 3, 0, grey(15, 16));
    DIBSECTION ds{};
    // The bits are asked for after the table change and the drawing, so both have to be reflected
    // in what is handed out.
    ASSERT_EQ(GetObject(bitmap, sizeof ds, &ds), static_cast<int>(sizeof ds));
    ASSERT_NE(ds.dsBm.bmBits, nullptr);
    // Bottom-up: the top row is the last in memory.
    const auto* top = static_cast<const uint8_t*>(ds.dsBm.bmBits) + ds.dsBm.bmWidthBytes;
    // Recolouring changes the table and not the pixels, so the index is still 1.
    EXPECT_EQ(top[1], 1);
    EXPECT_EQ(top[3], 15);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

TEST(BmpReader, KeepsTheDeclaredColourTableForPalettes) {
    HBITMAP bitmap = loadFile(writeFixture("table16.bmp", makeBmp({4, 2, 8, false, greyTable(16)}, [](int x, int) {
                                               return static_cast<uint32_t>(x);
                                           })));
    ASSERT_NE(bitmap, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RGBQUAD table[256];
    // The buffer has room for 256 entries, but the count must be the 16 the file declares and not
    // the maximum for 8 bits.
    EXPECT_EQ(GetDIBColorTable(dc, 0, 256, table), 16u);
    EXPECT_EQ(table[15].rgbRed, 255);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
}

// Overwrites four bytes at a file offset that need not be aligned, hence memcpy. The vector must
// already reach at + 4.
void put32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) { std::memcpy(bytes.data() + at, &v, 4); }

TEST(BmpReader, RefusesTruncatedAndLyingFiles) {
    const std::vector<uint8_t> good = makeBmp({6, 4, 8, false, greyTable(16)}, [](int x, int) { return x % 16u; });
    // Offsets follow the BMP layout. The file header takes 14 bytes and has the pixel offset at
    // 10. The info header starts at 14 with its own size, then width at +4, height at +8, planes
    // at +12, depth at +14, compression at +16 and colours used at +32. The last case declares a
    // header of 124 bytes but leaves 100 after the file header.
    struct Case {
        const char* what;
        void (*mutate)(std::vector<uint8_t>&);
    } cases[] = {
        {"pixel rows cut short", [](std::vector<uint8_t>& b) { b.resize(b.size() - 3); }},
        {"cut inside the header", [](std::vector<uint8_t>& b) { b.resize(30); }},
        {"cut inside the colour table", [](std::vector<uint8_t>& b) { b.resize(14 + 40 + 20); }},
        {"only the file header", [](std::vector<uint8_t>& b) { b.resize(14); }},
        {"empty file", [](std::vector<uint8_t>& b) { b.clear(); }},
        {"wrong magic", [](std::vector<uint8_t>& b) { b[0] = 'X'; }},
        {"pixel offset past the end", [](std::vector<uint8_t>& b) { put32(b, 10, 100000); }},
        {"pixel offset inside the table", [](std::vector<uint8_t>& b) { put32(b, 10, 20); }},
        {"more colours than 8 bits hold", [](std::vector<uint8_t>& b) { put32(b, 14 + 32, 300); }},
        {"huge width", [](std::vector<uint8_t>& b) { put32(b, 14 + 4, 0x7FFFFFFF); }},
        {"width larger than the data", [](std::vector<uint8_t>& b) { put32(b, 14 + 4, 4000); }},
        {"height larger than the data", [](std::vector<uint8_t>& b) { put32(b, 14 + 8, 4000); }},
        {"zero width", [](std::vector<uint8_t>& b) { put32(b, 14 + 4, 0); }},
        {"most negative height", [](std::vector<uint8_t>& b) { put32(b, 14 + 8, 0x80000000u); }},
        {"two planes", [](std::vector<uint8_t>& b) { b[14 + 12] = 2; }},
        {"16 bits per pixel", [](std::vector<uint8_t>& b) { b[14 + 14] = 16; }},
        {"run-length compressed", [](std::vector<uint8_t>& b) { put32(b, 14 + 16, BI_RLE8); }},
        {"unknown header size", [](std::vector<uint8_t>& b) { put32(b, 14, 12); }},
        {"header size past the end", [](std::vector<uint8_t>& b) { put32(b, 14, 124); b.resize(14 + 100); }},
    };
    for (const Case& c : cases) {
        // Each mutation starts from an intact copy, so exactly one defect is tested at a time.
        std::vector<uint8_t> bytes = good;
        c.mutate(bytes);
        EXPECT_FALSE(platform::bmp::decodeFile(bytes.data(), bytes.size())) << c.what;
        EXPECT_EQ(loadFile(writeFixture("bad.bmp", bytes)), nullptr) << c.what;
    }
    // The unmodified bytes decode, which ties the refusals above to the mutations and not to the
    // base file.
    EXPECT_TRUE(platform::bmp::decodeFile(good.data(), good.size()));
    EXPECT_EQ(loadFile("no_such_file.bmp"), nullptr);
}

TEST(BmpReader, DecodesPackedDibsAndIconMasks) {
    // The two upper rows are white and the two lower ones blue, so the halves can be told apart
    // after decoding.
    const std::vector<uint8_t> file = makeBmp({2, 4, 24, false, {}}, [](int, int y) { return y < 2 ? 0xFFFFFFu : 0x0000FFu; });
    // A packed DIB is the file without its 14-byte file header.
    const std::vector<uint8_t> dib(file.begin() + 14, file.end());
    const auto image = platform::bmp::decodeDib(dib.data(), dib.size());
    ASSERT_TRUE(image);
    // Decoded pixels start with the top row, although the file stores the bottom row first.
    EXPECT_EQ(image->pixels[0], 0xFFFFFFu);
    // Read as an icon, the first stored rows are the 2x2 colour image and the rest its AND mask.
    const auto icon = platform::bmp::decodeIconDib(dib.data(), dib.size());
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->color.height, 2);
    EXPECT_EQ(icon->color.pixels[0], 0x0000FFu);
    // The mask is read from the bytes of a white row, whose bits are set, and a set AND bit means
    // transparent.
    EXPECT_TRUE(icon->transparent[0]);
    // Colour needs 2 rows of 8 bytes and the mask 2 rows of 4, together 24. The four 24-bit rows
    // supply 32, so removing 9 leaves 23.
    const std::vector<uint8_t> cut(dib.begin(), dib.end() - 9);  // one byte short of colour and mask
    EXPECT_FALSE(platform::bmp::decodeIconDib(cut.data(), cut.size()));
}

TEST(BmpReader, ADirectoryOrAMissingFileLoadsNothing) {
    // Succeeds without error when the directory is left from an earlier run.
    std::filesystem::create_directories("a folder.bmp");
    for (const char* name : {"a folder.bmp", ".\\", "", "no such file.bmp"}) EXPECT_EQ(loadFile(name), nullptr) << name;
}

TEST(BmpReader, FindsFilesByWindowsPathInAnyLetterCase) {
    const std::string name = writeFixture("MixedCase.bmp", makeBmp({1, 1, 24, false, {}}, [](int, int) { return 0u; }));
    // The file was written as MixedCase.bmp, so finding it takes both the backslash path and a
    // comparison that ignores case.
    HBITMAP bitmap = loadFile(".\\mixedcase.BMP");
    EXPECT_NE(bitmap, nullptr);
    DeleteObject(bitmap);
}

}  // namespace
