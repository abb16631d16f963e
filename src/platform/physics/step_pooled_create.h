#pragma once
// Engine-internal: the create functions of our stand-ins for Bullet's collision algorithms. The
// dispatcher's pool hands out blocks sized for Bullet's own algorithms, so a stand-in must be
// exactly as big as the algorithm it replaces.

#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <btBulletCollisionCommon.h>

#include <new>
#include <utility>

namespace engine::physics_detail {

// What the stand-ins' out-of-reach tests add to a pair's reach: far beyond the rounding of
// either distance search (world coordinates of a few km).
inline constexpr btScalar kReachSlack = 0.02f;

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

// For a stand-in for Bullet's convex pair algorithm, made with the settings of the
// configuration's own (one per configuration). It knows one kind of pair: those sharing a mesh's
// manifold (`kSharedManifold`), or those making their own; any other goes to Bullet's.
template <class Algorithm, bool kSharedManifold>
class ConvexStandInCreate : public btCollisionAlgorithmCreateFunc {
 public:
  // Takes the configuration's own create function; false when it cannot stand in for it (and so
  // must not be registered): not Bullet's convex one, or one running Bullet's nudged extra
  // searches (off by default), which would need their own reasoning.
  bool Adopt(btCollisionAlgorithmCreateFunc* own) {
    own_ = dynamic_cast<btConvexConvexAlgorithm::CreateFunc*>(own);
    return Active();
  }
  // Whether the configuration's own algorithm was adopted (and so this one registered).
  bool Active() const { return own_ && own_->m_numPerturbationIterations == 0; }

  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* body0,
                                                 const btCollisionObjectWrapper* body1) override {
    if ((ci.m_manifold != nullptr) != kSharedManifold)
      return own_->CreateCollisionAlgorithm(ci, body0, body1);
    return NewPooledAlgorithm<Algorithm, btConvexConvexAlgorithm>(
        ci, ci.m_manifold, ci, body0, body1, own_->m_pdSolver, own_->m_numPerturbationIterations,
        own_->m_minimumPointsPerturbationThreshold);
  }

 private:
  btConvexConvexAlgorithm::CreateFunc* own_ = nullptr;
};

}  // namespace engine::physics_detail
