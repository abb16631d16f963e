#include "platform/physics/step_world.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <new>

namespace engine::physics_detail {
namespace {

// Kept in the object's third user index: its box was last set from its present pose.
constexpr int kBoxSteady = 1;

// Bullet's island pass over the live objects only (see step_world.h). Each override does per
// object what Bullet's own pass does; the objects left out already hold what it would write.
class StepIslands : public btSimulationIslandManager {
 public:
  explicit StepIslands(StepWorld& world) : world_(world) {}

  void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override {
    full_ = world_.TakeRebuilt();
    if (full_) {
      btSimulationIslandManager::updateActivationState(world, dispatcher);
      return;
    }
    int index = 0;
    for (const StepWorld::Live& l : world_.LiveObjects()) {
      btCollisionObject* o = l.object;
      if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
      o->setCompanionId(-1);
      o->setHitFraction(btScalar(1.));
    }
    initUnionFind(index);
    findUnions(dispatcher, world);
  }

  void storeIslandActivationState(btCollisionWorld* world) override {
    if (full_ || world_.TakeRebuilt()) {
      full_ = false;
      btSimulationIslandManager::storeIslandActivationState(world);
      return;
    }
    int index = 0;
    for (const StepWorld::Live& l : world_.LiveObjects()) {
      btCollisionObject* o = l.object;
      if (!o->isStaticOrKinematicObject()) {
        o->setIslandTag(getUnionFind().find(index));
        getUnionFind().getElement(index).m_sz = l.index;
        o->setCompanionId(-1);
        ++index;
      } else {
        o->setIslandTag(-1);
        o->setCompanionId(-2);
      }
    }
  }

 private:
  StepWorld& world_;
  bool full_ = false;
};

}  // namespace

StepWorld::StepWorld(btDispatcher* dispatcher, TrackedBroadphase* broadphase,
                     btConstraintSolver* solver, btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), broadphase_(*broadphase) {
  // The base made its own manager the same way; the base destructor frees ours alike.
  m_islandManager->~btSimulationIslandManager();
  btAlignedFree(m_islandManager);
  void* mem = btAlignedAlloc(sizeof(StepIslands), 16);
  m_islandManager = new (mem) StepIslands(*this);
  m_ownsIslandManager = true;
}

void StepWorld::ClearSteady(btCollisionObject* o) {
  if (o) o->setUserIndex3(-1);
}

bool StepWorld::FixedInPlace(const btCollisionObject& o) {
  const int flags = o.getCollisionFlags();
  return (flags & (btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT)) ==
         btCollisionObject::CF_STATIC_OBJECT;
}

const std::vector<StepWorld::Live>& StepWorld::LiveObjects() {
  // Every object added or removed makes or drops a proxy; a removal also reorders the list.
  if (live_changes_ == broadphase_.ProxyChanges() && live_size_ == m_collisionObjects.size())
    return live_;
  live_changes_ = broadphase_.ProxyChanges();
  live_size_ = m_collisionObjects.size();
  live_rebuilt_ = true;
  live_.clear();
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* o = m_collisionObjects[i];
    btRigidBody* body = btRigidBody::upcast(o);
    // A body's flags follow its mass and kinematic switch, so bodies always stay on the list.
    if (body || !FixedInPlace(*o)) live_.push_back({o, i, body});
  }
  return live_;
}

bool StepWorld::TakeRebuilt() {
  LiveObjects();
  const bool was = live_rebuilt_;
  live_rebuilt_ = false;
  return was;
}

void StepWorld::saveKinematicState(btScalar time_step) {
  for (const Live& l : LiveObjects()) {
    btRigidBody* body = l.body;
    if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
      body->saveKinematicState(time_step);
  }
}

void StepWorld::createPredictiveContacts(btScalar time_step) {
  const bool continuous = getDispatchInfo().m_useContinuous;
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
    const btRigidBody* body = m_nonStaticRigidBodies[i];
    if (continuous && body->getCcdSquareMotionThreshold() != 0 &&
        body->getCollisionShape()->isConvex()) {
      btDiscreteDynamicsWorld::createPredictiveContacts(time_step);
      return;
    }
  }
  releasePredictiveContacts();
  for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
    m_nonStaticRigidBodies[i]->setHitFraction(btScalar(1.));
}

void StepWorld::updateAabbs() {
  if (broadphase_.TakeUnparked() || walk_all_ || proxy_changes_ != broadphase_.ProxyChanges()) {
    WalkAll();
    return;
  }
  for (btCollisionObject* o : moving_) {
    if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
    if (BoxStillSet(*o)) {
      ++broadphase_.m_updates_call;  // as the box update left out would have counted
      continue;
    }
    btCollisionWorld::updateSingleAabb(o);
  }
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
      btCollisionWorld::updateSingleAabb(o);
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
    btCollisionWorld::updateSingleAabb(o);
    o->setUserIndex3(kBoxSteady);
    walk_all_ = true;  // parked on the next step's walk
  }
  proxy_changes_ = broadphase_.ProxyChanges();
}

void StepWorld::updateSingleAabb(btCollisionObject* o) {
  btCollisionWorld::updateSingleAabb(o);
  if (!o->getBroadphaseHandle() || !TrackedBroadphase::AwakeKinematic(*o)) return;
  if (set_boxes_pass_ != broadphase_.Passes()) {
    set_boxes_.clear();
    set_boxes_pass_ = broadphase_.Passes();
  }
  const SetBox box{o, o->getUpdateRevisionInternal()};
  for (SetBox& b : set_boxes_)
    if (b.object == o) {
      b = box;
      return;
    }
  set_boxes_.push_back(box);
}

// Every change of a kinematic body's pose or compound comes with a new world transform (its
// revision moves), and only the pair pass moves a box update's stage on.
bool StepWorld::BoxStillSet(const btCollisionObject& o) const {
  if (set_boxes_pass_ != broadphase_.Passes()) return false;
  for (const SetBox& b : set_boxes_)
    if (b.object == &o)
      return TrackedBroadphase::AwakeKinematic(o) && b.revision == o.getUpdateRevisionInternal();
  return false;
}

}  // namespace engine::physics_detail
