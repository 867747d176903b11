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
#include "skin_test_support.h"
#include "xml/xml_tree.h"

namespace skin {
namespace {

std::string skinDirectory()
{
    return test::defaultSkinDirectory();
}

std::unique_ptr<SkinDocument> load(const char* file, const SkinRevision& revision)
{
    auto document = std::make_unique<SkinDocument>(revision);
    document->setSkinDirectory(skinDirectory());
    document->setPath(skinDirectory() + file);
    EXPECT_EQ(document->loadSkin(), 0) << file;
    return document;
}

void expectBackgrounds(const ComponentSkin* component, std::initializer_list<const char*> names)
{
    ASSERT_NE(component, nullptr);
    for (const char* name : names) {
        const SkinBackground* background = component->findBackground(name);
        ASSERT_NE(background, nullptr) << *component->name << " lacks " << name;
        EXPECT_NE(background->source, nullptr) << name;
        EXPECT_NE(background->rect, nullptr) << name;
    }
}

void expectControlBackgrounds(const SkinControl* control, std::initializer_list<const char*> names)
{
    ASSERT_NE(control, nullptr);
    for (const char* name : names)
        EXPECT_NE(control->findBackground(name), nullptr) << *control->name << " lacks " << name;
}

const SkinControl* sourceOf(const SkinDocument& document, const ComponentSkin* component, const char* icontrol)
{
    const IControl* placed = component ? component->findIControl(icontrol) : nullptr;
    EXPECT_NE(placed, nullptr) << icontrol;
    if (!placed)
        return nullptr;
    EXPECT_NE(placed->rect, nullptr) << icontrol;
    return placed->source ? document.findControl(*placed->source) : nullptr;
}

const char* const kFramePieces[] = {"upperleft", "upper", "upperright", "left", "right", "lowerleft", "lower",
                                    "lowerright"};

void expectFrame(const ComponentSkin* component)
{
    ASSERT_NE(component, nullptr);
    for (const char* piece : kFramePieces)
        expectBackgrounds(component, {piece});
    EXPECT_FALSE(component->mainRegion.regions.empty());
}

void expectScrollControls(const SkinDocument& document, const ComponentSkin* component)
{
    expectControlBackgrounds(sourceOf(document, component, "scrollup"), {"flat", "over", "push"});
    expectControlBackgrounds(sourceOf(document, component, "scrolldown"), {"flat", "over", "push"});
    expectControlBackgrounds(sourceOf(document, component, "scrollbar"),
                             {"background", "top_thumb_flat", "mid_thumb_flat", "bot_thumb_flat", "top_thumb_push",
                              "mid_thumb_push", "bot_thumb_push"});
}

void expectColours(const SkinControl* control, std::initializer_list<const char*> names)
{
    ASSERT_NE(control, nullptr);
    for (const char* name : names)
        EXPECT_NE(control->findColor(name), nullptr) << *control->name << " lacks colour " << name;
}

// Every piece a document names must come from a bitmap that loads, and lie inside it.
void expectPiecesInsideTheirBitmaps(SkinDocument& document)
{
    std::vector<const BitmapSource*> sources;
    auto collect = [&](const std::vector<SkinBackground>& backgrounds) {
        for (const SkinBackground& background : backgrounds) {
            if (background.source)
                sources.push_back(background.source.get());
        }
    };
    for (const auto& component : document.components)
        collect(component->backgrounds);
    for (const auto& control : document.controls) {
        collect(control->backgrounds);
        for (const SkinFrame& frame : control->frames) {
            if (frame.background && frame.background->source)
                sources.push_back(frame.background->source.get());
        }
        for (const SkinIcon& icon : control->icons) {
            if (icon.source)
                sources.push_back(icon.source.get());
        }
    }
    ASSERT_FALSE(sources.empty());
    for (const BitmapSource* source : sources) {
        ASSERT_TRUE(source->bitmapName.has_value());
        SkinBitmap* bitmap = document.findBitmap(*source->bitmapName);
        ASSERT_NE(bitmap, nullptr) << *source->bitmapName;
        ASSERT_NE(bitmapHandleByName(document, *source), nullptr) << *bitmap->file;
        EXPECT_NE(bitmap->palette, nullptr);
        EXPECT_GE(source->left, 0);
        EXPECT_GE(source->top, 0);
        EXPECT_LT(source->left, source->right) << *source->bitmapName;
        EXPECT_LT(source->top, source->bottom) << *source->bitmapName;
        EXPECT_LE(source->right, bitmap->imageRect.right) << *source->bitmapName;
        EXPECT_LE(source->bottom, bitmap->imageRect.bottom) << *source->bitmapName;
    }
}

TEST(DefaultSkin, HostSkinHasTheMainWindowAndDrawerPieces)
{
    auto document = load("tessivar.xml", hostRevision());
    const ComponentSkin* main = document->findComponent("Main Interface");
    expectFrame(main);
    EXPECT_GT(main->minX, 0);
    EXPECT_GT(main->minY, 0);
    const SkinControl* minmax = sourceOf(*document, main, "minmax");
    expectControlBackgrounds(minmax, {"flat", "push"});
    ASSERT_EQ(minmax->buttons.size(), 3u);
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
    auto document = load("menu.xml", menuRevision());
    const ComponentSkin* bar = document->findComponent("menu");
    expectBackgrounds(bar, {"normal", "highlight"});
    EXPECT_GT(bar->width, 0);
    EXPECT_GT(bar->height, 0);
    for (const char* title : {"tools", "dcc", "help"})
        sourceOf(*document, bar, title);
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
    std::vector<bool> seen(logo->settings.numframes, false);
    for (const SkinFrame& frame : logo->frames) {
        ASSERT_GE(frame.num, 0);
        ASSERT_LT(frame.num, logo->settings.numframes);
        ASSERT_NE(frame.background, nullptr);
        EXPECT_NE(frame.background->rect, nullptr);
        seen[frame.num] = true;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0);
    expectPiecesInsideTheirBitmaps(*document);
}

TEST(DefaultSkin, BuddySkinHasItsWindowIconsColoursAndSounds)
{
    auto document = load("buddy.xml", buddyRevision());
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
        ASSERT_GT(wave.size(), 44u);
        EXPECT_EQ(wave.substr(0, 4), "RIFF") << type;
        EXPECT_EQ(wave.substr(8, 4), "WAVE") << type;
    }
    expectPiecesInsideTheirBitmaps(*document);
}

TEST(DefaultSkin, DccSkinHasItsWindowIconsAndColours)
{
    auto document = load("peerdeck.xml", buddyRevision());
    const ComponentSkin* deck = document->findComponent("Peerdeck");
    expectFrame(deck);
    expectControlBackgrounds(sourceOf(*document, deck, "close"), {"flat", "push"});
    expectScrollControls(*document, deck);
    expectColours(sourceOf(*document, deck, "list"),
                  {"hover-fore", "hover-back", "select-fore", "select-back", "normal-fore", "normal-back"});
    const SkinControl* icons = document->findControl("peerdeck-icons");
    ASSERT_NE(icons, nullptr);
    for (const char* name : {"expanded", "collapsed", "waiting", "complete", "active", "close", "progress"})
        EXPECT_NE(icons->findIcon(name, "normal"), nullptr) << name;
    expectPiecesInsideTheirBitmaps(*document);
}

TEST(DefaultSkin, ToolbarSkinHasItsStripsAndEveryCommandTip)
{
    std::string text;
    ASSERT_TRUE(readSkinFile(skinDirectory() + "toolbar.xml", text));
    xml::XmlDocument tree;
    ASSERT_EQ(xml::parseXmlText(text, tree), xml::ParseResult::Parsed);
    std::map<std::string, int> tips;
    std::vector<std::string> strips;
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
    EXPECT_EQ(strips, (std::vector<std::string>{"flat", "mouseover", "push"}));
    for (const char* tip : {"Buddy List", "Connect", "Private Message", "Join a Channel", "Send a File", "DCC Chat",
                            "Encrypted DCC Chat", "List Channels", "Finger", "Help"})
        EXPECT_EQ(tips[tip], 1) << tip;
    SkinBitmap strip;
    strip.file = skinDirectory() + "toolbar.bmp";
    loadBitmap(strip);
    EXPECT_TRUE(strip.loaded);
}

TEST(DefaultSkin, DescriptionNamesTheSkinAndItsPreviewFrames)
{
    std::ifstream description(skinDirectory() + "desc.txt");
    std::string name, text, count;
    std::getline(description, name);
    std::getline(description, text);
    std::getline(description, count);
    EXPECT_EQ(name, "Default");
    EXPECT_FALSE(text.empty());
    ASSERT_GT(std::atoi(count.c_str()), 0);
    for (int i = 0; i < std::atoi(count.c_str()); ++i) {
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
