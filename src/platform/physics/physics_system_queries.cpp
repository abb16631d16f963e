// The physics system's queries: rays, sweeps, sphere overlaps and the character mover.

#include "platform/physics/physics_system_impl.h"

#include "platform/core/insertion_sort.h"

namespace engine {

bool PhysicsSystem::Impl::Accepts(const Collider& c, int mask, bool triggers) const {
  if (c.IsTrigger() && !triggers) return false;
  return LayerInMask(c.gameObject().Layer(), mask);
}

bool PhysicsSystem::Impl::HitTriggers(QueryTriggerInteraction q) const {
  return q == QueryTriggerInteraction::Collide ||
         (q == QueryTriggerInteraction::UseGlobal && self->queriesHitTriggers);
}

// A long ray never needs to reach past the farthest corner of the scene.
float PhysicsSystem::Impl::ClampFarDistance(const glm::vec3& origin, float distance) {
  btVector3 mn, mx;
  broadphase.getBroadphaseAabb(mn, mx);
  float far = 0.f;
  for (int i = 0; i < 8; ++i) {
    const btVector3 corner((i & 1) ? mx.x() : mn.x(), (i & 2) ? mx.y() : mn.y(),
                           (i & 4) ? mx.z() : mn.z());
    far = std::max(far, float((corner - ToBt(origin)).length()));
  }
  if (!std::isfinite(far)) far = 1e6f;
  return std::min(distance, far + 1.f);
}

namespace {

// Resolves the collider a query result stands for, or null when the query should skip it.
Collider* ResultCollider(const btCollisionObject* obj,
                         const btCollisionWorld::LocalShapeInfo* info) {
  const Owner* o = OwnerOf(obj);
  if (!o) return nullptr;
  int index = -1;
  if (o->kind == OwnerKind::Body && info && info->m_shapePart == -1) index = info->m_triangleIndex;
  return ColliderAt(*o, index);
}

// (The index's visitor first: the index calls it for every mesh and moving object a cast meets.)
struct RayQuery : physics_detail::StaticRayIndex::MeshVisitor, btCollisionWorld::RayResultCallback {
  const PhysicsSystem::Impl* impl;
  int mask;
  bool triggers;
  const Rigidbody* ignore;
  bool all;
  // (nearest only) equally near colliders decided as RaycastAll's order does, by instance id
  bool ties_by_id = false;
  bool slender = false;  // (indexed meshes) the box query's triangles, else the ray walk's
  btVector3 from, to;
  using Found = physics_detail::RayFound;
  std::vector<Found>* found = nullptr;  // every collider's nearest hit, when all are asked for
  Found closest{};                      // else the nearest one
  bool has_closest = false;
  int current_child = -1;  // compound child under test

  bool Wants(const btCollisionObject* obj) const {
    const Owner* o = OwnerOf(obj);
    if (!o) return false;
    if (ignore && o->body == ignore) return false;
    if (o->kind != OwnerKind::Body) return impl->Accepts(*o->collider, mask, triggers);
    // A body none of whose colliders the query takes gives nothing (a ray for checkpoints only
    // passes every car over): a hit on it is only ever one of them.
    // (Most queries take the body's own layer: those are told at once.)
    if (LayerInMask(o->layer, mask)) return true;
    for (const Collider* c : o->body->State()->children)
      if (c && impl->Accepts(*c, mask, triggers)) return true;
    return false;
  }

  // (The normal is made unit length only for a hit that is kept.)
  void Report(const btCollisionObject* obj, int child, float f, btVector3 n, int tri) {
    const Owner* o = OwnerOf(obj);
    Collider* c = ColliderAt(*o, child);
    if (!c || !impl->Accepts(*c, mask, triggers)) return;
    if (!all) {
      if (!has_closest || f < closest.fraction ||
          (ties_by_id && f == closest.fraction &&
           c->InstanceId() < closest.collider->InstanceId())) {
        if (n.length2() > 0) n.normalize();
        closest = {c, f, n, tri};
        has_closest = true;
      }
      // A hit as near as the best still comes through when the tie is decided by id.
      m_closestHitFraction =
          ties_by_id ? std::nextafter(closest.fraction, std::numeric_limits<float>::infinity()) : f;
      return;
    }
    auto it =
        std::find_if(found->begin(), found->end(), [c](const Found& x) { return x.collider == c; });
    if (it != found->end() && !(f < it->fraction)) return;
    if (n.length2() > 0) n.normalize();
    if (it == found->end())
      found->push_back({c, f, n, tri});
    else
      *it = {c, f, n, tri};
  }

  // Meshes and hulls go through Bullet; it reports back here.
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
    const btVector3 n =
        normal_in_world ? r.m_hitNormalLocal
                        : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    const int tri = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Report(r.m_collisionObject, current_child, float(r.m_hitFraction), n, tri);
    return m_closestHitFraction;
  }

  void TestShape(const btCollisionObject* obj, const btCollisionShape* shape, const btTransform& t,
                 int child) {
    btScalar f;
    btVector3 n;
    const auto r = physics_detail::RayPrimitive(*shape, t.invXform(from), t.invXform(to), f, n);
    if (r == physics_detail::RayShapeResult::Hit) {
      if (f <= m_closestHitFraction || all) Report(obj, child, float(f), t.getBasis() * n, -1);
    } else if (r == physics_detail::RayShapeResult::Unsupported &&
               shape->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE && Slender(to - from)) {
      // Rays whose box is nearly a line (wheels, rays down) only visit the triangles in it.
      physics_detail::TriangleRay tr(t.invXform(from), t.invXform(to), m_closestHitFraction);
      btVector3 mn = tr.from, mx = tr.from;
      mn.setMin(tr.to);
      mx.setMax(tr.to);
      static_cast<const btConcaveShape*>(shape)->processAllTriangles(&tr, mn, mx);
      if (tr.triangle >= 0)
        Report(obj, child, float(tr.best), t.getBasis() * tr.normal, tr.triangle);
    } else if (r == physics_detail::RayShapeResult::Unsupported) {
      current_child = child;
      const btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
      btCollisionWorld::rayTestSingle(a, b, const_cast<btCollisionObject*>(obj), shape, t, *this);
      current_child = -1;
    }
  }

  bool WantsObject(const btCollisionObject& obj) override { return Wants(&obj); }

  // An indexed mesh's triangles, as the mesh's own walks in TestShape would test them.
  void Triangles(const btCollisionObject& obj, const btVector3& a, const btVector3& b,
                 const physics_detail::StaticRayIndex::Leaf* const* leaves,
                 std::size_t count) override {
    const btTransform& t = obj.getWorldTransform();
    if (slender) {
      physics_detail::SegmentTriangles tr(a, b, m_closestHitFraction);
      for (std::size_t i = 0; i < count; ++i)
        tr.Test(leaves[i]->v, leaves[i]->n, leaves[i]->triangle);
      if (tr.triangle >= 0) Report(&obj, -1, float(tr.best), t.getBasis() * tr.normal, tr.triangle);
      return;
    }
    // The ray walk's triangle test (Bullet's triangle ray callback, back faces filtered), step for
    // step on the same numbers, with the leaf's normal worked out beforehand.
    btScalar limit = m_closestHitFraction;
    for (std::size_t i = 0; i < count; ++i) {
      const btVector3* v = leaves[i]->v;
      const btVector3& n = leaves[i]->n;
      const btScalar dist = v[0].dot(n);
      btScalar dist_a = n.dot(a);
      dist_a -= dist;
      btScalar dist_b = n.dot(b);
      dist_b -= dist;
      if (dist_a * dist_b >= btScalar(0)) continue;  // both ends on one side
      if (dist_a <= btScalar(0)) continue;           // a back face
      const btScalar proj_length = dist_a - dist_b;
      const btScalar distance = dist_a / proj_length;
      if (!(distance < limit)) continue;
      btScalar edge_tolerance = n.length2();
      edge_tolerance *= btScalar(-0.0001);
      btVector3 point;
      point.setInterpolate3(a, b, distance);
      if (!physics_detail::WithinEdgesAround(v, point, n, edge_tolerance)) continue;
      btVector3 normal = n;
      normal.normalize();
      Report(&obj, -1, float(distance), t.getBasis() * normal, leaves[i]->triangle);
      limit = m_closestHitFraction;
    }
  }

  void TestObject(const btCollisionObject* obj) {
    const btCollisionShape* shape = obj->getCollisionShape();
    const btTransform& t = obj->getWorldTransform();
    if (!shape->isCompound()) {
      TestShape(obj, shape, t, -1);
      return;
    }
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    // How high the ray runs in the body's frame, widened far past any rounding: a box child wholly
    // above or below that cannot be hit, so its world pose need not be built (most children a
    // ray reaches are those of the ray's own car, whose rays run under the body's box).
    btScalar low = 0, high = 0;
    bool have_range = false;
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
      const btCollisionShape* child = compound->getChildShape(i);
      const btTransform& pose = compound->getChildTransform(i);
      if (child->getShapeType() == BOX_SHAPE_PROXYTYPE && impl->self->useClearChildTest) {
        if (!have_range) {
          have_range = true;
          const btMatrix3x3& r = t.getBasis();
          const btVector3& o = t.getOrigin();
          const btVector3 up(r[0].y(), r[1].y(), r[2].y());  // the body's y axis in the world
          const btScalar a = up.dot(from - o), b = up.dot(to - o);
          const btVector3 far = o.absolute() + from.absolute();
          const btScalar pad =
              kClearOfChild + kClearPerMetre * std::max({far.x(), far.y(), far.z()});
          low = std::min(a, b) - pad;
          high = std::max(a, b) + pad;
        }
        if (ClearOf(static_cast<const btBoxShape&>(*child), pose, low, high)) continue;
      }
      TestShape(obj, child, t * pose, i);
    }
  }

  // Margins of the test above: far beyond the rounding of the poses and of the box test at any
  // distance from the origin a scene has.
  static constexpr btScalar kClearOfChild = 0.05f;
  static constexpr btScalar kClearPerMetre = 1e-5f;

  // Whether the box (posed in its body's frame) lies wholly above or below heights low..high.
  static bool ClearOf(const btBoxShape& box, const btTransform& pose, btScalar low, btScalar high) {
    const btScalar reach = pose.getBasis()[1].absolute().dot(box.getHalfExtentsWithMargin());
    const btScalar y = pose.getOrigin().y();
    return y - reach > high || y + reach < low;
  }
};

// Walks the broadphase boxes along the ray and tests each candidate exactly.
struct RayWalk : btBroadphaseRayCallback {
  RayQuery& q;
  explicit RayWalk(RayQuery& query) : q(query) {
    btVector3 dir = q.to - q.from;
    m_lambda_max = dir.length();
    dir /= m_lambda_max;
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] =
          dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
  }
  bool process(const btBroadphaseProxy* proxy) override {
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (q.Wants(obj)) q.TestObject(obj);
    return true;
  }
};

RaycastHit MakeHit(Collider* c, const glm::vec3& point, const glm::vec3& normal, float distance,
                   int triangle) {
  RaycastHit h;
  h.point = point;
  h.normal = normal;
  h.distance = distance;
  h.collider = c;
  h.rigidbody = c->attachedRigidbody();
  h.transform = h.rigidbody ? &h.rigidbody->transform() : &c->transform();
  h.triangleIndex = triangle;
  return h;
}

struct SweepQuery : btCollisionWorld::ConvexResultCallback {
  const PhysicsSystem::Impl* impl;
  int mask;
  bool triggers;
  const btCollisionObject* self_object = nullptr;
  btVector3 direction;
  Collider* best = nullptr;
  float fraction = 1.f;
  btVector3 normal, point;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (obj == self_object) return false;
    const Owner* o = OwnerOf(obj);
    if (!o) return false;
    if (o->kind != OwnerKind::Body && !impl->Accepts(*o->collider, mask, triggers)) return false;
    return true;
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
    Collider* c = ResultCollider(r.m_hitCollisionObject, r.m_localShapeInfo);
    if (!c || !impl->Accepts(*c, mask, triggers)) return m_closestHitFraction;
    btVector3 n = normal_in_world
                      ? r.m_hitNormalLocal
                      : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.length2() > 0) n.normalize();
    // Touching at the start while moving away is no hit: that is how sliding gets free.
    if (n.dot(direction) >= -1e-4f) return m_closestHitFraction;
    if (r.m_hitFraction < fraction || !best) {
      best = c;
      fraction = float(r.m_hitFraction);
      normal = n;
      point = r.m_hitPointLocal;
      m_closestHitFraction = r.m_hitFraction;
    }
    return m_closestHitFraction;
  }
};

struct OverlapQuery : btCollisionWorld::ContactResultCallback {
  const PhysicsSystem::Impl* impl;
  const btCollisionObject* probe;
  int mask;
  bool triggers;
  std::vector<Collider*> found;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (obj == probe) return false;
    const Owner* o = OwnerOf(obj);
    if (!o) return false;
    if (o->kind != OwnerKind::Body && !impl->Accepts(*o->collider, mask, triggers)) return false;
    return true;
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    const bool probe_first = w0->getCollisionObject() == probe;
    const btCollisionObject* other =
        probe_first ? w1->getCollisionObject() : w0->getCollisionObject();
    const int index = probe_first ? i1 : i0;
    const Owner* o = OwnerOf(other);
    if (!o || cp.getDistance() > 0.f) return 0;
    Collider* c = ColliderAt(*o, index);
    if (c && impl->Accepts(*c, mask, triggers) &&
        std::find(found.begin(), found.end(), c) == found.end())
      found.push_back(c);
    return 0;
  }
};

}  // namespace

namespace {

// Sets the filters of `q`, which every ray of one query shares.
void SetFilters(const PhysicsSystem::Impl& impl, int layer_mask, QueryTriggerInteraction triggers,
                const Rigidbody* ignore, bool all, RayQuery& q) {
  q.impl = &impl;
  q.mask = layer_mask;
  q.triggers = impl.HitTriggers(triggers);
  q.ignore = ignore;
  q.all = all;
  q.m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
}

// Walks one ray through the broadphase into `q` (its filters set); false for a ray that cannot be
// cast. `dir` and `dist` are the unit direction and the length walked.
bool CastRay(PhysicsSystem::Impl& impl, const glm::vec3& origin, const glm::vec3& direction,
             float max_distance, RayQuery& q, glm::vec3& dir, float& dist) {
  const float len = glm::length(direction);
  if (!(len > 0.f) || !(max_distance > 0.f) || !std::isfinite(len)) return false;
  if (impl.sync_needed) impl.Sync();
  dir = direction / len;
  dist = impl.ClampDistance(origin, max_distance);
  q.from = ToBt(origin);
  q.to = ToBt(origin + dir * dist);
  RayWalk walk(q);
  if (impl.self->useRayIndex && physics_detail::StaticRayIndex::Serves(q.from, q.to)) {
    q.slender = Slender(q.to - q.from);
    impl.ray_index.Cast(impl.world, q.from, q.to, q.slender, q.triggers, q.mask, walk, q);
  } else {
    impl.ray_regions.RayTest(q.from, q.to, walk);
  }
  return true;
}

// The closest hit `q` found along a ray cast from `origin`.
RaycastHit ClosestOf(const RayQuery& q, const glm::vec3& origin, const glm::vec3& dir, float dist) {
  const auto& f = q.closest;
  return MakeHit(f.collider, origin + dir * (f.fraction * dist), ToGlm(f.normal), f.fraction * dist,
                 f.triangle);
}

// The closest hit of a ray cast with `q` (its filters set), which starts afresh for each ray.
bool ClosestHit(PhysicsSystem::Impl& impl, const glm::vec3& origin, const glm::vec3& direction,
                float max_distance, RayQuery& q, RaycastHit* hit) {
  q.has_closest = false;
  q.m_closestHitFraction = 1;
  glm::vec3 dir;
  float dist = 0;
  if (!CastRay(impl, origin, direction, max_distance, q, dir, dist) || !q.has_closest) return false;
  if (hit) *hit = ClosestOf(q, origin, dir, dist);
  return true;
}

// The closest hit of a ray; `ties_by_id` decides equally near colliders as RaycastAll lists them.
bool ClosestHit(PhysicsSystem::Impl& impl, const glm::vec3& origin, const glm::vec3& direction,
                float max_distance, int layer_mask, QueryTriggerInteraction triggers,
                const Rigidbody* ignore, bool ties_by_id, RaycastHit* hit) {
  RayQuery q;
  q.ties_by_id = ties_by_id;
  SetFilters(impl, layer_mask, triggers, ignore, false, q);
  return ClosestHit(impl, origin, direction, max_distance, q, hit);
}

}  // namespace

bool PhysicsSystem::Raycast(const glm::vec3& origin, const glm::vec3& direction, float max_distance,
                            int layer_mask, QueryTriggerInteraction triggers, RaycastHit* hit,
                            const Rigidbody* ignore) {
  return ClosestHit(*impl_, origin, direction, max_distance, layer_mask, triggers, ignore, false,
                    hit);
}

unsigned PhysicsSystem::RaycastEach(const glm::vec3& origin, std::span<const glm::vec3> directions,
                                    std::span<RaycastHit> hits, float max_distance, int layer_mask,
                                    QueryTriggerInteraction triggers) {
  // One query, its filters set once, cast along every ray.
  RayQuery q;
  SetFilters(*impl_, layer_mask, triggers, nullptr, false, q);
  unsigned found = 0;
  for (std::size_t i = 0; i < directions.size() && i < hits.size() && i < 32; ++i)
    if (ClosestHit(*impl_, origin, directions[i], max_distance, q, &hits[i])) found |= 1u << i;
  return found;
}

bool PhysicsSystem::RaycastFirst(const glm::vec3& origin, const glm::vec3& direction,
                                 float max_distance, int layer_mask,
                                 QueryTriggerInteraction triggers, RaycastHit* hit) {
  return ClosestHit(*impl_, origin, direction, max_distance, layer_mask, triggers, nullptr, true,
                    hit);
}

std::vector<RaycastHit> PhysicsSystem::RaycastAll(const glm::vec3& origin,
                                                  const glm::vec3& direction, float max_distance,
                                                  int layer_mask,
                                                  QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> out;
  RaycastAll(origin, direction, max_distance, layer_mask, triggers, out);
  return out;
}

void PhysicsSystem::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                               float max_distance, int layer_mask, QueryTriggerInteraction triggers,
                               std::vector<RaycastHit>& out, const Rigidbody* ignore) {
  out.clear();
  std::vector<physics_detail::RayFound>& found = impl_->ray_found;
  found.clear();
  RayQuery q;
  q.found = &found;
  SetFilters(*impl_, layer_mask, triggers, ignore, true, q);
  glm::vec3 dir;
  float dist = 0;
  if (!CastRay(*impl_, origin, direction, max_distance, q, dir, dist)) return;
  // Nearest first, equally near ones by id: a stable insertion sort (a ray meets few colliders).
  auto before = [](const RayQuery::Found& a, const RayQuery::Found& b) {
    if (a.fraction != b.fraction) return a.fraction < b.fraction;
    return a.collider->InstanceId() < b.collider->InstanceId();
  };
  InsertionSort(found.begin(), found.end(), before);
  for (const auto& f : found)
    out.push_back(MakeHit(f.collider, origin + dir * (f.fraction * dist), ToGlm(f.normal),
                          f.fraction * dist, f.triangle));
}

std::vector<Collider*> PhysicsSystem::OverlapSphere(const glm::vec3& center, float radius,
                                                    int layer_mask,
                                                    QueryTriggerInteraction triggers) {
  if (!(radius > 0.f)) return {};
  if (impl_->sync_needed) impl_->Sync();
  RayQuery filter;  // reuses the ray's object filter
  filter.impl = impl_.get();
  filter.mask = layer_mask;
  filter.triggers = impl_->HitTriggers(triggers);
  filter.ignore = nullptr;
  struct Candidates : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*> objects;
    bool process(const btBroadphaseProxy* proxy) override {
      objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      return true;
    }
  } candidates;
  const btVector3 c = ToBt(center), e(radius, radius, radius);
  impl_->broadphase.aabbTest(c - e, c + e, candidates);

  std::vector<Collider*> found;
  auto add = [&](const btCollisionObject* obj, int child) {
    Collider* col = ColliderAt(*OwnerOf(obj), child);
    if (col && impl_->Accepts(*col, layer_mask, filter.triggers) &&
        std::find(found.begin(), found.end(), col) == found.end())
      found.push_back(col);
  };
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), c));
  for (const btCollisionObject* obj : candidates.objects) {
    if (!filter.Wants(obj)) continue;
    const btCollisionShape* shape = obj->getCollisionShape();
    const btTransform& t = obj->getWorldTransform();
    bool fallback = false;
    auto test = [&](const btCollisionShape* s, const btTransform& st, int child) {
      const auto r = physics_detail::SphereTouches(*s, st.invXform(c), radius);
      if (r == physics_detail::SphereShapeResult::Touching) add(obj, child);
      if (r == physics_detail::SphereShapeResult::Unsupported) fallback = true;
    };
    if (shape->isCompound()) {
      const auto* compound = static_cast<const btCompoundShape*>(shape);
      for (int i = 0; i < compound->getNumChildShapes(); ++i)
        test(compound->getChildShape(i), t * compound->getChildTransform(i), i);
    } else {
      test(shape, t, -1);
    }
    if (fallback) {
      // Hulls: Bullet's exact pair test.
      OverlapQuery q;
      q.impl = impl_.get();
      q.probe = &probe;
      q.mask = layer_mask;
      q.triggers = filter.triggers;
      impl_->world.contactPairTest(&probe, const_cast<btCollisionObject*>(obj), q);
      for (Collider* col : q.found)
        if (std::find(found.begin(), found.end(), col) == found.end()) found.push_back(col);
    }
  }
  std::stable_sort(found.begin(), found.end(), [](Collider* a, Collider* b) {
    return a->CreationOrder() < b->CreationOrder();
  });
  return found;
}

bool PhysicsSystem::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                               float max_distance, int layer_mask, QueryTriggerInteraction triggers,
                               RaycastHit* hit) {
  const float len = glm::length(direction);
  if (!(len > 0.f) || !(radius > 0.f) || !(max_distance > 0.f)) return false;
  if (impl_->sync_needed) impl_->Sync();
  const glm::vec3 dir = direction / len;
  const float dist = impl_->ClampDistance(origin, max_distance);
  btSphereShape sphere(radius);
  SweepQuery q;
  q.impl = impl_.get();
  q.mask = layer_mask;
  q.triggers = impl_->HitTriggers(triggers);
  q.direction = ToBt(dir);
  const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  const btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * dist));
  impl_->world.convexSweepTest(&sphere, from, to, q, 0.f);
  if (!q.best) return false;
  if (hit) *hit = MakeHit(q.best, ToGlm(q.point), ToGlm(q.normal), q.fraction * dist, -1);
  return true;
}

int PhysicsSystem::MoveController(CharacterController& cc, const glm::vec3& motion) {
  ColliderState& s = *cc.State();
  Transform& t = cc.transform();
  if (!s.object || !s.shape) {
    t.SetPosition(t.Position() + motion);
    return CollisionFlags::None;
  }
  if (impl_->sync_needed) impl_->Sync();
  auto* convex = static_cast<btConvexShape*>(s.shape.get());
  const int layer = cc.gameObject().Layer();
  const int mask = ~static_cast<int>(impl_->ignore[layer & 31]);
  const glm::quat rot = t.Rotation();
  glm::vec3 pos = t.Position();
  glm::vec3 remaining = motion;
  int flags = CollisionFlags::None;
  const float skin = std::max(cc.skinWidth, 0.f);
  const float cos_slope = std::cos(glm::radians(std::clamp(cc.slopeLimit, 0.f, 90.f)));
  for (int iteration = 0; iteration < 4; ++iteration) {
    const float len = glm::length(remaining);
    if (len < 1e-6f) break;
    const glm::vec3 dir = remaining / len;
    SweepQuery q;
    q.impl = impl_.get();
    q.mask = mask;
    q.triggers = false;
    q.self_object = s.object.get();
    q.direction = ToBt(dir);
    const glm::vec3 start = pos + rot * s.offset;
    const btTransform from(ToBt(rot), ToBt(start));
    const btTransform to(ToBt(rot), ToBt(start + dir * (len + skin)));
    impl_->world.convexSweepTest(convex, from, to, q, 0.f);
    if (!q.best) {
      pos += remaining;
      break;
    }
    const float travel = std::max(0.f, q.fraction * (len + skin) - skin);
    pos += dir * std::min(travel, len);
    const glm::vec3 n = ToGlm(q.normal);
    if (n.y >= cos_slope)
      flags |= CollisionFlags::Below;
    else if (n.y <= -0.7f)
      flags |= CollisionFlags::Above;
    else
      flags |= CollisionFlags::Sides;
    remaining = dir * (len - std::min(travel, len));
    const float into = glm::dot(remaining, n);
    if (into < 0.f) remaining -= n * into;
  }
  t.SetPosition(pos);
  s.pos = t.Position();
  s.rot = t.Rotation();
  s.object->setWorldTransform(impl_->SinglePose(cc, s));
  impl_->world.updateSingleAabb(s.object.get());
  return flags;
}

}  // namespace engine
