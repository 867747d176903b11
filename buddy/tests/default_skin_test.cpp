// The default skin's files read with the buddy list's revision: every element
// the windows look for is there and every piece lies inside its bitmap.
#include <string>

#include <gtest/gtest.h>

#include "default_skin_checks.h"
#include "revision/buddy_revision.h"

namespace skin {
namespace {

using namespace test;

// The two tests load buddy.xml and peerdeck.xml through buddy::skinRevision() and look up by name
// what each window needs. Window controls are resolved from the component with sourceOf, while
// icons and sounds sit in controls that the document itself holds. Lookups whose result is
// dereferenced use ASSERT, the others EXPECT, so one run can report several missing pieces.
TEST(DefaultSkin, BuddySkinHasItsWindowIconsColoursAndSounds)
{
    auto document = load("buddy.xml", buddy::skinRevision());
    const ComponentSkin* buddy = document->findComponent("Buddy");
    expectFrame(buddy);
    EXPECT_FALSE(buddy->resize.areas.empty());
    for (const char* button : {"add", "remove", "info", "close"})
        expectControlBackgrounds(sourceOf(*document, buddy, button), {"flat", "over", "push"});
    expectScrollControls(*document, buddy);
    expectColours(sourceOf(*document, buddy, "list"),
                  {"hover-fore", "hover-back", "select-fore", "select-back", "normal-fore", "normal-back", "idle-fore"});
    const SkinControl* icons = document->findControl("icons");
    ASSERT_NE(icons, nullptr);
    for (const char* type : {"normal", "hover", "select"}) {
        // Each state needs an icon in each type, so 11 states in 3 types make 33 lookups. The
        // message names the pair that is missing.
        for (const char* state : {"offline", "online", "maybe", "many-online", "recent-online", "recent-offline", "away",
                                  "1", "2", "3", "4"})
            EXPECT_NE(icons->findIcon(state, type), nullptr) << state << " " << type;
    }
    const SkinControl* sounds = document->findControl("sounds");
    ASSERT_NE(sounds, nullptr);
    for (const char* type : {"online", "offline", "maybe"}) {
        const SkinSound* sound = sounds->findSound(type);
        ASSERT_NE(sound, nullptr) << type;
        std::string wave;
        ASSERT_TRUE(readSkinFile(*sound->file, wave)) << *sound->file;
        // A plain PCM wave file has a 44-byte header, so a longer file also holds samples. The
        // assertion has to come before the substr calls, because substr(8, 4) throws on a string
        // shorter than 8 bytes.
        ASSERT_GT(wave.size(), 44u);
        EXPECT_EQ(wave.substr(0, 4), "RIFF") << type;
        EXPECT_EQ(wave.substr(8, 4), "WAVE") << type;
    }
    expectPiecesInsideTheirBitmaps(*document);
}

// The DCC manager reads its skin with the same revision.
TEST(DefaultSkin, DccSkinHasItsWindowIconsAndColours)
{
    auto document = load("peerdeck.xml", buddy::skinRevision());
    const ComponentSkin* deck = document->findComponent("Peerdeck");
    expectFrame(deck);
    expectControlBackgrounds(sourceOf(*document, deck, "close"), {"flat", "push"});
    expectScrollControls(*document, deck);
    // The same colours as the buddy list except idle-fore, which this list is not asked for.
    expectColours(sourceOf(*document, deck, "list"),
                  {"hover-fore", "hover-back", "select-fore", "select-back", "normal-fore", "normal-back"});
    const SkinControl* icons = document->findControl("peerdeck-icons");
    ASSERT_NE(icons, nullptr);
    // These icons are looked up in the normal type only, without hover or select variants.
    for (const char* name : {"expanded", "collapsed", "waiting", "complete", "active", "close", "progress"})
        EXPECT_NE(icons->findIcon(name, "normal"), nullptr) << name;
    expectPiecesInsideTheirBitmaps(*document);
}

}  // namespace
}  // namespace skin
