#pragma once
// A centripetal Catmull-Rom curve through control points: it passes through every point and
// never overshoots into cusps or self-loops between close points, which a uniform curve does.

#include <vector>

#include <glm/vec3.hpp>

namespace track {

class CatmullRom {
 public:
  struct Point {
    glm::vec3 position;
    int segment;  // the control point it leaves from
    float t;      // 0..1 within the segment
  };

  // `per_segment` points for each segment (the closing one too when `closed`), then the last
  // control point of an open curve.
  static std::vector<Point> Sample(const std::vector<glm::vec3>& points, bool closed,
                                   int per_segment);
};

}  // namespace track
