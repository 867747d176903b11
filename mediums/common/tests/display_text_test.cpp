// The display conversion and web-address linking, byte for byte.
#include "display_text.h"

#include <gtest/gtest.h>

#include <string>

#include "text_routines.h"

using namespace medium;

namespace {

// The markup a linked address is expected to become. The address appears three times in it, with
// byte 1 between the last two.
std::string link(const std::string& address) {
    return "<fc000000255<u<lc1.0:web:\"" + address + "\":1:1:" + address + "\x01" + address +
           "<\\l<fc000000000<\\u";
}

struct DisplayCase {
    const char* what;
    std::string input;
    std::string expected;
};

}  // namespace

TEST(DisplayConversion, ProducesTheConversationMarkupByteForByte) {
    // A marker before a letter such as 'b' sits in a separate literal, because a hex escape takes
    // every hex digit that follows: "\x06b" would be the single character 0x6b.
    const DisplayCase cases[] = {
        {"blank marked, '<' doubled", "a b<c", "a \x06" "b<<c"},
        {"bold tags dropped", "<B>hi</B>", "hi"},
        {"unknown tag kept and escaped", "<XYZ>", "<<XYZ>"},
        {"line breaks become unmarked blanks", "one\r\ntwo", "one  two"},
        {"control bytes become blanks", "x\x01y\x08z", "x y z"},
        {"font tag with attributes dropped", "<font color=red>hi</font>", "hi"},
        {"anchor dropped once its blank is marked", "<a href=\"u\">x</a>", "x"},
        {"'<' without '>' is text", "a < b", "a \x06<< \x06" "b"},
        {"tag names ignore case", "<br><Hr><HtMl>x</html>", "x"},
        {"empty text", "", ""},
        {"web address linked inside text", "see http://x.com now", "see \x06" + link("http://x.com") + " \x06now"},
        {"upper-case scheme linked", "HTTP://A.COM", link("HTTP://A.COM")},
        {"two web addresses", "http://a http://b", link("http://a") + " \x06" + link("http://b")},
        {"www word linked when no web address", "go www.example.com ok",
         "go \x06" + link("www.example.com") + " \x06ok"},
        {"only the web address is linked", "http://a.com and www.b.com",
         link("http://a.com") + " \x06" "and \x06www.b.com"},
        {"www. before a hyphen stays plain and loses its blank", "www.-x y", "www.-x\x06y"},
        {"mixed-case scheme found through its www", "Http://www.x.org", link("Http://www.x.org")},
        {"tags around an address go first", "<B>www.x.com</B>", link("www.x.com")},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a failure, and `what` tells
    // which one failed.
    for (const DisplayCase& c : cases) EXPECT_EQ(convertForDisplay(c.input), c.expected) << c.what;
}

TEST(Linkify, GivesNothingWithoutAnAddressPattern) {
    EXPECT_FALSE(linkifyUrls("plain words, no links").has_value());
    EXPECT_FALSE(linkifyUrls("Www.mixed.case").has_value());
}

TEST(Linkify, TurnsMarkersInsideAnAddressBackIntoBlanks) {
    EXPECT_EQ(linkifyUrls("http://a\x06" "b"), link("http://a b"));
}

TEST(Linkify, StaysWithinItsBufferWhenTheLinkTripsTheText) {
    // The address is 7 + 300 = 307 characters and its link holds it three times, so the full
    // result would be longer than 4001 + 921 = 4922.
    std::string text(4000, 'a');
    text += " http://" + std::string(300, 'b');
    std::optional<std::string> linked = linkifyUrls(text);
    ASSERT_TRUE(linked.has_value());
    // A size equal to the limit shows that the result was cut there.
    EXPECT_EQ(linked->size(), kLinkifiedLimit);
    // The 4000 letters and the blank before the address must come through unchanged.
    EXPECT_EQ(linked->substr(0, 4001), std::string(4000, 'a') + " ");
}

TEST(StripHtmlTags, KeepsTextAndUnknownTags) {
    EXPECT_EQ(stripHtmlTags(""), "");
    EXPECT_EQ(stripHtmlTags("<HTML><BODY bgcolor=x>a<I>b</I></BODY></HTML>"), "ab");
    // <p> is not among the tags that are removed, so both its tags stay.
    EXPECT_EQ(stripHtmlTags("<p>x</p>"), "<p>x</p>");
    // A '<' that closes no tag is kept, and is not doubled as convertForDisplay does.
    EXPECT_EQ(stripHtmlTags("1 < 2 <B"), "1 < 2 <B");
}
