#pragma once
// Boxes kept axis by axis, so that a plane is tested against all of them in one tight loop per
// axis that the compiler turns into vector instructions.

#include <cstddef>
#include <vector>

#include "platform/core/mesh.h"

namespace engine {

struct BoxColumns {
  std::vector<float> min_x, min_y, min_z, max_x, max_y, max_z;

  // n boxes: those kept where they were (Resize), or all zero (Reset).
  void Resize(std::size_t n) {
    for (auto* v : {&min_x, &min_y, &min_z, &max_x, &max_y, &max_z}) v->resize(n);
  }
  void Reset(std::size_t n) {
    for (auto* v : {&min_x, &min_y, &min_z, &max_x, &max_y, &max_z}) v->assign(n, 0.f);
  }
  void Put(std::size_t i, const Bounds& box) {
    min_x[i] = box.min.x;
    min_y[i] = box.min.y;
    min_z[i] = box.min.z;
    max_x[i] = box.max.x;
    max_y[i] = box.max.y;
    max_z[i] = box.max.z;
  }
  Bounds Get(std::size_t i) const {
    return {{min_x[i], min_y[i], min_z[i]}, {max_x[i], max_y[i], max_z[i]}};
  }
};

}  // namespace engine
