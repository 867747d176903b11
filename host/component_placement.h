// Where the host puts the components that live in its main window's body:
// the same places at start-up and after every change of the body's size.
#pragma once

#include "component_registry.h"

namespace placement {

// The logo's instance 0: 5 pixels from the body's left, 62 above its bottom, 119 x 57.
void placeLogo(ComponentRegistry& registry, SIZE body);
// The toolbar's instance 0 at the skin's "toolbar" rectangle.
void placeToolbar(ComponentRegistry& registry, const RECT& rect);
// The conversation component's area: the body less its frame bands.
void placeConversationArea(ComponentRegistry& registry, SIZE body);

}  // namespace placement
