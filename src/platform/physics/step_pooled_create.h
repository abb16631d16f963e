#pragma once
// Engine-internal: the create functions of our stand-ins for Bullet's collision algorithms. The
// dispatcher's pool hands out blocks sized for Bullet's own algorithms, so a stand-in must be
// exactly as big as the algorithm it replaces.

#include <btBulletCollisionCommon.h>

#include <new>
#include <utility>

namespace engine::physics_detail {

template <class Algorithm, class Replaced, class... Args>
btCollisionAlgorithm* NewPooledAlgorithm(btCollisionAlgorithmConstructionInfo& ci, Args&&... args) {
  static_assert(sizeof(Algorithm) == sizeof(Replaced));
  void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(Algorithm));
  return new (mem) Algorithm(std::forward<Args>(args)...);
}

// For an algorithm built as Bullet's pair algorithms are (the pair, then whether it is swapped).
template <class Algorithm, class Replaced, bool kSwapped>
struct SwappablePooledCreate : btCollisionAlgorithmCreateFunc {
  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* body0,
                                                 const btCollisionObjectWrapper* body1) override {
    return NewPooledAlgorithm<Algorithm, Replaced>(ci, ci, body0, body1, kSwapped);
  }
};

}  // namespace engine::physics_detail
