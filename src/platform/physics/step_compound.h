#pragma once
// Engine-internal: Bullet's compound-against-shape algorithm, with each step's repeated work done
// once. Bullet tests every child's box against the other shape's box while it collides the
// children, then works out the same two boxes again to drop the children that no longer touch;
// this one keeps the first answer. Everything else is Bullet's own pass, in its order: the
// manifolds refreshed, the children culled by the compound's tree, the child algorithms made,
// run and dropped at the same points, so every contact comes out the same.
//
// It handles the plain case (a compound with its tree and a few children, contact queries); any
// other goes to Bullet's own code.

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <btBulletCollisionCommon.h>

namespace engine::physics_detail {

class StepCompoundAlgorithm : public btCompoundCollisionAlgorithm {
 public:
  using btCompoundCollisionAlgorithm::btCompoundCollisionAlgorithm;

  void processCollision(const btCollisionObjectWrapper* body0,
                        const btCollisionObjectWrapper* body1, const btDispatcherInfo& info,
                        btManifoldResult* result) override;

  // Puts this algorithm wherever the configuration gives Bullet's compound algorithm.
  static void Register(btCollisionDispatcher& dispatcher, btDefaultCollisionConfiguration& config);

 private:
  static constexpr int kMaxChildren = 8;

  // Bullet's child pass for one child; false when the child's box misses the other's.
  bool ProcessChild(const btCollisionObjectWrapper* compound, const btCollisionObjectWrapper* other,
                    int index, const btDispatcherInfo& info, btManifoldResult* result);
  // A lone box child over a track mesh or in a trigger box, its algorithm made and its
  // `manifolds` empty: when the mesh pass would find no triangle in reach, or the trigger's boxes
  // are apart, that pass changes nothing, and neither does the walk that leads to it, so only
  // whether the child still meets the other's box counts (it keeps or drops the algorithm, as
  // the drop pass would). True when this settled the pair.
  bool QuietChild(const btCollisionObjectWrapper* compound, const btCollisionObjectWrapper* other,
                  int manifolds);
  // Whether the child's box meets the other's, as Bullet's drop pass works it out.
  static bool ChildMeets(const btCollisionObjectWrapper* compound,
                         const btCollisionObjectWrapper* other, int index);
  // Destroys and frees the child's algorithm, as Bullet's drop pass does.
  void DropChild(int index);
};

}  // namespace engine::physics_detail
