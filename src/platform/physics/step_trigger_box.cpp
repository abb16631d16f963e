/*
 * Replaces Bullet's box-box routine for pairs in which at least one side gives no contact
 * response. Registration hands the dispatcher a creation function, and the algorithm it makes is
 * then run per pair. Each run settles a yes or no by separating axes and stores the answer in the
 * pair's own manifold as one point or none. Pairs that both respond, and algorithms without
 * exactly one manifold to report, fall through to the base class.
 */
#include "platform/physics/step_trigger_box.h"

#include <cmath>
#include <new>

#include "platform/physics/step_pooled_create.h"

namespace engine::physics_detail {
namespace {

struct StepCreateFunc : btCollisionAlgorithmCreateFunc {
  btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                 const btCollisionObjectWrapper* body0,
                                                 const btCollisionObjectWrapper* body1) override {
    return NewPooledAlgorithm<StepTriggerBoxAlgorithm, btBoxBoxCollisionAlgorithm>(ci, nullptr, ci,
                                                                                   body0, body1);
  }
};

// Scratch for reading the algorithm's manifold (the algorithms share one thread).
btManifoldArray& ManifoldScratch() {
  static btManifoldArray array;
  return array;
}

}  // namespace

void StepTriggerBoxAlgorithm::Register(btCollisionDispatcher& dispatcher,
                                       btDefaultCollisionConfiguration& config) {
  // Static because the dispatcher keeps the bare pointer and calls through it for every new box
  // pair.
  static StepCreateFunc create;
  // If the configuration gives box pairs some other algorithm, nothing is registered and that
  // choice stands.
  if (dynamic_cast<btBoxBoxCollisionAlgorithm::CreateFunc*>(
          config.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE)))
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &create);
}

void StepTriggerBoxAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                               const btCollisionObjectWrapper* body1,
                                               const btDispatcherInfo& info,
                                               btManifoldResult* result) {
  if (body0->getCollisionObject()->hasContactResponse() &&
      body1->getCollisionObject()->hasContactResponse()) {
    btBoxBoxCollisionAlgorithm::processCollision(body0, body1, info, result);
    return;
  }
  btManifoldArray& manifolds = ManifoldScratch();
  // Drops the previous pair's pointers but keeps the storage, so a run seldom allocates.
  manifolds.resize(0);
  getAllContactManifolds(manifolds);
  if (manifolds.size() != 1) {  // a manifold shared with a caller: Bullet's way
    btBoxBoxCollisionAlgorithm::processCollision(body0, body1, info, result);
    return;
  }
  btPersistentManifold* manifold = manifolds[0];
  // addContactPoint below writes into the manifold set here, so this has to come first.
  result->setPersistentManifold(manifold);
  const auto* a = static_cast<const btBoxShape*>(body0->getCollisionShape());
  const auto* b = static_cast<const btBoxShape*>(body1->getCollisionShape());
  const btTransform& ta = body0->getWorldTransform();
  const btTransform& tb = body1->getWorldTransform();
  btScalar depth;
  if (!Overlap(a->getHalfExtentsWithMargin(), ta, b->getHalfExtentsWithMargin(), tb, depth)) {
    manifold->clearManifold();
    return;
  }
  // One point, between the centres, says the two touch; one kept from the last step only needs
  // its distance set again (the manifold's refresh may have moved it).
  if (manifold->getNumContacts() == 1) {
    manifold->getContactPoint(0).m_distance1 = -depth;
    return;
  }
  // Reached with no point, or with several left from a run through Bullet's own code; clearing
  // keeps the count at one.
  manifold->clearManifold();
  btVector3 normal = ta.getOrigin() - tb.getOrigin();
  // The normal points from body1 to body0. Centres within about 1e-6 of each other give no usable
  // direction, so up stands in and a division by zero is avoided.
  normal = normal.length2() > btScalar(1e-12) ? normal.normalized() : btVector3(0, 1, 0);
  result->addContactPoint(normal, (ta.getOrigin() + tb.getOrigin()) * btScalar(0.5), -depth);
}

bool StepTriggerBoxAlgorithm::Overlap(const btVector3& half_a, const btTransform& a,
                                      const btVector3& half_b, const btTransform& b,
                                      btScalar& depth) {
  // In a's frame: b's centre and axes.
  const btMatrix3x3 r = a.getBasis().transposeTimes(b.getBasis());
  const btVector3 t = a.getBasis().transpose() * (b.getOrigin() - a.getOrigin());
  // The small addition widens each reach a little: for nearly parallel edges the cross product is
  // close to zero, and rounding alone could otherwise report a gap.
  btMatrix3x3 abs_r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) abs_r[i][j] = std::fabs(r[i][j]) + btScalar(1e-6);
  depth = BT_LARGE_FLOAT;
  // Exact touching (overlap 0) counts as overlap. For unrotated boxes of half extent 1 with
  // centres 1.5 apart along x, reach is 2, so that axis gives about 0.5; y and z give about 2, and
  // depth ends near 0.5. On a false return depth may hold a partial value.
  const auto axis = [&](btScalar distance, btScalar reach, btScalar length) {
    const btScalar overlap = reach - std::fabs(distance);
    if (overlap < 0) return false;
    if (length > 0) depth = std::min(depth, overlap / length);
    return true;
  };
  for (int i = 0; i < 3; ++i) {  // a's faces
    const btScalar rb = half_b[0] * abs_r[i][0] + half_b[1] * abs_r[i][1] + half_b[2] * abs_r[i][2];
    if (!axis(t[i], half_a[i] + rb, 1)) return false;
  }
  for (int j = 0; j < 3; ++j) {  // b's faces
    const btScalar ra = half_a[0] * abs_r[0][j] + half_a[1] * abs_r[1][j] + half_a[2] * abs_r[2][j];
    const btScalar d = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
    if (!axis(d, ra + half_b[j], 1)) return false;
  }
  for (int i = 0; i < 3; ++i)  // an edge of a across an edge of b
    for (int j = 0; j < 3; ++j) {
      // The other two axes of each box, in cyclic order: i = 1 gives i1 = 2, i2 = 0.
      const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const btScalar ra = half_a[i1] * abs_r[i2][j] + half_a[i2] * abs_r[i1][j];
      const btScalar rb = half_b[j1] * abs_r[i][j2] + half_b[j2] * abs_r[i][j1];
      const btScalar d = t[i2] * r[i1][j] - t[i1] * r[i2][j];
      // The cross product is not unit length, so overlap is divided by this to compare with the
      // face axes. Exactly parallel edges give 0 and leave depth alone.
      const btScalar length = std::sqrt(r[i1][j] * r[i1][j] + r[i2][j] * r[i2][j]);
      if (!axis(d, ra + rb, length)) return false;
    }
  return true;
}

}  // namespace engine::physics_detail
