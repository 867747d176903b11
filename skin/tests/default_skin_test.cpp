// The default skin: every file loads, every element the windows look for is
// there, and every bitmap piece it names exists, decodes and lies inside its image.
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/skin_geometry.h"
#include "model/skin_document.h"
#include "default_skin_checks.h"
#include "xml/xml_tree.h"

namespace skin {
namespace {

using namespace test;

TEST(DefaultSkin, HostSkinHasTheMainWindowAndDrawerPieces)
{
    auto document = load("tessivar.xml", hostRevision());
    const ComponentSkin* main = document->findComponent("Main Interface");
    expectFrame(main);
    // Zero is also what the reader leaves when the file gives no minimum, so this shows that the
    // attribute was read.
    EXPECT_GT(main->minX, 0);
    EXPECT_GT(main->minY, 0);
    const SkinControl* minmax = sourceOf(*document, main, "minmax");
    expectControlBackgrounds(minmax, {"flat", "push"});
    ASSERT_EQ(minmax->buttons.size(), 3u);
    // The result is dropped on purpose: sourceOf itself checks that the icontrol is placed and has
    // a rect.
    sourceOf(*document, main, "menu");
    sourceOf(*document, main, "toolbar");

    const ComponentSkin* drawer = document->findComponent("Drawer");
    expectBackgrounds(drawer, {"tab", "upperright_corner", "right", "upperright", "lowerright", "lowerright_corner",
                               "upperleft_corner", "left", "upperleft", "lowerleft", "lowerleft_corner", "upper",
                               "lower", "middle"});
    EXPECT_FALSE(drawer->mainRegion.regions.empty());
    sourceOf(*document, drawer, "channels");
    sourceOf(*document, drawer, "favorites");
    expectScrollControls(*document, drawer);
    expectPiecesInsideTheirBitmaps(*document);
}

TEST(DefaultSkin, MenuSkinHasTheBarTitlesFrameAndColours)
{
    // The menu revision is needed because it is the one that reads the bar's width and height and
    // the named colours; the host revision leaves the colours out.
    auto document = load("menu.xml", menuRevision());
    const ComponentSkin* bar = document->findComponent("menu");
    expectBackgrounds(bar, {"normal", "highlight"});
    EXPECT_GT(bar->width, 0);
    EXPECT_GT(bar->height, 0);
    for (const char* title : {"tools", "dcc", "help"})
        sourceOf(*document, bar, title);
    // The frame pieces belong to the control that 'file' names as its source, not to a component,
    // so expectFrame cannot be used for them.
    expectControlBackgrounds(sourceOf(*document, bar, "file"),
                             {"upperleft", "upper", "upperright", "left", "right", "lowerleft", "lower", "lowerright"});
    expectColours(document->findControl("default-colors"), {"back", "fore", "hover-back", "hover-fore"});
    expectPiecesInsideTheirBitmaps(*document);
}

TEST(DefaultSkin, LogoSkinHasAFrameForEveryNumber)
{
    auto document = load("logo.xml", logoRevision());
    const SkinControl* logo = sourceOf(*document, document->findComponent("logo"), "logo");
    ASSERT_NE(logo, nullptr);
    ASSERT_GT(logo->settings.numframes, 1);
    // One flag per frame number. The assertion above keeps the size positive before it is used
    // here.
    std::vector<bool> seen(logo->settings.numframes, false);
    for (const SkinFrame& frame : logo->frames) {
        // The range is asserted before the number is used as an index; a frame without a num
        // attribute reads as -1.
        ASSERT_GE(frame.num, 0);
        ASSERT_LT(frame.num, logo->settings.numframes);
        ASSERT_NE(frame.background, nullptr);
        EXPECT_NE(frame.background->rect, nullptr);
        seen[frame.num] = true;
    }
    // Gaps fail but repeats do not: with three frames numbered 0, 1 and 1, the flag for 2 stays
    // false and the count is 1.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0);
    expectPiecesInsideTheirBitmaps(*document);
}

// Reads toolbar.xml as a bare XML tree instead of a SkinDocument, so the checks rest on element
// and attribute names alone, at any depth.
TEST(DefaultSkin, ToolbarSkinHasItsStripsAndEveryCommandTip)
{
    std::string text;
    ASSERT_TRUE(readSkinFile(skinDirectory() + "toolbar.xml", text));
    xml::XmlDocument tree;
    ASSERT_EQ(xml::parseXmlText(text, tree), xml::ParseResult::Parsed);
    std::map<std::string, int> tips;
    std::vector<std::string> strips;
    // A std::function, because the lambda has to call itself and can only do so through a variable
    // whose type is already known.
    std::function<void(const xml::XmlElement&)> walk = [&](const xml::XmlElement& element) {
        if (element.name == "button" && element.attribute("tip"))
            ++tips[*element.attribute("tip")];
        if (element.name == "background" && element.attribute("name"))
            strips.push_back(*element.attribute("name"));
        for (const auto& child : element.children)
            walk(child);
    };
    for (const auto& element : tree.children)
        walk(element);
    // Comparing whole vectors fixes the document order as well as the names, and fails on an extra
    // or repeated strip.
    EXPECT_EQ(strips, (std::vector<std::string>{"flat", "mouseover", "push"}));
    for (const char* tip : {"Buddy List", "Connect", "Private Message", "Join a Channel", "Send a File", "DCC Chat",
                            "Encrypted DCC Chat", "List Channels", "Finger", "Help"})
        EXPECT_EQ(tips[tip], 1) << tip;
    // No document resolves this file name, so the bitmap is filled in and loaded by hand.
    SkinBitmap strip;
    strip.file = skinDirectory() + "toolbar.bmp";
    loadBitmap(strip);
    EXPECT_TRUE(strip.loaded);
}

// The file is read by position: name, text and frame count on the first three lines, then a bitmap
// file line and a time line for each frame.
TEST(DefaultSkin, DescriptionNamesTheSkinAndItsPreviewFrames)
{
    std::ifstream description(skinDirectory() + "desc.txt");
    std::string name, text, count;
    std::getline(description, name);
    std::getline(description, text);
    std::getline(description, count);
    EXPECT_EQ(name, "Default");
    EXPECT_FALSE(text.empty());
    // A missing or non-numeric count becomes 0 in atoi and fails here, instead of letting the loop
    // pass without running.
    ASSERT_GT(std::atoi(count.c_str()), 0);
    for (int i = 0; i < std::atoi(count.c_str()); ++i) {
        // Both strings are new on each pass, so when the file has fewer lines than the count
        // promises they stay empty, and the time check fails with 0.
        std::string file, time;
        std::getline(description, file);
        std::getline(description, time);
        SkinBitmap frame;
        frame.file = skinDirectory() + file;
        loadBitmap(frame);
        EXPECT_TRUE(frame.loaded) << file;
        EXPECT_EQ(frame.imageRect.right, 48);
        EXPECT_GT(std::atoi(time.c_str()), 0);
    }
}

}  // namespace
}  // namespace skin
