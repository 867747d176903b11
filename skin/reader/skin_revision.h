// What one deliverable's skin reader changes against the host's: the
// attributes of a component, the children of components and controls it
// reads, and how file attributes join the skin directory. A revision that
// only one deliverable compiles may live with it (the buddy list's does).
#pragma once

#include <string_view>
#include <vector>

namespace skin {

enum class ComponentAttributes {
    NameAndMinimum,  // name, minx, miny
    NameAndBarSize,  // name, width, height
};

enum class PathJoin {
    Append,         // directory followed directly by the file name
    WithSeparator,  // directory, a backslash, the file name
};

struct SkinRevision {
    ComponentAttributes componentAttributes;
    std::vector<std::string_view> componentChildren;
    std::vector<std::string_view> controlChildren;
    PathJoin bitmapPath;
    PathJoin soundPath;
};

// The host's reader: the canonical schema.
const SkinRevision& hostRevision();
// The menu's: bar size on the component, named colours on controls.
const SkinRevision& menuRevision();
// The logo's: animation settings and frames on controls.
const SkinRevision& logoRevision();

}  // namespace skin
