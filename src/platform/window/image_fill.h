#pragma once
// The part of an image a filled image shows, as triangles in the unit square (0,0 lower left):
// horizontal and vertical bars from their origin edge, and radial sweeps around a corner (90),
// an edge's middle (180) or the centre (360), clockwise or not. Origins: horizontal 0 left,
// 1 right; vertical 0 bottom, 1 top; radial 90 from the lower-left, upper-left, upper-right,
// lower-right corner; radial 180 and 360 from the bottom, left, top, right edge (180) or the
// bottom, right, top, left (360).

#include <vector>

#include <glm/vec2.hpp>

#include "platform/ui/image.h"

namespace engine {

// Three points per triangle; none for an amount of 0.
std::vector<glm::vec2> FillTriangles(FillMethod method, int origin, float amount, bool clockwise);

}  // namespace engine
