#include "platform/physics/step_box_mesh.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <LinearMath/btAabbUtil2.h>

#include <new>

#include "platform/physics/step_mesh_shape.h"
#include "platform/physics/step_pooled_create.h"

namespace engine::physics_detail {
namespace {

template <bool kSwapped>
using StepCreateFunc =
    SwappablePooledCreate<StepBoxMeshAlgorithm, btConvexConcaveCollisionAlgorithm, kSwapped>;

bool InWorldFrame(const btTransform& pose) {
  const btMatrix3x3& b = pose.getBasis();
  const btVector3& o = pose.getOrigin();
  return b[0].x() == 1 && b[1].y() == 1 && b[2].z() == 1 && b[0].y() == 0 && b[0].z() == 0 &&
         b[1].x() == 0 && b[1].z() == 0 && b[2].x() == 0 && b[2].y() == 0 && o.x() == 0 &&
         o.y() == 0 && o.z() == 0;
}

// Calls visit(leaf) for every leaf of the mesh over [aabb_min, aabb_max] (in its frame) whose
// triangle the box may reach, in the mesh's order, until visit returns false: the triangle
// callback's own first test, then the pair algorithm's out-of-reach test, its part shared by
// every triangle worked out once the first triangle needs it.
template <class Visit>
void ForEachInReach(const StepMeshShape& mesh, const btVector3& aabb_min, const btVector3& aabb_max,
                    const btBoxShape& box, const btTransform& box_pose,
                    const btTransform& mesh_pose, const btPersistentManifold& manifold,
                    btScalar closest_threshold, Visit&& visit) {
  StepBoxTriangleAlgorithm::Reach reach;
  bool reach_set = false, done = false;
  mesh.ForEachLeaf(aabb_min, aabb_max, [&](const StepMeshShape::Leaf& leaf) {
    if (done || !TestTriangleAgainstAabb2(leaf.v, aabb_min, aabb_max)) return;
    if (!reach_set) {
      reach = StepBoxTriangleAlgorithm::ReachOf(box, box_pose, mesh_pose, mesh.getMargin(),
                                                manifold, closest_threshold);
      reach_set = true;
    }
    if (StepBoxTriangleAlgorithm::OffPlane(reach, leaf.normal, leaf.offset) ||
        StepBoxTriangleAlgorithm::Apart(reach, leaf.v))
      return;
    done = !visit(leaf);
  });
}

}  // namespace

// Bullet keeps its algorithm's triangle callback private; this reaches it the one way the language
// allows (an explicit instantiation may name a private member), and uses only its public calls.
template <class Tag, typename Tag::Type kMember>
struct Reach {
  friend typename Tag::Type TrianglesOf(Tag) { return kMember; }
};
struct CallbackMember {
  using Type = btConvexTriangleCallback btConvexConcaveCollisionAlgorithm::*;
};
CallbackMember::Type TrianglesOf(CallbackMember);
template struct Reach<CallbackMember,
                      &btConvexConcaveCollisionAlgorithm::m_btConvexTriangleCallback>;

void StepBoxMeshAlgorithm::Register(btCollisionDispatcher& dispatcher,
                                    btDefaultCollisionConfiguration& config,
                                    const StepBoxTriangleAlgorithm::CreateFunc& box_triangle) {
  if (!box_triangle.Active()) return;
  static StepCreateFunc<false> create;
  static StepCreateFunc<true> swapped;
  if (dynamic_cast<btConvexConcaveCollisionAlgorithm::CreateFunc*>(
          config.getCollisionAlgorithmCreateFunc(BOX_SHAPE_PROXYTYPE,
                                                 TRIANGLE_MESH_SHAPE_PROXYTYPE)))
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, TRIANGLE_MESH_SHAPE_PROXYTYPE,
                                           &create);
  if (dynamic_cast<btConvexConcaveCollisionAlgorithm::SwappedCreateFunc*>(
          config.getCollisionAlgorithmCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE,
                                                 BOX_SHAPE_PROXYTYPE)))
    dispatcher.registerCollisionCreateFunc(TRIANGLE_MESH_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                           &swapped);
}

bool StepBoxMeshAlgorithm::NothingInReach(const btBoxShape& box, const btTransform& box_pose,
                                          const btVector3& box_min, const btVector3& box_max,
                                          const btCollisionObjectWrapper* mesh_wrap) const {
  const StepMeshShape* mesh = StepMeshShape::Of(mesh_wrap->getCollisionShape());
  const btConvexTriangleCallback& triangles = this->*TrianglesOf(CallbackMember{});
  const btPersistentManifold* manifold = triangles.m_manifoldPtr;
  if (!mesh || !mesh->Served() || !manifold || !InWorldFrame(mesh_wrap->getWorldTransform()))
    return false;
  // The pass's box and tests (see processCollision), for contact queries.
  const btScalar margin = mesh->getMargin();
  const btVector3 extra(margin, margin, margin);
  const btVector3 aabb_min = box_min - extra, aabb_max = box_max + extra;
  bool any = false;
  ForEachInReach(*mesh, aabb_min, aabb_max, box, box_pose, mesh_wrap->getWorldTransform(),
                 *manifold, 0, [&](const StepMeshShape::Leaf&) {
                   any = true;
                   return false;
                 });
  return !any;
}

void StepBoxMeshAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                            const btCollisionObjectWrapper* body1,
                                            const btDispatcherInfo& info,
                                            btManifoldResult* result) {
  // The pair is a box and a mesh, so the box tells which side is which.
  const bool box_first = body0->getCollisionShape()->getShapeType() == BOX_SHAPE_PROXYTYPE;
  const btCollisionObjectWrapper* box_wrap = box_first ? body0 : body1;
  const btCollisionObjectWrapper* mesh_wrap = box_first ? body1 : body0;
  const StepMeshShape* mesh = StepMeshShape::Of(mesh_wrap->getCollisionShape());
  if (!mesh || box_wrap->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE ||
      result->m_closestPointDistanceThreshold != 0 || !mesh->Served()) {
    btConvexConcaveCollisionAlgorithm::processCollision(body0, body1, info, result);
    return;
  }
  // Bullet's pass, but for the walk.
  btConvexTriangleCallback& triangles = this->*TrianglesOf(CallbackMember{});
  btPersistentManifold* manifold = triangles.m_manifoldPtr;
  const btScalar margin = mesh->getMargin();
  result->setPersistentManifold(manifold);
  // The callback works out the box in the mesh's frame, widened by the triangles' margin. In the
  // world frame (the track's meshes) that frame's change is exact, so the box is the same from
  // the body's own pose, and the callback is only set up once a triangle needs it.
  bool set_up = !InWorldFrame(mesh_wrap->getWorldTransform());
  btVector3 aabb_min, aabb_max;
  if (set_up) {
    triangles.setTimeStepAndCounters(margin, info, box_wrap, mesh_wrap, result);
    aabb_min = triangles.getAabbMin();
    aabb_max = triangles.getAabbMax();
  } else {
    box_wrap->getCollisionShape()->getAabb(box_wrap->getWorldTransform(), aabb_min, aabb_max);
    const btScalar extra_margin = margin + result->m_closestPointDistanceThreshold;
    const btVector3 extra(extra_margin, extra_margin, extra_margin);
    aabb_max += extra;
    aabb_min -= extra;
  }
  manifold->setBodies(box_wrap->getCollisionObject(), mesh_wrap->getCollisionObject());
  const auto process = [&](const StepMeshShape::Leaf& leaf) {
    if (!set_up) {
      triangles.setTimeStepAndCounters(margin, info, box_wrap, mesh_wrap, result);
      set_up = true;
    }
    btVector3 v[3] = {leaf.v[0], leaf.v[1], leaf.v[2]};
    // The pair pass would make the reach test just made, on the same triangle and box.
    const StepBoxTriangleAlgorithm::ReachTested tested;
    triangles.processTriangle(v, leaf.part, leaf.triangle);
    return true;
  };
  // The callback's own first test, and then the pair algorithm's, ahead of their work.
  ForEachInReach(*mesh, aabb_min, aabb_max,
                 *static_cast<const btBoxShape*>(box_wrap->getCollisionShape()),
                 box_wrap->getWorldTransform(), mesh_wrap->getWorldTransform(), *manifold,
                 result->m_closestPointDistanceThreshold, process);
  result->refreshContactPoints();
  triangles.clearWrapperData();
}

}  // namespace engine::physics_detail
