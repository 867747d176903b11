// Rectangle resolution: pure arithmetic, no painting involved.
#include <algorithm>
#include <cstdint>

#include "geometry/skin_geometry.h"

namespace skin {
namespace {

// Turns a skin's edge numbers into window coordinates, one edge at a time: with a width of 640, 10
// from the far side gives 630.
LONG edge(int value, bool fromFar, int size)
{
    // In 64 bits the subtraction cannot overflow before the clamp.
    const int64_t resolved = fromFar ? int64_t{size} - value : int64_t{value};
    return static_cast<LONG>(std::clamp<int64_t>(resolved, -kMaxSkinCoordinate, kMaxSkinCoordinate));
}

}  // namespace

RECT resolveRect(const RectSpec& edges, int width, int height)
{
    return RECT{edge(edges.left, edges.leftFromRight, width), edge(edges.top, edges.topFromBottom, height),
                edge(edges.right, edges.rightFromRight, width), edge(edges.bottom, edges.bottomFromBottom, height)};
}

}  // namespace skin
