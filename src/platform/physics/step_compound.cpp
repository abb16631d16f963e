/*
 * Collides a compound with one other shape, child by child, in place of Bullet's compound
 * algorithm. A call first matches the child algorithms to the compound's revision and refreshes
 * the contact points they hold, then walks the compound's tree and runs the children it reaches,
 * and last drops the algorithms of children whose box misses the other's. The walk leaves its box
 * answers in an array for the drop step. Child poses come from StepChildPoses throughout, and a
 * lone box child may be settled before the walk. The algorithm array, revision and shared manifold
 * belong to the base class, so the early exits can hand it the whole pair.
 */
#include "platform/physics/step_compound.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <new>
#include <typeinfo>

#include "platform/physics/step_box_mesh.h"
#include "platform/physics/step_child_poses.h"
#include "platform/physics/step_mesh_shape.h"
#include "platform/physics/step_pooled_create.h"
#include "platform/physics/step_trigger_box.h"

namespace engine::physics_detail {
namespace {

// StepCompoundAlgorithm cannot gain a data member: the pooled create asserts at compile time that
// it is exactly as big as btCompoundCollisionAlgorithm.
template <bool kSwapped>
using StepCreateFunc =
    SwappablePooledCreate<StepCompoundAlgorithm, btCompoundCollisionAlgorithm, kSwapped>;

// Scratch for the manifold refresh (the algorithms share one thread).
btManifoldArray& ManifoldScratch() {
  // Static so that its storage is reused from pair to pair. The refresh loop is done with it
  // before any child algorithm runs.
  static btManifoldArray array;
  return array;
}

// The other shape's box in the world; a track mesh keeps its own.
void OtherAabb(const btCollisionObjectWrapper* other, btVector3& aabb_min, btVector3& aabb_max) {
  if (const StepMeshShape* mesh = StepMeshShape::Of(other->getCollisionShape()))
    mesh->WorldAabb(other->getWorldTransform(), aabb_min, aabb_max);
  else
    other->getCollisionShape()->getAabb(other->getWorldTransform(), aabb_min, aabb_max);
}

}  // namespace

void StepCompoundAlgorithm::Register(btCollisionDispatcher& dispatcher,
                                     btDefaultCollisionConfiguration& config) {
  // These are static because the dispatcher keeps only their addresses and calls them whenever a
  // new pair needs an algorithm.
  static StepCreateFunc<false> create;
  static StepCreateFunc<true> swapped;
  // The compound-box entries serve as samples of Bullet's compound create functions. Each table
  // slot is then compared with them by address, so a pair with a create function of its own, such
  // as compound against compound, is left alone.
  btCollisionAlgorithmCreateFunc* own =
      config.getCollisionAlgorithmCreateFunc(COMPOUND_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE);
  btCollisionAlgorithmCreateFunc* own_swapped =
      config.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE);
  for (int t = 0; t < MAX_BROADPHASE_COLLISION_TYPES; ++t) {
    if (config.getCollisionAlgorithmCreateFunc(COMPOUND_SHAPE_PROXYTYPE, t) == own)
      dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, t, &create);
    if (config.getCollisionAlgorithmCreateFunc(t, COMPOUND_SHAPE_PROXYTYPE) == own_swapped)
      dispatcher.registerCollisionCreateFunc(t, COMPOUND_SHAPE_PROXYTYPE, &swapped);
  }
}

void StepCompoundAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                             const btCollisionObjectWrapper* body1,
                                             const btDispatcherInfo& info,
                                             btManifoldResult* result) {
  // m_isSwapped is fixed when the algorithm is made: the swapped create function serves pairs
  // whose compound comes second.
  const btCollisionObjectWrapper* compound_wrap = m_isSwapped ? body1 : body0;
  const btCollisionObjectWrapper* other_wrap = m_isSwapped ? body0 : body1;
  const auto* compound = static_cast<const btCompoundShape*>(compound_wrap->getCollisionShape());
  const btDbvt* tree = compound->getDynamicAabbTree();
  // Past this test the tree exists, the distance threshold is zero and no callback has a say in
  // which child pairs collide. The code below relies on all three.
  if (!tree || result->m_closestPointDistanceThreshold != 0 || gCompoundChildShapePairCallback) {
    btCompoundCollisionAlgorithm::processCollision(body0, body1, info, result);
    return;
  }
  // Child algorithms are stored by child index, so once children are added or removed the old ones
  // could belong to the wrong child. With a tree present the new slots start null and ProcessChild
  // fills them when needed.
  if (compound->getUpdateRevision() != m_compoundShapeRevision) {
    removeChildAlgorithms();
    preallocateChildAlgorithms(body0, body1);
    m_compoundShapeRevision = compound->getUpdateRevision();
  }
  const int count = m_childCollisionAlgorithms.size();
  if (count == 0) return;
  // The met array and the node stack below are sized for kMaxChildren.
  if (count > kMaxChildren) {  // (its revision now matches, so Bullet rebuilds nothing)
    btCompoundCollisionAlgorithm::processCollision(body0, body1, info, result);
    return;
  }

  // The child manifolds are refreshed first.
  btManifoldArray& manifolds = ManifoldScratch();
  manifolds.resize(0);
  bool empty = true;  // no child manifold holds a point
  int first_manifolds = 0;
  for (int i = 0; i < count; ++i) {
    if (!m_childCollisionAlgorithms[i]) continue;
    m_childCollisionAlgorithms[i]->getAllContactManifolds(manifolds);
    // The array was empty before child 0, so its size here is the number of manifolds that child
    // alone owns.
    if (i == 0) first_manifolds = manifolds.size();
    for (int m = 0; m < manifolds.size(); ++m) {
      // Emptiness is judged before the refresh: a manifold that loses its last point just below
      // still counts as holding one, and the pair takes the full walk this step.
      if (manifolds[m]->getNumContacts()) {
        empty = false;
        result->setPersistentManifold(manifolds[m]);
        result->refreshContactPoints();
        result->setPersistentManifold(nullptr);
      }
    }
    manifolds.resize(0);
  }
  if (count == 1 && empty && QuietChild(compound_wrap, other_wrap, first_manifolds)) return;

  // The children whose tree leaf meets the other shape's box (in the compound's frame), in
  // Bullet's walk order.
  const btScalar threshold = result->m_closestPointDistanceThreshold;
  // The tree's volumes are in the compound's frame, so the other shape is brought into it. This
  // calls getAabb directly, as WorldAabb would replace a mesh's kept world box with one for this
  // relative pose.
  btVector3 local_min, local_max;
  btTransform other_in_compound;
  other_in_compound =
      compound_wrap->getWorldTransform().inverse() * other_wrap->getWorldTransform();
  other_wrap->getCollisionShape()->getAabb(other_in_compound, local_min, local_max);
  const btVector3 extra(threshold, threshold, threshold);
  local_min -= extra;
  local_max += extra;
  const ATTRIBUTE_ALIGNED16(btDbvtVolume) bounds = btDbvtVolume::FromMM(local_min, local_max);
  signed char met[kMaxChildren];  // -1 untested, else whether the child's box met the other's
  for (signed char& m : met) m = -1;
  // Taking an internal node off and adding its two children grows the stack by one. Eight leaves
  // have seven internal nodes, so from a depth of 1 it reaches 8 at most, well within the 18
  // places.
  const btDbvtNode* stack[2 * kMaxChildren + 2];
  int depth = 0;
  if (tree->m_root) stack[depth++] = tree->m_root;
  while (depth > 0) {
    const btDbvtNode* n = stack[--depth];
    if (!Intersect(n->volume, bounds)) continue;
    if (n->isinternal()) {
      // The second child is pushed last and so visited first. Swapping these lines would change
      // the order in which children collide and add their contacts.
      stack[depth++] = n->childs[0];
      stack[depth++] = n->childs[1];
    } else {
      const int index = n->dataAsInt;
      const bool meets = ProcessChild(compound_wrap, other_wrap, index, info, result);
      if (index >= 0 && index < kMaxChildren) met[index] = meets ? 1 : 0;
    }
  }

  // Children whose box no longer meets the other's lose their algorithm.
  for (int i = 0; i < count; ++i) {
    if (!m_childCollisionAlgorithms[i]) continue;
    // A child the walk never reached may still meet the other's box in the world, since boxes
    // taken along different axes differ in size. Such a child is tested here rather than dropped
    // outright.
    const bool meets = met[i] >= 0 ? met[i] == 1 : ChildMeets(compound_wrap, other_wrap, i);
    if (!meets) DropChild(i);
  }
}

// The slot must hold an algorithm. The destructor runs first because the dispatcher only takes the
// memory back, and the null lets ProcessChild make a new algorithm later.
void StepCompoundAlgorithm::DropChild(int index) {
  m_childCollisionAlgorithms[index]->~btCollisionAlgorithm();
  m_dispatcher->freeCollisionAlgorithm(m_childCollisionAlgorithms[index]);
  m_childCollisionAlgorithms[index] = nullptr;
}

bool StepCompoundAlgorithm::ProcessChild(const btCollisionObjectWrapper* compound_wrap,
                                         const btCollisionObjectWrapper* other_wrap, int index,
                                         const btDispatcherInfo& info, btManifoldResult* result) {
  const auto* compound = static_cast<const btCompoundShape*>(compound_wrap->getCollisionShape());
  const btCollisionShape* child = compound->getChildShape(index);
  const btTransform& child_trans = compound->getChildTransform(index);
  const StepChildPoses::Pose& pose = StepChildPoses::Of(
      compound_wrap->getCollisionObject(), compound_wrap->getWorldTransform(), *compound, index);
  // A copy, because the wrapper below keeps a reference to this transform through the child's
  // whole pass, while the pose sits in a static slot that another lookup may overwrite.
  const btTransform child_world = pose.world;
  btVector3 min0 = pose.aabb_min, max0 = pose.aabb_max;
  const btScalar threshold = result->m_closestPointDistanceThreshold;
  const btVector3 extend(threshold, threshold, threshold);
  min0 -= extend;
  max0 += extend;
  btVector3 min1, max1;
  OtherAabb(other_wrap, min1, max1);
  if (!TestAabbAgainstAabb2(min0, max0, min1, max1)) return false;

  btCollisionObjectWrapper child_wrap(compound_wrap, child, compound_wrap->getCollisionObject(),
                                      child_world, child_trans, -1, index);
  // Made on the first meeting and kept for later steps, until the child is dropped or the
  // compound's revision changes.
  if (!m_childCollisionAlgorithms[index])
    m_childCollisionAlgorithms[index] = m_dispatcher->findAlgorithm(
        &child_wrap, other_wrap, m_sharedManifold, BT_CONTACT_POINT_ALGORITHMS);
  btCollisionAlgorithm* algo = m_childCollisionAlgorithms[index];
  const btCollisionObjectWrapper* saved;
  // The side is found by comparing bodies, not from m_isSwapped, as the result has its own order
  // of the two. The child's wrapper is a local, so the saved one must be put back before
  // returning.
  const bool first = result->getBody0Internal() == compound_wrap->getCollisionObject();
  if (first) {
    saved = result->getBody0Wrap();
    result->setBody0Wrap(&child_wrap);
    result->setShapeIdentifiersA(-1, index);
  } else {
    saved = result->getBody1Wrap();
    result->setBody1Wrap(&child_wrap);
    result->setShapeIdentifiersB(-1, index);
  }
  // The child goes first whichever way the pair is swapped, in the same order as findAlgorithm was
  // given.
  algo->processCollision(&child_wrap, other_wrap, info, result);
  if (result->getBody0Internal() == compound_wrap->getCollisionObject())
    result->setBody0Wrap(saved);
  else
    result->setBody1Wrap(saved);
  return true;
}

bool StepCompoundAlgorithm::QuietChild(const btCollisionObjectWrapper* compound_wrap,
                                       const btCollisionObjectWrapper* other_wrap, int manifolds) {
  btCollisionAlgorithm* algo = m_childCollisionAlgorithms[0];
  if (!algo) return false;
  const btCollisionShape* other = other_wrap->getCollisionShape();
  const bool mesh = StepMeshShape::Of(other) != nullptr;
  // A trigger's algorithm works on its one manifold (see StepTriggerBoxAlgorithm).
  const bool trigger = !mesh && other->getShapeType() == BOX_SHAPE_PROXYTYPE && manifolds == 1 &&
                       !(compound_wrap->getCollisionObject()->hasContactResponse() &&
                         other_wrap->getCollisionObject()->hasContactResponse());
  if (!mesh && !trigger) return false;
  // The exact type is required, since the shortcut stands for what that one algorithm would do and
  // the casts below depend on it. Anything else takes the full walk.
  if (mesh ? typeid(*algo) != typeid(StepBoxMeshAlgorithm)
           : typeid(*algo) != typeid(StepTriggerBoxAlgorithm))
    return false;
  const auto* compound = static_cast<const btCompoundShape*>(compound_wrap->getCollisionShape());
  const btCollisionShape* child = compound->getChildShape(0);
  if (child->getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
  const auto& box = *static_cast<const btBoxShape*>(child);
  // With the boxes apart, the walk would run nothing and the drop step would remove the algorithm,
  // so doing just that settles the pair.
  if (!ChildMeets(compound_wrap, other_wrap, 0)) {
    DropChild(0);
    return true;
  }
  // As the child pass works them out.
  const StepChildPoses::Pose& pose = StepChildPoses::Of(
      compound_wrap->getCollisionObject(), compound_wrap->getWorldTransform(), *compound, 0);
  if (mesh)
    return static_cast<const StepBoxMeshAlgorithm*>(algo)->NothingInReach(
        box, pose.world, pose.aabb_min, pose.aabb_max, other_wrap);
  // Apart, the trigger's pass only clears its (empty) manifold.
  btScalar depth;
  // The world boxes meet here, yet the turned boxes inside them can still be apart. The algorithm
  // is then kept for the next step.
  return !StepTriggerBoxAlgorithm::Overlap(
      box.getHalfExtentsWithMargin(), pose.world,
      static_cast<const btBoxShape*>(other)->getHalfExtentsWithMargin(),
      other_wrap->getWorldTransform(), depth);
}

// No threshold is added to the child's box, unlike in ProcessChild. The two agree because
// processCollision goes on only with a threshold of zero.
bool StepCompoundAlgorithm::ChildMeets(const btCollisionObjectWrapper* compound_wrap,
                                       const btCollisionObjectWrapper* other_wrap, int index) {
  const auto* compound = static_cast<const btCompoundShape*>(compound_wrap->getCollisionShape());
  const StepChildPoses::Pose& pose = StepChildPoses::Of(
      compound_wrap->getCollisionObject(), compound_wrap->getWorldTransform(), *compound, index);
  btVector3 min1, max1;
  OtherAabb(other_wrap, min1, max1);
  return TestAabbAgainstAabb2(pose.aabb_min, pose.aabb_max, min1, max1);
}

}  // namespace engine::physics_detail
