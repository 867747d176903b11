// Conversions between the ANSI code page, UTF-8 and UTF-16.
#include <gtest/gtest.h>

#include <string>

#include "windows.h"

namespace {

// Asks for the size first, then converts into a buffer of exactly that size and expects the same
// count again. The explicit length means no terminator is converted or counted.
std::u16string toWide(UINT codePage, const std::string& text) {
    const int size = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::u16string wide(size, u'\0');
    EXPECT_EQ(MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), size), size);
    return wide;
}

std::string toNarrow(UINT codePage, const std::u16string& wide, BOOL* usedDefault = nullptr) {
    const int size = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                         nullptr);
    std::string text(size, '\0');
    EXPECT_EQ(WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size, nullptr,
                                  usedDefault),
              size);
    return text;
}

TEST(CodePage, AnsiBytesMapToTheirWindows1252Characters) {
    struct Case {
        std::string ansi;
        std::u16string wide;
    } cases[] = {
        {"plain", u"plain"},
        {"\xE9t\xE9", u"\u00E9t\u00E9"},
        {"\x80 \x85 \x99", u"\u20AC \u2026 \u2122"},
        {"\x81\x8D", u"\u0081\u008D"},  // unassigned bytes keep their C1 control
    };
    // Each case runs in both directions, so a byte must also come back as itself.
    for (const Case& c : cases) {
        EXPECT_EQ(toWide(CP_ACP, c.ansi), c.wide) << c.ansi;
        EXPECT_EQ(toNarrow(CP_ACP, c.wide), c.ansi) << c.ansi;
    }
}

TEST(CodePage, CharactersOutsideThePageBecomeTheDefaultCharacter) {
    BOOL usedDefault = FALSE;
    // U+1F600 takes two UTF-16 units but must give a single '?', so the pair has to be consumed as
    // one character.
    EXPECT_EQ(toNarrow(CP_ACP, u"a\u4E2Db\U0001F600c", &usedDefault), "a?b?c");
    EXPECT_TRUE(usedDefault);
    char out[4] = {};
    const char16_t wide[] = u"\u4E2D";
    // The length of 1 leaves out the terminator. A caller's own default character replaces '?',
    // and the used-default pointer may be null.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, 1, out, sizeof out, "#", nullptr), 1);
    EXPECT_EQ(out[0], '#');
}

TEST(CodePage, Utf8RoundTripsAndMalformedBytesBecomeReplacements) {
    EXPECT_EQ(toWide(CP_UTF8, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), u"\u00E9\u20AC\U0001F600");
    EXPECT_EQ(toNarrow(CP_UTF8, u"\u00E9\u20AC\U0001F600"), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    // C3 announces a second byte, but '(' can't be one. Only the C3 is replaced and '(' survives;
    // FF can't occur in UTF-8 and gets its own replacement.
    EXPECT_EQ(toWide(CP_UTF8, "a\xC3(\xFF"), u"a\uFFFD(\uFFFD");
    EXPECT_EQ(toWide(CP_UTF8, "\xE2\x82"), u"\uFFFD\uFFFD");  // cut short at the end
}

TEST(CodePage, SizesFollowWin32) {
    // Length -1 means the text ends at its null, which is then converted too: three letters and
    // the terminator make 4.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, nullptr, 0), 4);  // with the terminator
    char16_t small[2];
    // Clearing the error first proves that the failing call set it.
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, small, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // A code page that isn't supported fails even when only the size is asked for.
    EXPECT_EQ(MultiByteToWideChar(437, 0, "abc", -1, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
