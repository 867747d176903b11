// Skin files as a downloaded skin may hold them: read by each reader
// revision, then every rectangle, region, resize zone and background piece
// resolved for window sizes the input picks, as the skinned windows do.
#include <stddef.h>
#include <stdint.h>

#include <fuzzer/FuzzedDataProvider.h>
#include <windows.h>

#include "fuzz_support.h"
#include "geometry/skin_geometry.h"
#include "model/skin_document.h"
#include "revision/buddy_revision.h"

namespace {

// Results are mostly thrown away: the calls are made for the arithmetic and lookups behind them.
// Only the region handles need care, since each one returned belongs to the caller and would
// otherwise pile up over the many inputs of one process.
void resolveAll(skin::SkinDocument& document, int width, int height) {
    RECT destination, source;
    for (const auto& component : document.components) {
        for (const skin::IControl& control : component->icontrols)
            if (control.rect) skin::resolveRect(*control.rect, width, height);
        if (HRGN region = skin::regionSetToRgn(component->mainRegion.regions, width, height, 3, -2))
            DeleteObject(region);
        for (const skin::ResizeArea& area : component->resize.areas) {
            if (HRGN region = area.toRgn(width, height)) DeleteObject(region);
            // Probes the middle of the bottom edge: a 640 x 480 window gives the point (320, 479).
            area.contains(width / 2, height - 1, width, height);
        }
        // These two points sit just inside opposite corners, (1, 1) and (638, 478) for 640 x 480.
        // In the 1 x 1 pass the second becomes (-1, -1), outside the window.
        skin::resizeHitTest(component->resize, 1, 1, width, height);
        skin::resizeHitTest(component->resize, width - 2, height - 2, width, height);
        // Names are optional in the parsed document, so both are tested before they are
        // dereferenced.
        for (const skin::SkinBackground& background : component->backgrounds)
            if (background.name && component->name)
                skin::getComponentBitmap(document, *component->name, *background.name, destination, source, width,
                                         height);
    }
    for (const auto& control : document.controls) {
        if (HRGN region = skin::regionSetToRgn(control->mainRegion.regions, width, height)) DeleteObject(region);
        for (const skin::SkinBackground& background : control->backgrounds)
            if (background.name) control->getBitmap(*background.name, destination, source, width, height);
        for (const skin::SkinColor& color : control->colors) (void)color.value();
        for (const skin::SkinIcon& icon : control->icons)
            if (icon.source) skin::bitmapHandleByName(document, *icon.source);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string directory = fuzz::scratchDirectory() + "/";
    static const skin::SkinRevision* revisions[] = {&skin::hostRevision(), &skin::menuRevision(),
                                                    &skin::logoRevision(), &buddy::skinRevision()};
    FuzzedDataProvider input(data, size);
    // The provider takes numbers from the end of the input and strings from its front. The
    // revision uses one byte and each size two, so a seed is the plain XML followed by five bytes.
    const skin::SkinRevision* revision = input.PickValueInArray(revisions);
    // The range reaches below zero, so empty and negative window sizes are resolved too.
    int width = input.ConsumeIntegralInRange<int>(-4, 2000);
    int height = input.ConsumeIntegralInRange<int>(-4, 2000);
    std::string path = fuzz::writeScratchFile("skin.xml", input.ConsumeRemainingBytesAsString());

    skin::SkinDocument document(*revision);
    document.setPath(path);
    document.setSkinDirectory(directory);
    if (document.loadSkin() != 0) return 0;
    resolveAll(document, width, height);
    // The same document is resolved again at a size smaller than nearly any margin or fixed piece,
    // where subtracting them from the window goes negative.
    resolveAll(document, 1, 1);
    return 0;
}
