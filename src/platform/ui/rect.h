/*
 * Offers corner, containment and overlap arithmetic on a plain value type that assumes width and
 * height are not negative.
 */
#pragma once
// An axis-aligned rectangle: its lower-left corner and size (screen pixels, y up, or a UI object's
// own units).

#include <glm/vec2.hpp>

namespace engine {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  static Rect FromMinMax(glm::vec2 min, glm::vec2 max) {
    return {min.x, min.y, max.x - min.x, max.y - min.y};
  }

  glm::vec2 Min() const { return {x, y}; }
  glm::vec2 Max() const { return {x + width, y + height}; }
  glm::vec2 Size() const { return {width, height}; }
  glm::vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // All four edges count as inside, so a point on the border shared by two rectangles is in both.
  bool Contains(glm::vec2 p) const {
    return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
  }
  bool Empty() const { return width <= 0 || height <= 0; }
  Rect Intersect(const Rect& o) const {
    glm::vec2 lo{x > o.x ? x : o.x, y > o.y ? y : o.y};
    glm::vec2 a = Max(), b = o.Max();
    glm::vec2 hi{a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y};
    // Disjoint rectangles give zero size, not a negative one: x ranges 0 to 10 and 20 to 30 yield
    // x 20, width 0, for which Empty() is true.
    if (hi.x < lo.x || hi.y < lo.y) return {lo.x, lo.y, 0, 0};
    return FromMinMax(lo, hi);
  }

  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
