// Cursors, icons and flashing: standard images, the recorded cursor, icons
// from files and drawing through their masks.
#include <gtest/gtest.h>

#include "gdi_fixture.h"
#include "testapi/gdi.h"

namespace {

// Checks cursor, icon and flash calls through what they return and what the test API recorded, and
// icons also through the pixels they leave on a MemoryCanvas. The icon test starts from a
// hand-built file with one transparent pixel, follows it through loading, drawing, stretching and
// copying, and uses background colours that the icon lacks. The current cursor is shared state, so
// the first test puts the old one back at its end.
TEST(Cursors, SetCursorIsRecordedByStandardId) {
    HCURSOR sizing = LoadCursor(nullptr, IDC_SIZENWSE);
    ASSERT_NE(sizing, nullptr);
    EXPECT_EQ(LoadCursor(nullptr, IDC_SIZENWSE), sizing);
    EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(1)), nullptr);
    HCURSOR previous = SetCursor(sizing);
    EXPECT_EQ(testapi::currentCursorId(), 32642);
    EXPECT_EQ(GetCursor(), sizing);
    EXPECT_EQ(SetCursor(LoadCursor(nullptr, IDC_ARROW)), sizing);
    EXPECT_EQ(testapi::currentCursorId(), 32512);
    SetCursor(nullptr);
    EXPECT_EQ(testapi::currentCursorId(), -1);
    SetCursor(previous);
}

// A 2x2 icon file: 32-bit colour rows, then the AND mask (top-right pixel transparent).
std::vector<uint8_t> iconFile() {
    // A 6-byte header for one image and its 16-byte directory entry: 2 by 2 pixels, 32 bits, image
    // data at offset 22, right behind these bytes.
    std::vector<uint8_t> out = {0, 0, 1, 0, 1, 0, 2, 2, 0, 0, 1, 0, 32, 0, 0, 0, 0, 0, 22, 0, 0, 0};
    // Info header, four 4-byte pixels, and two mask rows padded to four bytes each: 64, which fits
    // the single byte patched at offset 14.
    const size_t size = 40 + 16 + 8;
    out[14] = static_cast<uint8_t>(size);
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    // The height is 4 for a 2-pixel icon, because it counts the colour rows and the mask rows
    // together.
    put32(40), put32(2), put32(4), out.push_back(1), out.push_back(0), out.push_back(32), out.push_back(0);
    for (int i = 0; i < 6; ++i) put32(0);
    put32(0x000000FF), put32(0x000000FF), put32(0x000000FF);  // blue, stored bottom row first
    put32(0);                                                  // black under the transparent pixel
    put32(0x00000000);                               // bottom mask row: opaque
    // The first byte of the row is 0x40, binary 01000000; the highest bit is pixel 0, so the set
    // bit is pixel 1.
    put32(0x00000040);                               // top mask row: second pixel transparent
    return out;
}

TEST(Icons, LoadFromFileAndDrawThroughTheMask) {
    HICON icon = static_cast<HICON>(
        LoadImage(nullptr, writeFixture("two.ico", iconFile()).c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(icon, nullptr);
    MemoryCanvas canvas(4, 4, RGB(255, 0, 0));
    EXPECT_TRUE(DrawIcon(canvas.dc, 1, 1, icon));
    EXPECT_EQ(canvas.at(1, 1), RGB(0, 0, 255));
    EXPECT_EQ(canvas.at(2, 1), RGB(255, 0, 0));  // transparent
    EXPECT_EQ(canvas.at(2, 2), RGB(0, 0, 255));
    // Stretched to twice its size, each icon pixel covers a 2 by 2 block: the transparent one
    // covers x 2 to 3, y 0 to 1, and (0, 3) comes from the bottom-left one.
    EXPECT_TRUE(DrawIconEx(canvas.dc, 0, 0, icon, 4, 4, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(canvas.at(3, 0), RGB(255, 0, 0));
    EXPECT_EQ(canvas.at(0, 3), RGB(0, 0, 255));

    ICONINFO info{};
    // GetIconInfo hands out bitmaps that belong to the caller, so both are deleted below, apart
    // from the icons.
    ASSERT_TRUE(GetIconInfo(icon, &info));
    HICON copy = CreateIconIndirect(&info);
    ASSERT_NE(copy, nullptr);
    MemoryCanvas other(2, 2, RGB(0, 255, 0));
    DrawIcon(other.dc, 0, 0, copy);
    EXPECT_EQ(other.at(1, 0), RGB(0, 255, 0));
    EXPECT_EQ(other.at(0, 0), RGB(0, 0, 255));
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    EXPECT_TRUE(DestroyIcon(copy));
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_NE(LoadIcon(nullptr, IDI_APPLICATION), nullptr);
}

TEST(FlashWindow, RecordsTheCaptionState) {
    // No window is created; the handle is just a value under which the flash state is recorded.
    HWND window = reinterpret_cast<HWND>(0x1234);
    EXPECT_FALSE(FlashWindow(window, TRUE));
    EXPECT_TRUE(testapi::isWindowFlashed(window));
    // TRUE toggles the state and the return value is the state before the call, so the second call
    // returns true and ends unflashed.
    EXPECT_TRUE(FlashWindow(window, TRUE));
    EXPECT_FALSE(testapi::isWindowFlashed(window));
    FlashWindow(window, TRUE);
    FlashWindow(window, FALSE);
    EXPECT_FALSE(testapi::isWindowFlashed(window));
    // The count covers calls, including the one with FALSE that restored the normal caption.
    EXPECT_EQ(testapi::windowFlashCount(window), 4);
}

}  // namespace
