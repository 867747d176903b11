// The skin reader: document walk, schema, revisions, lookups and bad files.
#include <climits>

#include <gtest/gtest.h>

#include "reader/skin_reader.h"
#include "skin_test_support.h"

namespace skin {
namespace {

using test::loadSkinText;

// A revision that reads sounds and joins file names with a separator of its
// own, as some deliverables' revisions do.
const SkinRevision& separatorRevision()
{
    // Static because callers receive a reference. The component children are borrowed from the
    // host revision, so only sounds and the two path joins are of interest here.
    static const SkinRevision revision{ComponentAttributes::NameAndMinimum, hostRevision().componentChildren,
                                       {"sound"}, PathJoin::WithSeparator, PathJoin::WithSeparator};
    return revision;
}

// The walk goes down through elements it does not know, here two wrappers, but a component's own
// children are not searched for further components. 'Component' with a capital is just another
// unknown element.
TEST(SkinReader, FindsTopLevelElementsAtAnyDepthButNotInsideAComponent)
{
    auto document = loadSkinText(R"(<skin><wrap><deeper>
        <component name="Main Interface"><component name="Nested"/></component>
        <Component name="Capital"/>
      </deeper></wrap>
      <component name="Drawer"/></skin>)");
    ASSERT_EQ(document->components.size(), 2u);
    // Components keep their document order, however deep each one was found.
    EXPECT_EQ(*document->components[0]->name, "Main Interface");
    EXPECT_EQ(*document->components[1]->name, "Drawer");
    EXPECT_EQ(document->findComponent("Nested"), nullptr);
    EXPECT_EQ(document->findComponent("Capital"), nullptr);
}

TEST(SkinReader, LookupsIgnoreCaseAndReturnTheFirstMatch)
{
    // Each kind of element appears twice under names that differ only in case, with a different
    // second attribute, so the checks can tell which of the two was returned.
    auto document = loadSkinText(R"(<skin>
        <bitmap name="Main" file="a.bmp"/><bitmap name="main" file="b.bmp"/>
        <component name="Main Interface" minx="1"><icontrol name="Close" source="x"/>
          <background name="Upper"/></component>
        <component name="main interface" minx="2"/>
        <component/>
        <prefs><control name="Btn" type="button"/><control name="btn" type="second"/></prefs></skin>)");
    ASSERT_NE(document->findComponent("MAIN INTERFACE"), nullptr);
    EXPECT_EQ(document->findComponent("MAIN INTERFACE")->minX, 1);
    // The directory already ends in a backslash and the host revision adds none.
    EXPECT_EQ(*document->findBitmap("MAIN")->file, "C:\\skins\\blue\\a.bmp");
    EXPECT_EQ(*document->findControl("BTN")->type, "button");
    EXPECT_NE(document->findComponent("main interface")->findIControl("close"), nullptr);
    EXPECT_NE(document->findComponent("main interface")->findBackground("UPPER"), nullptr);
    EXPECT_EQ(document->findComponent(""), nullptr);  // the unnamed component never matches
    EXPECT_EQ(document->findControl("missing"), nullptr);
}

// The attribute goes through the number reader, so 'no' counts as 0 and hides the icontrol just as
// '0' does. A missing attribute means visible, and ' -1x' reads as -1, which is not zero.
TEST(SkinReader, VisibleIsFalseOnlyForANumberZero)
{
    const struct {
        const char* attribute;
        bool visible;
    } cases[] = {
        {R"(visible="0")", false}, {R"(visible="no")", false}, {R"(visible="2")", true},
        {"", true},                {R"(visible=" -1x")", true},
    };
    for (const auto& c : cases) {
        auto document = loadSkinText(std::string("<s><component name=\"c\"><icontrol name=\"i\" ") + c.attribute +
                                     "/></component></s>");
        const IControl* icontrol = document->findComponent("c")->findIControl("i");
        ASSERT_NE(icontrol, nullptr);
        EXPECT_EQ(icontrol->visible, c.visible) << c.attribute;
    }
}

// The width and height attributes act as flags, not as sizes: a non-zero number makes the edge
// count from the far side. 'yes' reads as 0, so the right edge stays a plain 3.
TEST(SkinReader, RectChildrenCountFromTheFarEdgeOnlyWithANonZeroFlag)
{
    auto document = loadSkinText(R"(<s><component name="c"><icontrol name="i"><rect>
        <left num="10" width="1"/><right num="3" width="yes"/><top num="4"/><top num="6" height="1"/>
        <Bottom num="99"/></rect></icontrol>
        <icontrol name="norect"/></component></s>)");
    const ComponentSkin* component = document->findComponent("c");
    const RectSpec& rect = *component->findIControl("i")->rect;
    // The reader keeps the number and its flag apart; the window size comes in only when
    // resolveRect combines them.
    EXPECT_EQ(rect.left, 10);
    EXPECT_TRUE(rect.leftFromRight);
    EXPECT_EQ(rect.right, 3);
    EXPECT_FALSE(rect.rightFromRight);
    EXPECT_EQ(rect.top, 6);  // a repeated child overwrites
    EXPECT_TRUE(rect.topFromBottom);
    EXPECT_EQ(rect.bottom, 0);  // element names are case-sensitive
    EXPECT_FALSE(rect.bottomFromBottom);
    // An icontrol without a rect element has a null rect, unlike one with an empty rect element,
    // which has all edges at 0.
    EXPECT_EQ(component->findIControl("norect")->rect, nullptr);
}

// The eight known words map to 0 to 7 in a fixed order. An unknown or empty word gives 8, and the
// area is kept with its regions instead of being dropped.
TEST(SkinReader, ResizeTypesGiveDirectionsIgnoringCase)
{
    const struct {
        const char* word;
        int direction;
    } cases[] = {
        {"upperleft", 0}, {"Upper", 1}, {"UPPERRIGHT", 2}, {"left", 3}, {"right", 4},
        {"lowerleft", 5}, {"LowerRight", 6}, {"lower", 7}, {"bottom", 8}, {"", 8},
    };
    for (const auto& c : cases) {
        auto document = loadSkinText(std::string(R"(<s><component name="c"><resize type="r"><rtype type=")") +
                                     c.word + R"("><region type="rectangle"/></rtype></resize></component></s>)");
        const ResizeSpec& resize = document->findComponent("c")->resize;
        // The size is asserted first because the lines after it index the list.
        ASSERT_EQ(resize.areas.size(), 1u);
        EXPECT_EQ(resize.areas[0].direction, c.direction) << c.word;
        EXPECT_EQ(resize.areas[0].regions.size(), 1u);
    }
}

// One control carrying nearly every child element, read with the host revision, to show what is
// collected, what is overwritten and what that revision passes over.
TEST(SkinReader, ControlsCollectRegionsButtonsColoursAndExtras)
{
    auto document = loadSkinText(R"(<s><prefs><control name="minmax" type="strip">
        <mainregion><region type="roundrect" combinetype="or"><rect/><extra name="widthellipse" value="6"/></region></mainregion>
        <mainregion><region type="elliptic"/></mainregion>
        <button num="0" offset="0" size="17"/><button num="2" offset="36" size="17"/>
        <cursor name="hand" type="system"/><backcolor red="300" green="-5" blue="7"/><forecolor red="1"/>
        <extra name="ignored"/><font name="Tahoma"/><color name="back" red="1"/><settings speed="5"/>
        <background name="flat"><source name="strip" left="1" top="2" right="3" bottom="4"/><rect/></background>
      </control></prefs></s>)");
    const SkinControl* control = document->findControl("MinMax");
    ASSERT_NE(control, nullptr);
    // A second mainregion element adds its regions to the first one's instead of replacing them.
    ASSERT_EQ(control->mainRegion.regions.size(), 2u);
    EXPECT_EQ(control->mainRegion.regions[0].findRegionExtra("WidthEllipse"), 6);
    // -1 stands for an extra that is not there, which callers cannot tell apart from a written -1.
    EXPECT_EQ(control->mainRegion.regions[0].findRegionExtra("heightellipse"), -1);
    ASSERT_EQ(control->buttons.size(), 2u);
    EXPECT_EQ(control->buttons[1].offset, 36);
    EXPECT_EQ(*control->cursor.name, "hand");
    EXPECT_EQ(control->backColor.red, 300);  // kept as written
    // Clamping happens only when the colour is asked for: 300 becomes 255 and -5 becomes 0, while
    // the stored fields keep the file's numbers.
    EXPECT_EQ(control->backColor.value(), RGB(255, 0, 7));
    EXPECT_EQ(control->foreColor.value(), RGB(1, 0, 0));
    // Only the control's own extra is counted; the one inside the region belongs to that region.
    ASSERT_EQ(control->extras.size(), 1u);
    EXPECT_FALSE(control->extras[0].name.has_value());
    EXPECT_EQ(control->extras[0].value, -1);
    // The host's revision does not read the buddy list's and menu's elements.
    EXPECT_TRUE(control->colors.empty());
    // The file says 5, so 100 is the default showing through because the settings element was not
    // read.
    EXPECT_EQ(control->settings.speed, 100);
    const SkinBackground* flat = control->findBackground("FLAT");
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(*flat->source->bitmapName, "strip");
    EXPECT_EQ(flat->source->bottom, 4);
    // The control points back to its document without owning it, so it must not be used after the
    // document is gone.
    EXPECT_EQ(control->document, document.get());
}

// Repeated skindesc elements are merged: the second one sets the email and leaves the name from
// the first in place. A field that no element gives stays unset and is not an empty string.
TEST(SkinReader, DescriptionAndComponentFieldsAreRead)
{
    auto document = loadSkinText(R"(<s><skindesc name="Calm" author="A"/><skindesc email="e@x"/>
        <component name="c" minx=" 120" miny="90px"><backcolor red="10" green="20" blue="30"/></component></s>)");
    EXPECT_EQ(*document->description.name, "Calm");
    EXPECT_EQ(*document->description.email, "e@x");
    EXPECT_FALSE(document->description.webpage.has_value());
    const ComponentSkin* component = document->findComponent("c");
    // Leading blanks are skipped and reading stops at the first character that is not a digit, so
    // ' 120' gives 120 and '90px' gives 90.
    EXPECT_EQ(component->minX, 120);
    EXPECT_EQ(component->minY, 90);
    EXPECT_EQ(component->backColor.value(), RGB(10, 20, 30));
}

TEST(SkinReader, FilePathsJoinTheSkinDirectoryAsTheRevisionSays)
{
    const std::string xml = R"(<s><bitmap name="b" file="main.bmp"/>
        <prefs><control name="sounds"><sound file="ding.wav" type="online"/></control></prefs></s>)";
    auto host = loadSkinText(xml, hostRevision());
    EXPECT_EQ(*host->findBitmap("b")->file, "C:\\skins\\blue\\main.bmp");
    auto separated = loadSkinText(xml, separatorRevision());
    // This revision adds its separator without looking at the end of the directory, hence the
    // doubled backslash. The sound below goes through the same kind of join.
    EXPECT_EQ(*separated->findBitmap("b")->file, "C:\\skins\\blue\\\\main.bmp");
    EXPECT_EQ(*separated->findControl("sounds")->findSound("ONLINE")->file, "C:\\skins\\blue\\\\ding.wav");

    // 300 characters are too many for a path even before the directory is added. The bitmap entry
    // stays in the document, but without a file, so code using it has to check for that.
    const std::string longName(300, 'x');
    auto tooLong = loadSkinText("<s><bitmap name=\"b\" file=\"" + longName + "\"/></s>");
    ASSERT_NE(tooLong->findBitmap("b"), nullptr);
    EXPECT_FALSE(tooLong->findBitmap("b")->file.has_value());  // refused, never cut
}

// Relative names below the skin directory are followed. Names that climb out with '..', start with
// a slash or backslash, or carry a drive letter are not.
TEST(SkinReader, FileNamesLeadingOutOfTheSkinDirectoryAreNotFollowed)
{
    struct Case {
        const char* file;
        // '..main.bmp' is followed because only a whole path part of two dots means the parent;
        // here the dots merely begin a file name. 'parts/../../x.bmp' goes down one level and up
        // two, so it ends outside. 'D:x.bmp' has no slash after the drive but still leaves the
        // directory.
        bool followed;
    } cases[] = {
        {"parts\\main.bmp", true},     {"..main.bmp", true},           {"..\\..\\secret.bmp", false},
        {"parts/../../x.bmp", false},    {"..", false},                  {"\\Windows\\x.bmp", false},
        {"/etc/passwd", false},          {"C:\\boot.bmp", false},       {"D:x.bmp", false},
    };
    for (const Case& c : cases) {
        // The same name is used for a bitmap and a sound, since their joins are configured
        // separately in a revision.
        const std::string xml = std::string("<s><bitmap name=\"b\" file=\"") + c.file +
                                "\"/><prefs><control name=\"sounds\"><sound file=\"" + c.file +
                                "\" type=\"online\"/></control></prefs></s>";
        auto host = loadSkinText(xml, hostRevision());
        ASSERT_NE(host->findBitmap("b"), nullptr) << c.file;
        // A refused name leaves the element in the document with no file, just like a name that is
        // too long.
        EXPECT_EQ(host->findBitmap("b")->file.has_value(), c.followed) << c.file;
        auto separated = loadSkinText(xml, separatorRevision());
        ASSERT_NE(separated->findControl("sounds"), nullptr) << c.file;
        EXPECT_EQ(separated->findControl("sounds")->findSound("online")->file.has_value(), c.followed) << c.file;
    }
}

// A revision decides which attributes and children are read, and what it does not list is ignored
// without an error.
TEST(SkinReader, MenuAndLogoRevisionsReadTheirOwnElements)
{
    auto menu = loadSkinText(R"(<s><component name="menu" width="417" height="28" minx="5"/>
        <prefs><control name="default-colors"><color name="back" red="1" green="2" blue="3"/>
          <extra/></control></prefs></s>)",
                             menuRevision());
    const ComponentSkin* bar = menu->findComponent("MENU");
    EXPECT_EQ(bar->width, 417);
    EXPECT_EQ(bar->height, 28);
    // The file has minx="5", but the menu revision reads width and height in place of the minimum
    // size, so the default 0 remains.
    EXPECT_EQ(bar->minX, 0);
    EXPECT_EQ(menu->findControl("default-colors")->findColor("back")->value(), RGB(1, 2, 3));
    // The extra element is present in the text; the menu revision does not collect it.
    EXPECT_TRUE(menu->findControl("default-colors")->extras.empty());

    auto logo = loadSkinText(R"(<s><prefs><control name="logo">
        <settings numframes="3" loop="0"/>
        <frame num="1"><background name="a"/><background name="b"/></frame><frame/>
      </control></prefs></s>)",
                             logoRevision());
    const SkinControl* control = logo->findControl("logo");
    ASSERT_EQ(control->frames.size(), 2u);
    EXPECT_EQ(control->frames[0].num, 1);
    EXPECT_EQ(*control->frames[0].background->name, "b");  // the last background wins
    // A frame without a num attribute is kept with -1 and no background, so code that uses the
    // number as an index has to check it first.
    EXPECT_EQ(control->frames[1].num, -1);
    EXPECT_EQ(control->frames[1].background, nullptr);
}

// loadSkin reports success for a damaged file and keeps the elements that were built. A return of
// 0 therefore says nothing about completeness, and users of the model must cope with absent
// elements.
TEST(SkinReader, MalformedFilesKeepWhatTheParserBuilt)
{
    SkinDocument partial;
    partial.setSkinDirectory("C:\\skins\\blue\\");
    partial.setPath(std::string(SKIN_FIXTURES) + "/malformed/partial.xml");
    EXPECT_EQ(partial.loadSkin(), 0);
    EXPECT_TRUE(partial.parsed());
    EXPECT_EQ(*partial.description.name, "Broken");
    ASSERT_NE(partial.findComponent("main interface"), nullptr);
    // Details inside the elements that were kept are filled in too, not only their names.
    EXPECT_EQ(partial.findComponent("main interface")->findIControl("close")->rect->left, 4);
    ASSERT_NE(partial.findComponent("drawer"), nullptr);
    const SkinBackground* tab = partial.findComponent("drawer")->findBackground("tab");
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->source->right, 20);
    EXPECT_EQ(partial.findControl("late"), nullptr);

    SkinDocument garbage;
    garbage.setPath(std::string(SKIN_FIXTURES) + "/malformed/not_xml.xml");
    // Even a file that is not XML gives 0; the only sign is that there are no components.
    EXPECT_EQ(garbage.loadSkin(), 0);
    EXPECT_TRUE(garbage.components.empty());
}

// loadSkin returns 1 when the path is missing, was never set or is too long, and the document
// stays empty.
TEST(SkinReader, MissingOrOverlongPathsFail)
{
    SkinDocument missing;
    // setPath does not look for the file. It returns 26 for this path of 25 characters, one more
    // than its length.
    EXPECT_EQ(missing.setPath("/no/such/dir/tessivar.xml"), 26u);
    EXPECT_EQ(missing.loadSkin(), 1);
    EXPECT_FALSE(missing.parsed());

    SkinDocument unset;
    EXPECT_EQ(unset.loadSkin(), 1);

    SkinDocument overlong;
    // The file itself exists and holds a component. Its name has 204 characters and the slashes
    // add 60, so the path has at least 264 before the scratch directory is counted.
    overlong.setPath(test::writeScratchFile(std::string(200, 'p') + ".xml", "<s><component name=\"c\"/></s>") +
                     std::string(60, '/'));
    EXPECT_EQ(overlong.loadSkin(), 1);
    EXPECT_TRUE(overlong.components.empty());
}

// With 20000 open elements, code that recursed once per level without a limit could run out of
// stack. Loading has to succeed and keep the shallow component, while the one at the bottom is
// left out.
TEST(SkinReader, DeeplyNestedFilesAreReadWithoutExhaustingTheStack)
{
    std::string xml = "<s><component name=\"shallow\"/>";
    for (int i = 0; i < 20000; ++i)
        xml += "<d>";
    xml += "<component name=\"deep\"/>";
    for (int i = 0; i < 20000; ++i)
        xml += "</d>";
    xml += "</s>";
    int result = -1;
    // The last argument receives the result of loadSkin, which the helper otherwise keeps to
    // itself.
    auto document = loadSkinText(xml, hostRevision(), "", &result);
    EXPECT_EQ(result, 0);
    EXPECT_NE(document->findComponent("shallow"), nullptr);
    EXPECT_EQ(document->findComponent("deep"), nullptr);
}

// A name of 5000 characters has to survive unshortened; the length limit on joined file paths does
// not apply to names.
TEST(SkinReader, LongNamesAndTextsAreKeptWhole)
{
    const std::string longName(5000, 'n');
    // The bytes C3 A9 are the UTF-8 form of one accented letter. The 't' after them is not a hex
    // digit, so it ends the escape; a letter from a to f would be taken into it.
    auto document = loadSkinText("<s><component name=\"" + longName + "\"><icontrol name=\"\xc3\xa9t\xc3\xa9\"/></component></s>");
    ASSERT_NE(document->findComponent(longName), nullptr);
    // UTF-8 in the file, the ANSI code page in the model.
    EXPECT_NE(document->findComponent(longName)->findIControl("\xe9t\xe9"), nullptr);
}

// Blanks and one sign may come before the digits, and reading stops at the first other character.
// '- 4' gives 0 because the blank after the sign ends the number before it starts. Values outside
// the int range stop at INT_MAX or INT_MIN, where atoi leaves the result undefined.
TEST(SkinNumber, ReadsLikeAtoiAndSaturates)
{
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"12", 12},      {"  -5", -5},    {"+7", 7},           {"3abc", 3},          {"abc", 0},
        {"", 0},         {"- 4", 0},      {"\t\n9", 9},        {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
        {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(skinNumber(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
}  // namespace skin
