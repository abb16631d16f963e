#pragma once
// Bounds helpers of the endless traffic.

#include "platform/core/mesh.h"
#include "platform/core/transform.h"

namespace EndlessRacer {

struct MyUtils {
  // True when `b` holds the point of `target` nearest to `t`'s position.
  static bool ContainBounds(const engine::Transform& t, const engine::Bounds& b,
                            const engine::Bounds& target);
};

}  // namespace EndlessRacer
