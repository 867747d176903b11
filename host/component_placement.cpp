// The body's component places.
#include "component_placement.h"

namespace placement {

namespace {

// An instance keeps a position and a size, not edges, so the rectangle is converted before
// setConstraints hands it to the library. A component that is not registered is skipped.
void placeInstance(ComponentRecord* record, const RECT& rect)
{
    if (!record)
        return;
    if (ComponentInstance* placed = record->instance(0))
        placed->place(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    record->setConstraints(0);
}

}  // namespace

void placeLogo(ComponentRegistry& registry, SIZE body)
{
    // Leaves 5 pixels free below the logo: a body 400 high gives top 338 and bottom 395.
    const int top = body.cy - 62;
    placeInstance(registry.findByType("logo"), RECT{5, top, 5 + 119, top + 57});
}

void placeToolbar(ComponentRegistry& registry, const RECT& rect)
{
    placeInstance(registry.findByType("ToolBar"), rect);
}

// Calls the export directly; nothing is stored in the record's instances.
void placeConversationArea(ComponentRegistry& registry, SIZE body)
{
    if (ComponentRecord* talk = registry.findByType("talk"))
        if (auto fn = talk->exportOf<SetMConstraintsFn>("setMConstraints"))
            fn(20, 50, body.cx - 20, body.cy - 54);
}

}  // namespace placement
