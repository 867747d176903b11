// The buddy list's skin reader revision: what it adds to controls, what it
// drops, and how it joins file names to the skin directory.
#include <gtest/gtest.h>

#include "revision/buddy_revision.h"
#include "skin_test_support.h"

namespace {

using skin::test::loadSkinText;

// Both tests parse a small skin written inline, using buddy::skinRevision(), and then query the
// resulting document. The first puts supported and dropped elements side by side in one control,
// so that a dropped one shows up as an empty or default value. The second checks the file names
// built from the skin directory.
TEST(BuddySkinRevision, ControlsGainSettingsIconsAndColoursAndLoseButtonsAndColours)
{
    auto document = loadSkinText(R"(<s><component name="Buddy"><backcolor red="9"/></component>
        <prefs><control name="icons">
          <settings loop="0" speed="50"/><settings numframes="4"/>
          <icon name="online" type="hover"><source name="icons" left="16" right="32" top="0" bottom="16"/></icon>
          <color name="hover-fore" red="255" green="255" blue="255"/>
          <button num="1"/><backcolor red="4"/><cursor name="hand"/>
        </control><control name="plain"/></prefs></s>)",
                                 buddy::skinRevision());
    // The skin gives red 9, so the 0 shows that the component's back colour was not read. The
    // lookup also finds "Buddy" under a lower-case name.
    EXPECT_EQ(document->findComponent("buddy")->backColor.red, 0);
    const skin::SkinControl* icons = document->findControl("icons");
    // The second settings element overwrites only what it carries.
    EXPECT_FALSE(icons->settings.loop);
    // Speed comes from the first settings element. If the second one reset what it does not
    // mention, this would be the default of 100.
    EXPECT_EQ(icons->settings.speed, 50);
    EXPECT_EQ(icons->settings.numframes, 4);
    const skin::SkinIcon* icon = icons->findIcon("ONLINE", "HOVER");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->source->left, 16);
    // Only the hover icon is defined, and a lookup does not fall back to another type.
    EXPECT_EQ(icons->findIcon("online", "normal"), nullptr);
    EXPECT_EQ(icons->findColor("Hover-Fore")->value(), RGB(255, 255, 255));
    // The skin does contain a button, a back colour and a cursor here, so the empty values mean
    // that this revision skips them inside a control.
    EXPECT_TRUE(icons->buttons.empty());
    EXPECT_EQ(icons->backColor.red, 0);
    EXPECT_FALSE(icons->cursor.name.has_value());
    // This control has no settings element and therefore shows the defaults.
    const skin::AnimationSettings& defaults = document->findControl("plain")->settings;
    EXPECT_TRUE(defaults.loop);
    EXPECT_EQ(defaults.numframes, 0);
    EXPECT_EQ(defaults.speed, 100);
}

TEST(BuddySkinRevision, BitmapAndSoundFilesGetASeparatorOfTheirOwn)
{
    auto document = loadSkinText(R"(<s><bitmap name="b" file="main.bmp"/>
        <prefs><control name="sounds"><sound file="ding.wav" type="online"/></control></prefs></s>)",
                                 buddy::skinRevision(), "C:\\skins\\blue\\");
    // The directory already ends in a backslash and the reader adds another, so the joined path
    // has two before the file name. Windows accepts a doubled separator inside a path.
    EXPECT_EQ(*document->findBitmap("b")->file, "C:\\skins\\blue\\\\main.bmp");
    EXPECT_EQ(*document->findControl("sounds")->findSound("ONLINE")->file, "C:\\skins\\blue\\\\ding.wav");
    EXPECT_TRUE(document->parsed());
}

}  // namespace
