// Checks of the default skin's files that the tests of every skinned
// deliverable share: each file loads, every element its window looks for is
// there, and every bitmap piece it names decodes and lies inside its image.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/skin_geometry.h"
#include "model/skin_document.h"
#include "skin_test_support.h"

namespace skin::test {

inline std::string skinDirectory()
{
    return defaultSkinDirectory();
}

// A failed load is recorded with EXPECT, so the document is still returned and the caller's own
// checks run on whatever was read. The skin directory is set before loadSkin because the reader
// joins bitmap file names to it.
inline std::unique_ptr<SkinDocument> load(const char* file, const SkinRevision& revision)
{
    auto document = std::make_unique<SkinDocument>(revision);
    document->setSkinDirectory(skinDirectory());
    document->setPath(skinDirectory() + file);
    EXPECT_EQ(document->loadSkin(), 0) << file;
    return document;
}

// ASSERT leaves only the function it stands in, so a null component or a missing background ends
// this helper while the calling test goes on.
inline void expectBackgrounds(const ComponentSkin* component, std::initializer_list<const char*> names)
{
    ASSERT_NE(component, nullptr);
    for (const char* name : names) {
        const SkinBackground* background = component->findBackground(name);
        ASSERT_NE(background, nullptr) << *component->name << " lacks " << name;
        EXPECT_NE(background->source, nullptr) << name;
        EXPECT_NE(background->rect, nullptr) << name;
    }
}

inline void expectControlBackgrounds(const SkinControl* control, std::initializer_list<const char*> names)
{
    ASSERT_NE(control, nullptr);
    for (const char* name : names)
        EXPECT_NE(control->findBackground(name), nullptr) << *control->name << " lacks " << name;
}

// Resolves an icontrol to the control its source names. It returns a value, so it cannot use
// ASSERT and leaves by hand after a failed EXPECT. A null component is reported as a missing
// icontrol. An icontrol without a source gives null with no failure, and the caller decides
// whether that matters.
inline const SkinControl* sourceOf(const SkinDocument& document, const ComponentSkin* component, const char* icontrol)
{
    const IControl* placed = component ? component->findIControl(icontrol) : nullptr;
    EXPECT_NE(placed, nullptr) << icontrol;
    if (!placed)
        return nullptr;
    EXPECT_NE(placed->rect, nullptr) << icontrol;
    return placed->source ? document.findControl(*placed->source) : nullptr;
}

inline const char* const kFramePieces[] = {"upperleft", "upper", "upperright", "left", "right", "lowerleft", "lower",
                                    "lowerright"};

inline void expectFrame(const ComponentSkin* component)
{
    ASSERT_NE(component, nullptr);
    // One name per call: a missing piece ends only its own call, so the remaining pieces are still
    // checked and reported.
    for (const char* piece : kFramePieces)
        expectBackgrounds(component, {piece});
    EXPECT_FALSE(component->mainRegion.regions.empty());
}

inline void expectScrollControls(const SkinDocument& document, const ComponentSkin* component)
{
    expectControlBackgrounds(sourceOf(document, component, "scrollup"), {"flat", "over", "push"});
    expectControlBackgrounds(sourceOf(document, component, "scrolldown"), {"flat", "over", "push"});
    expectControlBackgrounds(sourceOf(document, component, "scrollbar"),
                             {"background", "top_thumb_flat", "mid_thumb_flat", "bot_thumb_flat", "top_thumb_push",
                              "mid_thumb_push", "bot_thumb_push"});
}

// Looks colours up by name on the control; like the background helpers it stops at a null control
// before reading its name.
inline void expectColours(const SkinControl* control, std::initializer_list<const char*> names)
{
    ASSERT_NE(control, nullptr);
    for (const char* name : names)
        EXPECT_NE(control->findColor(name), nullptr) << *control->name << " lacks colour " << name;
}

// Every piece a document names must come from a bitmap that loads, and lie inside it.
inline void expectPiecesInsideTheirBitmaps(SkinDocument& document)
{
    // These pointers are borrowed from the document, which keeps owning the sources while they are
    // checked.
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
        // Controls can name pieces in frames and icons as well as in backgrounds, so all three
        // lists are gathered.
        for (const SkinFrame& frame : control->frames) {
            if (frame.background && frame.background->source)
                sources.push_back(frame.background->source.get());
        }
        for (const SkinIcon& icon : control->icons) {
            if (icon.source)
                sources.push_back(icon.source.get());
        }
    }
    // Without this a document that names no pieces would pass, as the loop below would have
    // nothing to check.
    ASSERT_FALSE(sources.empty());
    for (const BitmapSource* source : sources) {
        ASSERT_TRUE(source->bitmapName.has_value());
        SkinBitmap* bitmap = document.findBitmap(*source->bitmapName);
        ASSERT_NE(bitmap, nullptr) << *source->bitmapName;
        // The handle is asked for before the palette and imageRect are looked at, since both
        // describe the loaded image.
        ASSERT_NE(bitmapHandleByName(document, *source), nullptr) << *bitmap->file;
        EXPECT_NE(bitmap->palette, nullptr);
        EXPECT_GE(source->left, 0);
        EXPECT_GE(source->top, 0);
        // Right and bottom are exclusive: in an image 8 wide, a piece from 0 to 8 passes and one
        // from 0 to 9 fails. An empty or inverted piece fails here too.
        EXPECT_LT(source->left, source->right) << *source->bitmapName;
        EXPECT_LT(source->top, source->bottom) << *source->bitmapName;
        EXPECT_LE(source->right, bitmap->imageRect.right) << *source->bitmapName;
        EXPECT_LE(source->bottom, bitmap->imageRect.bottom) << *source->bitmapName;
    }
}

}  // namespace skin::test
