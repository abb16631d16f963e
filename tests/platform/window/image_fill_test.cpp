// Filled images: the part shown covers the fill amount of the picture, on the side its origin
// names.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/window/image_fill.h"

namespace engine {
namespace {

// Checks the triangles that draw a partly filled image in a unit square with y pointing up, where
// the whole picture has area 1. The triangles come as a flat list, three points each, and two
// helpers measure it: one adds up the areas, the other tells whether a point is covered. Areas are
// taken without sign, so the winding of a triangle does not matter, but overlapping triangles
// would count twice. An empty list gives area 0 and covers nothing.
float Area(const std::vector<glm::vec2>& t) {
  float a = 0;
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
    const glm::vec2 u = t[i + 1] - t[i], v = t[i + 2] - t[i];
    a += std::fabs(u.x * v.y - u.y * v.x) / 2;
  }
  return a;
}

bool Covers(const std::vector<glm::vec2>& t, glm::vec2 p) {
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
    auto side = [](glm::vec2 a, glm::vec2 b, glm::vec2 c) {
      // Cross product whose sign tells on which side of the line from a to b the point c lies.
      return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    const float d1 = side(t[i], t[i + 1], p), d2 = side(t[i + 1], t[i + 2], p),
                d3 = side(t[i + 2], t[i], p);
    // A point is outside a triangle only if it lies left of one edge and right of another. This
    // works for both windings, and a point exactly on an edge counts as covered.
    const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    if (!(neg && pos)) return true;
  }
  return false;
}

TEST(ImageFill, ShowsTheFillAmountFromTheOrigin) {
  struct Case {
    const char* name;
    FillMethod method;
    int origin;
    bool clockwise;
    glm::vec2 inside, outside;  // with a fill of 0.3
    float area;                 // bars only: a radial sweep shares out the angle, not the area
  };
  // The sample points follow from the swept angle. A ring at 0.3 sweeps 108 degrees: clockwise
  // from the top, {0.7, 0.9} is about 27 degrees along and covered, while {0.3, 0.9} is at about
  // 333 and is not. The quarter sweeps 27 of its 90 degrees, starting at the left edge, so {0.1,
  // 0.9} at about 6 degrees is covered.
  const Case cases[] = {
      {"bar from the left", FillMethod::Horizontal, 0, true, {0.1f, 0.5f}, {0.5f, 0.5f}, 0.3f},
      {"bar from the right", FillMethod::Horizontal, 1, true, {0.9f, 0.5f}, {0.5f, 0.5f}, 0.3f},
      {"bar from the bottom", FillMethod::Vertical, 0, true, {0.5f, 0.1f}, {0.5f, 0.5f}, 0.3f},
      {"bar from the top", FillMethod::Vertical, 1, true, {0.5f, 0.9f}, {0.5f, 0.5f}, 0.3f},
      // From the bottom clockwise: through the lower left first.
      {"ring from the bottom, clockwise",
       FillMethod::Radial360,
       0,
       true,
       {0.3f, 0.1f},
       {0.7f, 0.1f},
       -1},
      {"ring from the bottom, counter-clockwise",
       FillMethod::Radial360,
       0,
       false,
       {0.7f, 0.1f},
       {0.3f, 0.1f},
       -1},
      {"ring from the top, clockwise",
       FillMethod::Radial360,
       2,
       true,
       {0.7f, 0.9f},
       {0.3f, 0.9f},
       -1},
      {"quarter from the lower left, clockwise",
       FillMethod::Radial90,
       0,
       true,
       {0.1f, 0.9f},
       {0.9f, 0.1f},
       -1},
      {"half from the bottom, clockwise",
       FillMethod::Radial180,
       0,
       true,
       {0.1f, 0.2f},
       {0.9f, 0.2f},
       -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<glm::vec2> t = FillTriangles(c.method, c.origin, 0.3f, c.clockwise);
    // Holds for radial fills as well, and catches a fill that shows the remaining 0.7 in place of
    // the 0.3.
    EXPECT_LT(Area(t), 0.5f);
    EXPECT_TRUE(Covers(t, c.inside));
    EXPECT_FALSE(Covers(t, c.outside));
    if (c.area >= 0) EXPECT_NEAR(Area(t), c.area, 1e-3f);
    EXPECT_NEAR(Area(FillTriangles(c.method, c.origin, 1.f, c.clockwise)), 1.f, 1e-3f)
        << "full: the whole picture";
    EXPECT_TRUE(FillTriangles(c.method, c.origin, 0.f, c.clockwise).empty());
    EXPECT_TRUE(FillTriangles(c.method, c.origin, -2.f, c.clockwise).empty()) << "clamped";
  }
}

TEST(ImageFill, AnOriginOutOfRangeIsClampedNotRead) {
  // A full fill covers the picture from any origin, so the area must be 1 whichever valid origin
  // the clamp picks.
  EXPECT_NEAR(Area(FillTriangles(FillMethod::Radial360, 9, 1.f, true)), 1.f, 1e-3f);
  EXPECT_NEAR(Area(FillTriangles(FillMethod::Radial90, -4, 1.f, true)), 1.f, 1e-3f);
}

}  // namespace
}  // namespace engine
