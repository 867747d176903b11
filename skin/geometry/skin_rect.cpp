// Rectangle resolution: pure arithmetic, no painting involved.
#include <algorithm>
#include <cstdint>

#include "geometry/skin_geometry.h"

namespace skin {
namespace {

LONG edge(int value, bool fromFar, int size)
{
    const int64_t resolved = fromFar ? int64_t{size} - value : int64_t{value};
    return static_cast<LONG>(std::clamp<int64_t>(resolved, -kMaxSkinCoordinate, kMaxSkinCoordinate));
}

}  // namespace

RECT resolveRect(const RectSpec& spec, int width, int height)
{
    return RECT{edge(spec.left, spec.leftFromRight, width), edge(spec.top, spec.topFromBottom, height),
                edge(spec.right, spec.rightFromRight, width), edge(spec.bottom, spec.bottomFromBottom, height)};
}

}  // namespace skin
