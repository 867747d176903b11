// Resources compiled by tools/rc and found again: lookup rules, string
// tables, raw data, images and the separation of modules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixtures/fixture_ids.h"
#include "internal/module.h"
#include "windows.h"

namespace {

// Copies a resource's bytes by way of find, load and lock. A missing resource gives an empty
// vector, which the callers notice through their comparison of size or content.
std::vector<uint8_t> resourceBytes(HMODULE module, LPCSTR name, LPCSTR type) {
    HRSRC found = FindResource(module, name, type);
    if (!found) {
        return {};
    }
    auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
    return std::vector<uint8_t>(data, data + SizeofResource(module, found));
}

// Reads a little-endian 16-bit value: the bytes 0x28, 0x00 give 40. The offset is not checked, so
// callers first assert a size that covers offset + 1.
uint16_t wordAt(const std::vector<uint8_t>& data, size_t offset) {
    return static_cast<uint16_t>(data[offset] | (data[offset + 1] << 8));
}

TEST(Resources, StringsLoadBackEscapedAndTruncated) {
    // The size counts the terminator, so 6 leaves room for the five letters of "Hello". The
    // expected length is that of the text actually copied, not of the full string.
    struct Case {
        UINT id;
        int size;
        const char* text;
        int length;
    } cases[] = {
        {IDS_GREETING, 64, "Hello, \"world\"\tagain\n", 21},
        {IDS_GREETING, 6, "Hello", 5},
        {IDS_SEVENTEEN, 64, "seventeen", 9},  // second block
        {IDS_ACCENTED, 64, "caf\xe9", 4},  // in the ANSI code page
        {IDS_ACCENTED, 4, "caf", 3},
        {2, 64, "", 0},               // empty slot in an existing block
        {999, 64, "", 0},             // no such block
    };
    for (const Case& c : cases) {
        char buffer[64];
        // Filled with a letter, so the text comparison succeeds only if LoadString wrote its own
        // terminator, also for strings that are not found.
        std::memset(buffer, 'z', sizeof buffer);
        EXPECT_EQ(LoadString(nullptr, c.id, buffer, c.size), c.length) << c.id << "/" << c.size;
        EXPECT_STREQ(buffer, c.text) << c.id << "/" << c.size;
    }
    // A single character is enough here: with a size of 0 not even a terminator may be written.
    char untouched = 'z';
    EXPECT_EQ(LoadString(nullptr, IDS_GREETING, &untouched, 0), 0);
    EXPECT_EQ(untouched, 'z');
}

TEST(Resources, FindsByOrdinalHashNameAndNameWithoutCase) {
    std::vector<uint8_t> blob = {0x01, 0x02, 'a', 'b', 7, 0, 0, 0};
    EXPECT_EQ(resourceBytes(nullptr, MAKEINTRESOURCE(IDR_BLOB), RT_RCDATA), blob);
    // "#300" is the text form of the number behind IDR_BLOB, and "#10" below is that of RT_RCDATA.
    EXPECT_EQ(resourceBytes(nullptr, "#300", RT_RCDATA), blob);
    EXPECT_EQ(resourceBytes(nullptr, "#300", "#10"), blob);
    std::vector<uint8_t> named = {1, 0, 2, 0};
    EXPECT_EQ(resourceBytes(nullptr, "blob", RT_RCDATA), named);
    EXPECT_EQ(resourceBytes(nullptr, "BLOB", RT_RCDATA), named);

    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(IDR_BLOB), RT_BITMAP), nullptr);
    // A "#" must be followed by digits alone. The number is not cut off at 30, and a bare "#"
    // stands for nothing.
    EXPECT_EQ(FindResource(nullptr, "#30x", RT_RCDATA), nullptr);
    EXPECT_EQ(FindResource(nullptr, "#", RT_RCDATA), nullptr);
    EXPECT_EQ(FindResource(nullptr, "blobs", RT_RCDATA), nullptr);
    EXPECT_EQ(SizeofResource(nullptr, nullptr), 0u);
    EXPECT_EQ(LoadResource(nullptr, nullptr), nullptr);
}

TEST(Resources, BitmapIsTheFileWithoutItsFileHeader) {
    std::vector<uint8_t> dib = resourceBytes(nullptr, MAKEINTRESOURCE(IDB_TINY), RT_BITMAP);
    // The file header is 14 bytes. The remaining 64 are 40 for the info header and two rows of 12,
    // as three pixels of 3 bytes are padded from 9 to a multiple of four.
    ASSERT_EQ(dib.size(), 78u - 14u);
    EXPECT_EQ(wordAt(dib, 0), 40);  // BITMAPINFOHEADER size
    EXPECT_EQ(wordAt(dib, 4), 3);   // width
    EXPECT_EQ(wordAt(dib, 14), 24); // bits per pixel
}

TEST(Resources, IconAndCursorGroupsPointAtTheirImages) {
    std::vector<uint8_t> group = resourceBytes(nullptr, MAKEINTRESOURCE(IDI_TINY), RT_GROUP_ICON);
    // A group is a 6-byte header followed by 14 bytes for each image.
    ASSERT_EQ(group.size(), 6u + 14u);
    EXPECT_EQ(wordAt(group, 2), 1);  // icons
    EXPECT_EQ(wordAt(group, 4), 1);  // one image
    EXPECT_EQ(group[6], 2);          // width
    EXPECT_EQ(wordAt(group, 12), 32);
    // The entry's last word, at offset 18, is the id of the image resource. Following it shows
    // that group and image were numbered alike.
    std::vector<uint8_t> image = resourceBytes(nullptr, MAKEINTRESOURCE(wordAt(group, 18)), RT_ICON);
    // Offset 14 holds the image's size in bytes; only its low word is read, which is enough for so
    // small an image.
    EXPECT_EQ(image.size(), wordAt(group, 14));
    EXPECT_EQ(wordAt(image, 0), 40);

    std::vector<uint8_t> cursors = resourceBytes(nullptr, MAKEINTRESOURCE(IDC_TINY), RT_GROUP_CURSOR);
    ASSERT_EQ(cursors.size(), 6u + 14u);
    EXPECT_EQ(wordAt(cursors, 2), 2);
    EXPECT_EQ(wordAt(cursors, 8), 4);  // height doubled, as cursor groups keep it
    std::vector<uint8_t> cursor = resourceBytes(nullptr, MAKEINTRESOURCE(wordAt(cursors, 18)), RT_CURSOR);
    ASSERT_GT(cursor.size(), 4u);
    // A cursor image begins with two words for the hotspot, which pushes the bitmap header to
    // offset 4.
    EXPECT_EQ(wordAt(cursor, 0), 1);  // hotspot x from the file
    EXPECT_EQ(wordAt(cursor, 2), 1);
    EXPECT_EQ(wordAt(cursor, 4), 40);
}

TEST(Resources, EachModuleFindsOnlyItsOwnTable) {
    HMODULE module = LoadLibrary(FIXTURE_MODULE);
    ASSERT_NE(module, nullptr);
    char buffer[64];
    EXPECT_EQ(LoadString(module, IDS_GREETING, buffer, sizeof buffer), 15);
    EXPECT_STREQ(buffer, "from the module");
    // This string exists in the executable, so 0 shows that the search does not fall back to it.
    EXPECT_EQ(LoadString(module, IDS_SEVENTEEN, buffer, sizeof buffer), 0);
    EXPECT_EQ(FindResource(module, MAKEINTRESOURCE(IDB_TINY), RT_BITMAP), nullptr);
    // The executable's greeting has 21 characters and the module's 15, so the length alone tells
    // which table answered. A null module means the executable as well.
    EXPECT_GT(LoadString(GetModuleHandle(nullptr), IDS_GREETING, buffer, sizeof buffer), 15);
    EXPECT_GT(LoadString(nullptr, IDS_GREETING, buffer, sizeof buffer), 15);
    FreeLibrary(module);

    // A module without resources of its own finds none through its dependencies.
    HMODULE platform = platform::module::containing(reinterpret_cast<const void*>(&LoadString));
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(FindResource(platform, MAKEINTRESOURCE(IDS_GREETING), RT_STRING), nullptr);
}

TEST(Resources, ImagesLoadFromTheModule) {
    HMODULE self = GetModuleHandle(nullptr);
    HBITMAP bitmap = LoadBitmap(self, MAKEINTRESOURCE(IDB_TINY));
    ASSERT_NE(bitmap, nullptr);
    BITMAP info{};
    ASSERT_NE(GetObject(bitmap, sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 2);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(255, 0, 0));  // bottom row first in the file, blue-green-red bytes
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
    // A bitmap should not be deleted while a device context has it selected, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);

    HICON icon = LoadIcon(self, MAKEINTRESOURCE(IDI_TINY));
    ASSERT_NE(icon, nullptr);
    ICONINFO iconInfo{};
    // Icons and cursors share one handle type; fIcon tells which was loaded, and the hotspot has
    // meaning for the cursor.
    ASSERT_TRUE(GetIconInfo(icon, &iconInfo));
    EXPECT_TRUE(iconInfo.fIcon);
    HCURSOR cursor = LoadCursor(self, MAKEINTRESOURCE(IDC_TINY));
    ASSERT_NE(cursor, nullptr);
    ICONINFO cursorInfo{};
    ASSERT_TRUE(GetIconInfo(cursor, &cursorInfo));
    EXPECT_FALSE(cursorInfo.fIcon);
    EXPECT_EQ(cursorInfo.xHotspot, 1u);
    EXPECT_NE(LoadImage(self, MAKEINTRESOURCE(IDI_TINY), IMAGE_ICON, 16, 16, 0), nullptr);

    // Both ids exist, but as the other kind of resource, so neither loader may accept them.
    EXPECT_EQ(LoadBitmap(self, MAKEINTRESOURCE(IDI_TINY)), nullptr);
    EXPECT_EQ(LoadIcon(self, MAKEINTRESOURCE(IDB_TINY)), nullptr);
}

}  // namespace
