#include "platform/physics/step_world.h"

namespace engine::physics_detail {
namespace {

// Kept in the object's third user index: its box was last set from its present pose.
constexpr int kBoxSteady = 1;

}  // namespace

void StepWorld::ClearSteady(btCollisionObject* o) {
  if (o) o->setUserIndex3(-1);
}

bool StepWorld::FixedInPlace(const btCollisionObject& o) {
  const int flags = o.getCollisionFlags();
  return (flags & (btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT)) ==
         btCollisionObject::CF_STATIC_OBJECT;
}

void StepWorld::updateAabbs() {
  if (broadphase_.TakeUnparked() || walk_all_ || proxy_changes_ != broadphase_.ProxyChanges()) {
    WalkAll();
    return;
  }
  for (btCollisionObject* o : moving_)
    if (m_forceUpdateAllAabbs || o->isActive()) updateSingleAabb(o);
  // The update calls a per-step touch of the parked ones would have counted.
  broadphase_.m_updates_call += static_cast<unsigned>(broadphase_.ParkedCount());
}

void StepWorld::WalkAll() {
  walk_all_ = false;
  moving_.clear();
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* o = m_collisionObjects[i];
    const bool fixed = FixedInPlace(*o);
    if (!fixed) moving_.push_back(o);
    if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
    if (!fixed) {
      updateSingleAabb(o);
      continue;
    }
    btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    if (TrackedBroadphase::Parked(proxy)) {
      ++broadphase_.m_updates_call;
      continue;
    }
    if (o->getUserIndex3() == kBoxSteady && broadphase_.Park(proxy)) {
      ++broadphase_.m_updates_call;
      continue;
    }
    updateSingleAabb(o);
    o->setUserIndex3(kBoxSteady);
    walk_all_ = true;  // parked on the next step's walk
  }
  proxy_changes_ = broadphase_.ProxyChanges();
}

}  // namespace engine::physics_detail
