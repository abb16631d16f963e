// The physics system's stepping: shapes, singles and bodies, sync, wheels, integration.

#include "platform/physics/physics_system_impl.h"
#include "platform/physics/step_box_mesh.h"
#include "platform/physics/step_compound_shape.h"
#include "platform/physics/step_mesh_shape.h"
#include "platform/physics/step_trigger_box.h"

namespace engine {

// Mirrors scene colliders and rigid bodies into a Bullet world and advances it. A non-trigger
// collider below a live body becomes a child of that body's compound; triggers, character
// controllers and static geometry each get a collision object of their own in the singles list.
// Step runs in a fixed order: Sync pushes transform changes into Bullet, wheels add their forces,
// Integrate turns what was accumulated into velocities, Bullet solves, and WriteBack copies the
// result to the transforms. The Owner record behind each object's user pointer is what the pair
// filter reads, so it must follow changes of layer and body type.
PhysicsSystem::Impl::Impl(PhysicsSystem* s) : self(s) {
  // Gravity stays zero here because Integrate adds it to the velocity itself; a non-zero value
  // would risk applying it twice.
  world.setGravity(btVector3(0, 0, 0));
  broadphase.getOverlappingPairCache()->setOverlapFilterCallback(this);
  world.getDispatchInfo().m_allowedCcdPenetration = 0.f;
  physics_detail::StepCompoundAlgorithm::Register(dispatcher, config);
  physics_detail::StepBoxTriangleAlgorithm::Register(dispatcher, config, box_triangle);
  physics_detail::StepBoxMeshAlgorithm::Register(dispatcher, config, box_triangle);
  physics_detail::StepTriggerBoxAlgorithm::Register(dispatcher, config);
  physics_detail::StepBoxSphereAlgorithm::Register(dispatcher, config, box_sphere);
  // This is a Bullet global, shared by every world in the process. Bullet calls it only for
  // objects carrying CF_CUSTOM_MATERIAL_CALLBACK, which is why AddSingle and ApplyBodyFlags set
  // that flag.
  gContactAddedCallback = &CombineMaterials;
}

bool PhysicsSystem::Impl::needBroadphaseCollision(btBroadphaseProxy* p0,
                                                  btBroadphaseProxy* p1) const {
  const Owner* a = OwnerOf(static_cast<btCollisionObject*>(p0->m_clientObject));
  const Owner* b = OwnerOf(static_cast<btCollisionObject*>(p1->m_clientObject));
  if (!a || !b) return true;  // query objects
  // A body and the trigger objects that follow it share the same body pointer and never pair with
  // each other.
  if (a->body && a->body == b->body) return false;
  // Each layer has a 32-bit row of layers to ignore: for layers 3 and 8, bit 8 of ignore[3] is
  // tested. Only the row of the first proxy is read, so the answer is independent of proxy order
  // only while both mirrored bits agree.
  if ((ignore[a->layer & 31] >> (b->layer & 31)) & 1u) return false;
  if (a->dynamic || b->dynamic) return true;
  // With no dynamic side a pair matters only for trigger events, and one side must be able to
  // move. A kinematic body against a static wall gives no pair; the same body against a static
  // trigger does.
  return (a->trigger || b->trigger) && (a->mobile || b->mobile);
}

// Returns null for a mesh with nothing usable. Besides the shape it fills the scale and offset
// that SyncSingle, SinglePose and LayoutBody rely on, and, for a triangle mesh, the arrays the
// shape points into, so the state must outlive the shape.
std::unique_ptr<btCollisionShape> PhysicsSystem::Impl::BuildShape(Collider& c, ColliderState& s,
                                                                  bool dynamic_body) {
  const ColliderShape d = c.Shape();
  const glm::vec3 scale = c.transform().LossyScale();
  s.scale = scale;
  s.offset = d.center * scale;
  const glm::vec3 abs_scale = glm::abs(scale);
  switch (d.kind) {
    case ColliderShape::Kind::Box: {
      // The absolute value lets a mirrored scale work: size 2 at scale -3 gives a half extent of
      // 3. The floor keeps a flat box from having zero thickness.
      const glm::vec3 half = glm::max(glm::abs(d.size * scale) * 0.5f, glm::vec3(1e-4f));
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      // The margin is at most half the thinnest half extent, so a thin box keeps a positive core:
      // a half extent of 0.05 gives 0.025, one of 1 gives 0.04.
      box->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
      return box;
    }
    case ColliderShape::Kind::Sphere: {
      // A sphere cannot be stretched, so the largest axis wins: radius 0.5 at scale (1, 2, 1)
      // becomes 1.
      const float r = std::max(d.radius * std::max({abs_scale.x, abs_scale.y, abs_scale.z}), 1e-4f);
      return std::make_unique<btSphereShape>(r);
    }
    case ColliderShape::Kind::Capsule: {
      const int axis = std::clamp(d.direction, 0, 2);
      float radial = 0.f;
      for (int i = 0; i < 3; ++i)
        if (i != axis) radial = std::max(radial, abs_scale[i]);
      const float r = std::max(d.radius * radial, 1e-4f);
      // Bullet's capsule height leaves out the two caps. A total height of 2 with radius 0.5 gives
      // 1; a height of 0.8 with that radius is clamped to 0, which leaves a sphere.
      const float h = std::max(d.height * abs_scale[axis] - 2.f * r, 0.f);
      if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
      if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
      return std::make_unique<btCapsuleShape>(r, h);
    }
    case ColliderShape::Kind::Mesh: {
      // Mesh vertices are used about the object's own origin, so the centre offset computed above
      // is dropped.
      s.offset = glm::vec3(0.f);
      if (!d.mesh || d.mesh->vertices.empty() || d.mesh->indices.size() < 3) return nullptr;
      const Mesh& m = *d.mesh;
      // Bullet does not support moving dynamic bodies with a triangle mesh shape, so these get the
      // convex hull of the vertices even when the collider is not marked convex.
      if (d.convex || dynamic_body) {
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds update, which then runs once after the last point
        // instead of once per vertex.
        for (const glm::vec3& v : m.vertices) hull->addPoint(ToBt(v * scale), false);
        hull->recalcLocalAabb();
        return hull;
      }
      // Bullet's vertex array keeps pointers and copies nothing, so the scaled vertices and
      // indices live in the collider state and must not be resized while the shape exists.
      s.mesh_vertices.clear();
      s.mesh_vertices.reserve(m.vertices.size() * 3);
      for (const glm::vec3& v : m.vertices) {
        const glm::vec3 p = v * scale;
        s.mesh_vertices.insert(s.mesh_vertices.end(), {p.x, p.y, p.z});
      }
      const int vcount = static_cast<int>(m.vertices.size());
      s.mesh_indices.clear();
      s.mesh_indices.reserve(m.indices.size());
      // The bound drops an incomplete last triangle: 7 indices give two triangles.
      for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const std::uint32_t i0 = m.indices[i], i1 = m.indices[i + 1], i2 = m.indices[i + 2];
        // Bullet does not check indices against the vertex count and would read past the array, so
        // a bad triangle is left out while the rest of the mesh still collides.
        if (i0 >= std::uint32_t(vcount) || i1 >= std::uint32_t(vcount) ||
            i2 >= std::uint32_t(vcount)) {
          Log::Errorf("mesh '{}' on '{}': triangle {} indexes past the {} vertices; skipped",
                      m.name, c.transform().Path(), i / 3, vcount);
          continue;
        }
        s.mesh_indices.insert(s.mesh_indices.end(), {int(i0), int(i1), int(i2)});
      }
      if (s.mesh_indices.empty()) return nullptr;
      s.mesh_array = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(s.mesh_indices.size() / 3), s.mesh_indices.data(), 3 * int(sizeof(int)),
          vcount, s.mesh_vertices.data(), 3 * int(sizeof(btScalar)));
      auto mesh = std::make_unique<physics_detail::StepMeshShape>(s.mesh_array.get());
      // Without this a body sliding over the seam of two triangles (where a ramp's slope
      // changes) can meet the seam as a wall facing backwards, and stop dead.
      s.triangle_info = std::make_unique<btTriangleInfoMap>();
      // The mesh shape keeps a pointer to this map, so the map is held in the collider state next
      // to the shape.
      btGenerateInternalEdgeInfo(mesh.get(), s.triangle_info.get());
      return mesh;
    }
  }
  return nullptr;
}

// The offset is already scaled, so it only needs turning by the object's rotation: at 90 degrees
// about y, an offset of (1, 0, 0) lands at (0, 0, -1) from the position.
btTransform PhysicsSystem::Impl::SinglePose(Collider& c, const ColliderState& s) const {
  const Transform& t = c.transform();
  const glm::quat r = t.Rotation();
  return btTransform(ToBt(r), ToBt(t.Position() + r * s.offset));
}

void PhysicsSystem::Impl::AddSingle(Collider& c) {
  ColliderState& s = *c.State();
  auto* controller = dynamic_cast<CharacterController*>(&c);
  // When called through AttachCollider a body found here means the collider is a trigger, since
  // solid colliders of a body go into its compound instead.
  Rigidbody* body = controller ? nullptr : FindBody(c);
  s.body = body;
  // Passing false lets a non-convex trigger on a dynamic body keep its triangle mesh; this object
  // is never moved by the solver.
  s.shape = BuildShape(c, s, false);
  s.owner = Owner{};
  s.owner.kind = controller ? OwnerKind::Controller : OwnerKind::Single;
  s.owner.collider = &c;
  s.owner.body = body;
  s.owner.layer = c.gameObject().Layer();
  s.owner.trigger = c.IsTrigger();
  s.owner.dynamic = body && !body->IsKinematic();
  s.owner.mobile = body != nullptr || controller != nullptr;
  s.object = std::make_unique<btCollisionObject>();
  if (s.shape) {
    s.object->setCollisionShape(s.shape.get());
  } else {
    // A collider without a usable shape still gets an object, so the rest of the code can rely on
    // every entry in singles having one. The empty shape is shared and never freed with a
    // collider.
    static btEmptyShape empty;
    s.object->setCollisionShape(&empty);
  }
  s.object->setUserPointer(&s.owner);
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  // Contacts are still generated for a trigger but do not push anything.
  if (c.IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (controller) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    s.object->setActivationState(DISABLE_DEACTIVATION);
    // These values are baked into the shape. SyncSingle compares them with the controller's
    // current ones and asks for a rebuild when one differs.
    s.shape_key[0] = controller->height;
    s.shape_key[1] = controller->radius;
    s.shape_key[2] = controller->center.x;
    s.shape_key[3] = controller->center.y;
    s.shape_key[4] = controller->center.z;
  } else if (body) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;  // follows its body, never solved
    s.object->setActivationState(DISABLE_DEACTIVATION);
  } else {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
  }
  s.object->setCollisionFlags(flags);
  s.object->setWorldTransform(SinglePose(c, s));
  s.pos = c.transform().Position();
  s.rot = c.transform().Rotation();
  world.addCollisionObject(s.object.get());
  singles.push_back(&c);
  singles_changed = true;
  // Only static singles are watched. Their moves show up in a global counter, so Sync can leave
  // them all out when it has not changed; unwatched singles are visited on every sync.
  if (!body && !controller) {
    c.transform().AddWatch();
    s.watched = true;
  }
}

// Sleeping bodies near geometry that moved or went away wake up, so none hangs in the air.
void PhysicsSystem::Impl::WakeAround(btCollisionObject* o) {
  if (!o->getBroadphaseHandle()) return;
  // The box is widened by 0.1 on each side so that bodies merely resting against the object are
  // caught too.
  const btVector3 mn = o->getBroadphaseHandle()->m_aabbMin - btVector3(0.1f, 0.1f, 0.1f);
  const btVector3 mx = o->getBroadphaseHandle()->m_aabbMax + btVector3(0.1f, 0.1f, 0.1f);
  for (Rigidbody* rb : bodies) {
    btRigidBody* body = rb->State()->rb.get();
    if (body->getActivationState() != ISLAND_SLEEPING || !body->getBroadphaseHandle()) continue;
    const btBroadphaseProxy* p = body->getBroadphaseHandle();
    if (TestAabbAgainstAabb2(mn, mx, p->m_aabbMin, p->m_aabbMax)) body->activate(true);
  }
}

void PhysicsSystem::Impl::RemoveSingle(Collider& c) {
  ColliderState& s = *c.State();
  if (s.object) {
    // Must come before the removal, which destroys the broadphase proxy whose bounds WakeAround
    // reads. Objects that follow a body are not support for anything, so they wake nobody.
    if (!s.body) WakeAround(s.object.get());
    world.removeCollisionObject(s.object.get());
    s.object.reset();
  }
  // The shape goes before the vertex array it points into.
  s.shape.reset();
  s.mesh_array.reset();
  std::erase(singles, &c);
  singles_changed = true;
  if (s.watched) {
    c.transform().RemoveWatch();
    s.watched = false;
  }
}

// The nearest enabled body above (or on) the collider's object.
Rigidbody* PhysicsSystem::Impl::FindBody(const Collider& c) const {
  for (const Transform* t = &c.transform(); t; t = t->Parent()) {
    // The first Rigidbody met on the way up ends the search even when it is not in the world. A
    // collider below such a body becomes static; it does not pass to a body further up.
    for (const auto& comp : t->gameObject().Components())
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get())) return rb->State()->rb ? rb : nullptr;
  }
  return nullptr;
}

void PhysicsSystem::Impl::AddBody(Rigidbody& rb) {
  BodyState& s = *rb.State();
  s.system = self;
  // Written as a negated comparison so that a NaN mass is replaced as well as a small or negative
  // one.
  if (!(rb.Mass() >= kMinMass)) {
    Log::Warningf("Rigidbody on '{}': mass {} is not positive; using {}", rb.transform().Path(),
                  rb.Mass(), kMinMass);
    rb.SetMass(kMinMass);
  }
  s.compound = std::make_unique<physics_detail::StepCompoundShape>(true, 4);
  s.owner = Owner{};
  s.owner.kind = OwnerKind::Body;
  s.owner.body = &rb;
  s.owner.layer = rb.gameObject().Layer();
  s.owner.dynamic = !rb.IsKinematic();
  s.owner.mobile = true;
  // Mass 0 is only a starting value; LayoutBody sets the real mass and inertia through UpdateMass.
  btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, s.compound.get());
  s.rb = std::make_unique<btRigidBody>(info);
  s.rb->setUserPointer(&s.owner);
  // Points straight into the Bullet body's transform, so it follows the body without copying.
  // RemoveBody clears it before the body is freed.
  s.world_com = &s.rb->getCenterOfMassPosition()[0];
  s.rb->setSleepingThresholds(kSleepLinear, kSleepAngular);
  // Drag is applied in Integrate, so Bullet's own damping is switched off.
  s.rb->setDamping(0.f, 0.f);
  // Without this flag, adding the body to the world would overwrite its gravity with the world's.
  s.rb->setFlags(s.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  s.rb->setGravity(btVector3(0, 0, 0));
  s.pos = rb.transform().Position();
  s.rot = rb.transform().Rotation();
  s.laid_out_com = rb.CenterOfMass();
  bodies.push_back(&rb);
  // Colliders below that were static until now move into the body.
  for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>()) {
    // Skipped are colliders not registered yet, controllers, which never join a body, and
    // colliders that belong to another body nested below this one.
    ColliderState& cs = *c->State();
    if (!cs.system || dynamic_cast<CharacterController*>(c)) continue;
    if (FindBody(*c) != &rb) continue;
    DetachCollider(*c);
    AttachCollider(*c);
  }
  // Needed even when no collider was moved, since it also sets the mass and places the body frame.
  LayoutBody(rb);
  // Must precede addRigidBody: Bullet chooses the default collision group and mask from the static
  // and kinematic flags at the time of adding.
  ApplyBodyFlags(rb);
  world.addRigidBody(s.rb.get());
}

void PhysicsSystem::Impl::RemoveBody(Rigidbody& rb) {
  BodyState& s = *rb.State();
  if (!s.rb) return;
  world.removeRigidBody(s.rb.get());
  std::erase(bodies, &rb);
  // Copied first, because detaching and attaching below edit both the children list and singles.
  std::vector<Collider*> moved = s.children;
  for (Collider* c : singles)
    if (c->State()->body == &rb) moved.push_back(c);
  s.children.clear();
  s.world_com = nullptr;
  // The body has to be gone before the colliders are attached again: FindBody then returns null
  // for this object and they come back as static singles. It also goes before the compound it
  // points to.
  s.rb.reset();
  s.compound.reset();
  s.system = nullptr;
  // Its colliders stay behind as static geometry.
  for (Collider* c : moved) {
    DetachCollider(*c);
    AttachCollider(*c);
  }
}

// Places a registered collider: into its body's compound, or on an object of its own.
void PhysicsSystem::Impl::AttachCollider(Collider& c) {
  ColliderState& s = *c.State();
  s.system = self;
  s.stay_versions[0] = ~0ull;  // its body may change
  Rigidbody* body = dynamic_cast<CharacterController*>(&c) ? nullptr : FindBody(c);
  if (body && !c.IsTrigger()) {
    s.body = body;
    // Under a kinematic body a non-convex mesh keeps its triangles; under a dynamic one it becomes
    // a hull.
    s.shape = BuildShape(c, s, !body->IsKinematic());
    body->State()->children.push_back(&c);
    s.child_index = -1;
    if (!s.shape) return;  // an empty mesh: nothing to collide with
    LayoutBody(*body);
  } else {
    AddSingle(c);
  }
}

void PhysicsSystem::Impl::DetachCollider(Collider& c) {
  ColliderState& s = *c.State();
  // An own object marks a single; without one, a body pointer marks a child of a compound.
  if (s.object) {
    RemoveSingle(c);
  } else if (s.body) {
    Rigidbody* body = s.body;
    std::erase(body->State()->children, &c);
    s.shape.reset();
    s.mesh_array.reset();
    // The compound still lists the shape just freed, so it is laid out again at once. During
    // RemoveBody the Bullet body is already gone and there is nothing to lay out.
    if (body->State()->rb) LayoutBody(*body);
  }
  s.body = nullptr;
  s.child_index = -1;
  s.stay_versions[0] = ~0ull;
}

// Rebuilds the body's compound from its colliders, around the centre of mass.
void PhysicsSystem::Impl::LayoutBody(Rigidbody& rb) {
  BodyState& s = *rb.State();
  if (!s.compound) return;
  while (s.compound->getNumChildShapes() > 0) s.compound->removeChildShapeByIndex(0);
  const glm::vec3 com = rb.CenterOfMass();
  const glm::mat4 to_body = rb.transform().WorldToLocal();
  const glm::quat body_rot = rb.transform().Rotation();
  const glm::vec3 body_scale = rb.transform().LossyScale();
  // Colliders without a shape are dropped first, so that a position in this list equals the child
  // index in the compound.
  std::erase_if(s.children, [](Collider* c) { return !c->State()->shape; });
  for (size_t i = 0; i < s.children.size(); ++i) {
    Collider& c = *s.children[i];
    ColliderState& cs = *c.State();
    // Pose of the collider in the body's unscaled frame.
    const glm::vec3 world_center = c.transform().Position() + c.transform().Rotation() * cs.offset;
    // WorldToLocal divides by the body's scale, which Bullet does not know, so it is multiplied
    // back: at body scale 2, a collider 3 units away is 1.5 in local space and 3 again here.
    const glm::vec3 local = glm::vec3(to_body * glm::vec4(world_center, 1.f)) * body_scale;
    const glm::quat rot = glm::inverse(body_rot) * c.transform().Rotation();
    cs.child_index = static_cast<int>(i);
    s.compound->addChildShape(btTransform(ToBt(rot), ToBt(local - com)), cs.shape.get());
  }
  s.laid_out_com = com;
  s.compound->recalculateLocalAabb();
  // Comes after the children are added, since the inertia is computed from the compound.
  UpdateMass(rb);
  // The body frame sits at the centre of mass.
  const glm::vec3 p = rb.transform().Position();
  const glm::quat q = rb.transform().Rotation();
  btTransform t(ToBt(q), ToBt(p + q * com));
  s.rb->setWorldTransform(t);
  // Both transforms are set, so that Bullet does not take the jump for motion and derive a
  // velocity from it.
  s.rb->setInterpolationWorldTransform(t);
  // There is no broadphase handle yet while AddBody is still building the body.
  if (s.rb->getBroadphaseHandle()) world.updateSingleAabb(s.rb.get());
}

void PhysicsSystem::Impl::UpdateMass(Rigidbody& rb) {
  BodyState& s = *rb.State();
  const float m = rb.Mass();
  // Stands in for a body without shapes: mass 10 gives 1 on each axis.
  btVector3 inertia(0.1f * m, 0.1f * m, 0.1f * m);
  if (s.compound->getNumChildShapes() > 0) s.compound->calculateLocalInertia(m, inertia);
  // Catches zero and NaN alike, so the reciprocals below stay finite.
  for (int i = 0; i < 3; ++i)
    if (!(inertia[i] > 1e-9f)) inertia[i] = 1e-9f;
  // Kept for kinematic bodies too, although Bullet is told their mass is 0.
  s.inv_inertia_local = glm::vec3(1.f / inertia.x(), 1.f / inertia.y(), 1.f / inertia.z());
  if (rb.IsKinematic())
    s.rb->setMassProps(0.f, btVector3(0, 0, 0));
  else
    s.rb->setMassProps(m, inertia);
  s.rb->updateInertiaTensor();
  ApplyFactors(rb);
}

// A factor of 0 stops the solver from changing velocity along a frozen axis. Integrate also zeroes
// that axis, since the velocities it sets bypass these factors.
void PhysicsSystem::Impl::ApplyFactors(Rigidbody& rb) {
  const int c = rb.Constraints();
  auto free = [c](int bit) { return (c & bit) ? 0.f : 1.f; };
  BodyState& s = *rb.State();
  s.rb->setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                  free(RigidbodyConstraints::FreezePositionY),
                                  free(RigidbodyConstraints::FreezePositionZ)));
  s.rb->setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                   free(RigidbodyConstraints::FreezeRotationY),
                                   free(RigidbodyConstraints::FreezeRotationZ)));
}

void PhysicsSystem::Impl::ApplyBodyFlags(Rigidbody& rb) {
  BodyState& s = *rb.State();
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (rb.IsKinematic()) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    s.rb->setActivationState(DISABLE_DEACTIVATION);
  } else {
    // The plain setter does not leave DISABLE_DEACTIVATION, so a body that was kinematic has to be
    // forced back to active.
    s.rb->forceActivationState(ACTIVE_TAG);
    s.rb->setDeactivationTime(0.f);
  }
  s.rb->setCollisionFlags(flags);
  s.owner.dynamic = !rb.IsKinematic();
  if (rb.DetectionMode() != CollisionDetectionMode::Discrete && !rb.IsKinematic()) {
    btVector3 mn, mx;
    s.compound->getAabb(btTransform::getIdentity(), mn, mx);
    // The threshold and swept radius are an eighth of the compound's diagonal, but at least 0.05:
    // a diagonal of 3 gives 0.375, one of 0.3 gives 0.05.
    const float r = std::max(0.05f, 0.25f * float((mx - mn).length()) * 0.5f);
    s.rb->setCcdMotionThreshold(r);
    s.rb->setCcdSweptSphereRadius(r);
  } else {
    // A threshold of 0 turns Bullet's continuous detection off for this body.
    s.rb->setCcdMotionThreshold(0.f);
  }
  UpdateMass(rb);
  // Triggers of this body carry their own copy of the dynamic flag, which the pair filter reads.
  for (Collider* c : singles) {
    ColliderState& cs = *c->State();
    if (cs.body == &rb) cs.owner.dynamic = s.owner.dynamic;
  }
}

// Re-adds an object so the broadphase filters its pairs again.
void PhysicsSystem::Impl::Refilter(btCollisionObject* o) {
  physics_detail::StepWorld::ClearSteady(o);  // a new proxy starts from the bare box
  if (auto* rb = btRigidBody::upcast(o)) {
    world.removeRigidBody(rb);
    world.addRigidBody(rb);
  } else {
    world.removeCollisionObject(o);
    world.addCollisionObject(o);
  }
}

void PhysicsSystem::Impl::Sync() {
  sync_needed = false;
  // Compared before seen_layers is updated further down; a layer change anywhere sends every body
  // through SyncBody, which checks its own layer.
  const bool layers_moved = GameObject::LayerChanges() != seen_layers;
  for (Rigidbody* rb : bodies) {
    // Most syncs find most bodies where the last one left them (several queries sync in a
    // frame): told here in a few compares, without the call.
    const BodyState& s = *rb->State();
    if (!layers_moved && !s.move_position && !s.move_rotation &&
        rb->transform().PoseVersion() == s.synced_version && rb->CenterOfMass() == s.laid_out_com)
      continue;
    SyncBody(*rb);
  }
  // Read after the body loop, because SyncBody may itself set transforms.
  const unsigned long long moves = Transform::WatchedChanges();
  const unsigned long long layers = GameObject::LayerChanges();
  // One change among watched objects or layers leads to a walk over all singles; otherwise only
  // the unwatched ones in moving are visited.
  const bool all = singles_changed || moves != seen_moves || layers != seen_layers;
  if (all) {
    seen_moves = moves;
    seen_layers = layers;
    singles_changed = false;
    moving.clear();
    for (Collider* c : singles)
      if (!c->State()->watched) moving.push_back(c);
  }
  rebuild.clear();
  for (Collider* c : all ? singles : moving)
    if (!SyncSingle(*c)) rebuild.push_back(c);
  if (rebuild.empty()) return;
  // Rebuilding removes and adds entries in singles, so it waits until the walk over that list is
  // over, and runs on a list of its own.
  const std::vector<Collider*> pending = std::move(rebuild);
  rebuild.clear();
  for (Collider* c : pending) Rebuild(*c);
}

void PhysicsSystem::Impl::SyncBody(Rigidbody& rb) {
  BodyState& s = *rb.State();
  Transform& t = rb.transform();
  // Checked ahead of the early return, since a layer can change while the pose stays the same.
  if (rb.gameObject().Layer() != s.owner.layer) {
    s.owner.layer = rb.gameObject().Layer();
    Refilter(s.rb.get());
  }
  // Most syncs find the body where the last one left it (several queries sync in a frame).
  if (!s.move_position && !s.move_rotation && t.PoseVersion() == s.synced_version &&
      rb.CenterOfMass() == s.laid_out_com)
    return;
  bool kinematic_move = false;
  if (s.move_position || s.move_rotation) {
    // A move request may hold only a position or only a rotation; the other part comes from the
    // current transform.
    const glm::vec3 p = s.move_position ? s.move_target_pos : t.Position();
    const glm::quat q = s.move_rotation ? s.move_target_rot : t.Rotation();
    s.move_position = s.move_rotation = false;
    t.SetPose(p, q);
    // For a kinematic body the interpolation transform is left at the old pose below. Bullet
    // derives the body's velocity from the difference, so what it touches is pushed or carried
    // along.
    kinematic_move = rb.IsKinematic();
    if (!rb.IsKinematic()) s.pos = p + glm::vec3(1.f);  // forces the teleport below
  }
  const glm::vec3 p = t.Position();
  const glm::quat q = t.Rotation();
  const glm::vec3 com = rb.CenterOfMass();
  const bool moved = p != s.pos || q != s.rot;
  if (com != s.laid_out_com) {
    // Shift the compound so the body frame stays on the centre of mass; the body keeps the
    // velocity of its material points.
    const glm::vec3 delta = q * (com - s.laid_out_com);
    static_cast<physics_detail::StepCompoundShape&>(*s.compound)
        .ShiftChildren(ToBt(com - s.laid_out_com));
    s.laid_out_com = com;
    // Moving the reference point of a spinning body changes its linear velocity by the cross
    // product: spin (0, 2, 0) and a shift of (1, 0, 0) add (0, 0, -2).
    s.velocity += glm::cross(s.angular, delta);
    // When the pose changed as well, the block below sets the transform with the new centre of
    // mass already in it.
    if (!moved) {
      btTransform bt = s.rb->getWorldTransform();
      bt.setOrigin(ToBt(p + q * com));
      s.rb->setWorldTransform(bt);
      s.rb->setInterpolationWorldTransform(bt);
    }
  }
  if (moved) {
    const btTransform bt(ToBt(q), ToBt(p + q * com));
    s.rb->setWorldTransform(bt);
    if (!kinematic_move) {
      s.rb->setInterpolationWorldTransform(bt);
      if (!rb.IsKinematic()) rb.WakeUp();
    }
    s.pos = p;
    s.rot = q;
    world.updateSingleAabb(s.rb.get());
  }
  // Read after SetPose above, so that this method's own write does not count as a change next
  // time.
  s.synced_version = t.PoseVersion();
}

// False when the shape must be rebuilt (the caller does it after the walk).
bool PhysicsSystem::Impl::SyncSingle(Collider& c) {
  ColliderState& s = *c.State();
  Transform& t = c.transform();
  const int layer = c.gameObject().Layer();
  if (layer != s.owner.layer) {
    s.owner.layer = layer;
    Refilter(s.object.get());
  }
  if (s.owner.kind == OwnerKind::Controller) {  // set from the collider's type on attach
    const auto* cc = static_cast<const CharacterController*>(&c);
    const float key[5] = {cc->height, cc->radius, cc->center.x, cc->center.y, cc->center.z};
    if (!std::equal(key, key + 5, s.shape_key)) return false;
  }
  // Most singles are the static track: skip them in one compare while they stay put.
  const unsigned long long version = t.PoseVersion();
  if (version == s.pose_version) return true;
  // The scale is baked into the shape, so a new scale needs a rebuild, not just a new transform.
  if (t.LossyScale() != s.scale) return false;
  s.pose_version = version;
  const glm::vec3 p = t.Position();
  const glm::quat q = t.Rotation();
  if (p == s.pos && q == s.rot) return true;
  s.pos = p;
  s.rot = q;
  // Called before and after the move: the first wakes bodies that rested at the old place, the
  // second those at the new one.
  if (!s.body) WakeAround(s.object.get());
  physics_detail::StepWorld::ClearSteady(s.object.get());
  broadphase.Moved(*s.object);
  s.object->setWorldTransform(SinglePose(c, s));
  world.updateSingleAabb(s.object.get());
  if (!s.body) WakeAround(s.object.get());
  return true;
}

void PhysicsSystem::Impl::Rebuild(Collider& c) {
  ColliderState& s = *c.State();
  // A collider without a system is not registered, and attaching it here would add it to the
  // world.
  if (!s.system) return;
  DetachCollider(c);
  AttachCollider(c);
}

// Runs in two passes because ApplyForces needs the number of grounded wheels on the whole body,
// which is known only once every wheel has been probed.
void PhysicsSystem::Impl::StepWheels(float dt) {
  if (wheels.empty()) return;
  for (Rigidbody* rb : bodies) rb->State()->grounded_wheels = 0;
  probed.assign(wheels.size(), nullptr);
  for (size_t i = 0; i < wheels.size(); ++i) {
    WheelCollider& w = *wheels[i];
    Rigidbody* rb = w.attachedRigidbody();
    if (!rb) {
      w.FindBody();
      rb = w.attachedRigidbody();
    }
    if (!rb || !rb->State()->rb) continue;
    if (rb->State()->rb->getActivationState() == ISLAND_SLEEPING) {
      // A parked car stays asleep; only motor torque on one of its wheels wakes it. The wheel's
      // entry in probed stays null.
      if (w.motorTorque == 0.f) continue;
      rb->WakeUp();
    }
    probed[i] = rb;
    if (w.Probe(dt)) ++rb->State()->grounded_wheels;
  }
  for (size_t i = 0; i < wheels.size(); ++i) {
    WheelCollider& w = *wheels[i];
    Rigidbody* rb = probed[i];
    if (rb && !rb->IsKinematic()) {
      w.ApplyForces(dt, rb->State()->grounded_wheels);
    } else {
      // A null entry means either no live body or a sleeping one. The body is looked up again to
      // tell them apart: wheels of a sleeping body keep still, others spin freely.
      if (!rb) rb = w.attachedRigidbody();
      if (!rb || !rb->IsSleeping()) w.SpinFree(dt);
    }
  }
}

void PhysicsSystem::Impl::Integrate(Rigidbody& rb, float dt) {
  BodyState& s = *rb.State();
  if (rb.IsKinematic() || rb.IsSleeping()) {
    // Forces given to a sleeping or kinematic body are discarded, not saved for a later step.
    rb.force_ = rb.torque_ = rb.impulse_ = rb.angular_impulse_ = glm::vec3(0.f);
    rb.accel_ = rb.angular_accel_ = rb.vel_change_ = rb.ang_vel_change_ = glm::vec3(0.f);
    s.pre_velocity = s.velocity;
    s.pre_angular = s.angular;
    return;
  }
  const float m = rb.Mass();
  const glm::mat3 inv_i = rb.InverseInertiaWorld();
  // Forces and accelerations are scaled by the time step, impulses and velocity changes are not.
  // At mass 2 and a step of 0.02, a force of 10 adds 0.1 and an impulse of 10 adds 5.
  glm::vec3 v = s.velocity + (rb.force_ / m + rb.accel_) * dt + rb.impulse_ / m + rb.vel_change_;
  if (rb.UseGravity()) v += gravity * dt;
  glm::vec3 w = s.angular + inv_i * (rb.torque_ * dt + rb.angular_impulse_) +
                rb.angular_accel_ * dt + rb.ang_vel_change_;
  // A negative drag speeds the body up (the game uses one on ramps); the divisor stays above
  // one half so no value can stop time or turn the velocity round.
  v /= std::max(1.f + rb.Drag() * dt, 0.5f);
  // With a drag of -100 and a step of 0.02 the divisor would be -1; the floor makes it 0.5, so the
  // spin at most doubles in one step.
  w /= std::max(1.f + rb.AngularDrag() * dt, 0.5f);
  const int c = rb.Constraints();
  for (int axis = 0; axis < 3; ++axis) {
    // The shift relies on the X, Y and Z flags being neighbouring bits in that order.
    if (c & (RigidbodyConstraints::FreezePositionX << axis)) v[axis] = 0.f;
    if (c & (RigidbodyConstraints::FreezeRotationX << axis)) w[axis] = 0.f;
  }
  const float wl = glm::length(w);
  // Scales the whole vector, so the spin axis is kept: a length of 14 under a limit of 7 is
  // halved.
  if (wl > rb.MaxAngularVelocity() && wl > 0.f) w *= rb.MaxAngularVelocity() / wl;
  rb.force_ = rb.torque_ = rb.impulse_ = rb.angular_impulse_ = glm::vec3(0.f);
  rb.accel_ = rb.angular_accel_ = rb.vel_change_ = rb.ang_vel_change_ = glm::vec3(0.f);
  // Keeps the velocities from before the solver; the state's current velocity is updated only in
  // WriteBack.
  s.pre_velocity = v;
  s.pre_angular = w;
  s.rb->setLinearVelocity(ToBt(v));
  s.rb->setAngularVelocity(ToBt(w));
}

void PhysicsSystem::Impl::WriteBack(Rigidbody& rb) {
  BodyState& s = *rb.State();
  if (rb.IsSleeping()) {
    s.velocity = s.angular = glm::vec3(0.f);
    return;
  }
  s.velocity = ToGlm(s.rb->getLinearVelocity());
  s.angular = ToGlm(s.rb->getAngularVelocity());
  // A kinematic body takes over the velocity Bullet derived, but its pose is ruled by the
  // transform and is not written.
  if (rb.IsKinematic()) return;
  const btTransform& bt = s.rb->getWorldTransform();
  const glm::quat q = glm::normalize(ToGlm(bt.getRotation()));
  // Undoes the shift made in LayoutBody and SyncBody. It uses the centre of mass the compound was
  // built around, which is the one this Bullet pose refers to.
  const glm::vec3 p = ToGlm(bt.getOrigin()) - q * s.laid_out_com;
  Transform& t = rb.transform();
  t.SetPose(p, q);
  // Read back from the transform instead of reusing p and q: under a parent, the stored pose can
  // differ by rounding, and SyncBody compares exactly.
  s.pos = t.Position();
  s.rot = t.Rotation();
  // The body is where the next sync would find it: that sync passes it over (as SyncBody would
  // find nothing to do) until its pose or centre of mass changes.
  s.synced_version = t.PoseVersion();
}

void PhysicsSystem::Impl::Step(float dt) {
  Sync();
  StepWheels(dt);
  for (Rigidbody* rb : bodies) Integrate(*rb, dt);
  // With 0 substeps Bullet takes a single step of exactly dt instead of splitting it into fixed
  // steps, which matches the one Integrate call made for each body.
  world.stepSimulation(dt, 0, dt);
  for (Rigidbody* rb : bodies) WriteBack(*rb);
  // Set before Contacts, so anything that runs there already finds the flag raised; the next Sync
  // clears it.
  sync_needed = true;
  Contacts();
}

}  // namespace engine
