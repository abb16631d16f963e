// The physics system's contacts: the touching pairs of a step and the trigger and collision
// callbacks they raise.

#include "platform/physics/physics_system_impl.h"

namespace engine {

void PhysicsSystem::Impl::Contacts() {
  // Pairs are filled in place: a spare keeps its contact list's room from an earlier step.
  std::vector<Pair>& now = gathered;
  size_t used = 0;
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int count = m->getNumContacts();
    if (count == 0) continue;
    const Owner* o0 = OwnerOf(m->getBody0());
    const Owner* o1 = OwnerOf(m->getBody1());
    if (!o0 || !o1) continue;
    for (int j = 0; j < count; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() > kContactOffset) continue;
      Collider* c0 = ColliderAt(*o0, pt.m_index0);
      Collider* c1 = ColliderAt(*o1, pt.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      const bool trigger = c0->IsTrigger() || c1->IsTrigger();
      if (!trigger && (o0->kind == OwnerKind::Controller || o1->kind == OwnerKind::Controller))
        continue;
      const bool flip = c0->InstanceId() > c1->InstanceId();
      Collider* a = flip ? c1 : c0;
      Collider* b = flip ? c0 : c1;
      const PairKey key{a->InstanceId(), b->InstanceId()};
      // Points of one pair come together, so the last pair is the likely one.
      Pair* it = nullptr;
      if (used > 0 && now[used - 1].key == key) {
        it = &now[used - 1];
      } else {
        for (size_t k = 0; k < used; ++k)
          if (now[k].key == key) {
            it = &now[k];
            break;
          }
      }
      if (!it) {
        if (used == now.size()) now.emplace_back();
        it = &now[used++];
        it->key = key;
        it->a = Ref<Collider>(a);
        it->b = Ref<Collider>(b);
        it->trigger = trigger;
        it->contacts.clear();
      }
      if (trigger) continue;
      // Bullet's normal points from body1 toward body0.
      glm::vec3 normal = ToGlm(pt.m_normalWorldOnB);
      if (flip) normal = -normal;
      const glm::vec3 point =
          (ToGlm(pt.getPositionWorldOnA()) + ToGlm(pt.getPositionWorldOnB())) * 0.5f;
      it->contacts.push_back(
          {point, normal, float(pt.getDistance()), float(pt.getAppliedImpulse())});
    }
  }
  // Sorted through pointers (a pair is too big to move about). Keys are unique, so the order
  // after sorting does not depend on the sort.
  sorted.clear();
  for (size_t k = 0; k < used; ++k) sorted.push_back(&now[k]);
  std::sort(sorted.begin(), sorted.end(),
            [](const Pair* x, const Pair* y) { return x->key < y->key; });

  const std::vector<Pair*>& previous = touching;
  events.clear();
  size_t pi = 0;
  for (const Pair* p : sorted) {
    while (pi < previous.size() && previous[pi]->key < p->key) {
      events.push_back({ContactPhase::Exit, previous[pi]});
      ++pi;
    }
    if (pi < previous.size() && previous[pi]->key == p->key) {
      events.push_back({ContactPhase::Stay, p});
      ++pi;
    } else {
      events.push_back({ContactPhase::Enter, p});
    }
  }
  for (; pi < previous.size(); ++pi) events.push_back({ContactPhase::Exit, previous[pi]});

  for (const ContactEvent& e : events) {
    Collider* a = e.pair->a.Get();
    Collider* b = e.pair->b.Get();
    if (!a || !b) continue;
    // A collider taken out of the scene leaves silently.
    if (e.phase == ContactPhase::Exit && (!a->State()->system || !b->State()->system)) continue;
    const int phase = e.phase == ContactPhase::Enter ? 0 : e.phase == ContactPhase::Stay ? 1 : 2;
    if (e.pair->trigger)
      DispatchTrigger(phase, *a, *b, receivers);
    else
      DispatchCollision(phase, *e.pair, receivers, collision);
  }
  // This step's pairs become the touching ones; the last step's become spares, where they lie.
  // (Swapping the vectors keeps the pointers to their pairs.)
  std::swap(pairs, gathered);
  std::swap(touching, sorted);
}

bool PhysicsSystem::Impl::HasStayReceivers(Collider& c) {
  ColliderState& s = *c.State();
  const Rigidbody* body = c.attachedRigidbody();
  const GameObject* body_object =
      body && &body->gameObject() != &c.gameObject() ? &body->gameObject() : nullptr;
  const unsigned long long versions[2] = {c.gameObject().ComponentsVersion(),
                                          body_object ? body_object->ComponentsVersion() : 0};
  if (versions[0] == s.stay_versions[0] && versions[1] == s.stay_versions[1])
    return s.stay_receivers;
  auto any = [](const GameObject& g) {
    for (const auto& comp : g.Components())
      if (comp->Phases() & Component::kTriggerStay) return true;
    return false;
  };
  s.stay_receivers = any(c.gameObject()) || (body_object && any(*body_object));
  s.stay_versions[0] = versions[0];
  s.stay_versions[1] = versions[1];
  return s.stay_receivers;
}

void PhysicsSystem::Impl::DispatchTrigger(int phase, Collider& a, Collider& b,
                                          std::vector<Component*>& rx) {
  // Most touching pairs stay with nobody listening: told without walking their components.
  if (phase == 1 && !HasStayReceivers(a) && !HasStayReceivers(b)) return;
  // A stay goes only to the types that override OnTriggerStay: the others' would do nothing.
  const std::uint8_t hooks = phase == 1 ? Component::kTriggerStay : Component::kTriggerHooks;
  auto send = [&](Collider& self_c, Collider& other) {
    Receivers(self_c, hooks, rx);
    if (rx.empty()) return;
    Ref<Collider> other_ref(other);
    for (Component* comp : rx) {
      if (!comp->IsAlive() || !other_ref) continue;
      if (!comp->gameObject().ActiveInHierarchy()) continue;
      const char* hook = phase == 0   ? "OnTriggerEnter"
                         : phase == 1 ? "OnTriggerStay"
                                      : "OnTriggerExit";
      GuardedCall(*comp, hook, [&] {
        if (phase == 0)
          comp->OnTriggerEnter(other);
        else if (phase == 1)
          comp->OnTriggerStay(other);
        else
          comp->OnTriggerExit(other);
      });
    }
  };
  Ref<Collider> bref(b);
  send(a, b);
  if (bref) send(b, a);
}

void PhysicsSystem::Impl::MakeCollision(const Pair& p, bool for_a, Collision& col) {
  Collider& self_c = for_a ? *p.a.Get() : *p.b.Get();
  Collider& other = for_a ? *p.b.Get() : *p.a.Get();
  col.contacts.clear();
  col.relativeVelocity = glm::vec3(0.f);
  col.collider = &other;
  col.rigidbody = other.attachedRigidbody();
  col.gameObject = &other.gameObject();
  col.transform = col.rigidbody ? &col.rigidbody->transform() : &other.transform();
  float impulse = 0.f;
  glm::vec3 normal_sum(0.f);
  for (const PairContact& pc : p.contacts) {
    // Seen from a, normals point from b toward a.
    const glm::vec3 n = for_a ? pc.normal_on_b : -pc.normal_on_b;
    col.contacts.push_back({pc.point, n, pc.separation, &self_c, &other});
    impulse += pc.impulse;
    normal_sum += n * pc.impulse;
  }
  col.impulse = normal_sum;
  (void)impulse;
  if (!p.contacts.empty()) {
    const glm::vec3 at = p.contacts.front().point;
    col.relativeVelocity = PreVelocityAt(other, at) - PreVelocityAt(self_c, at);
  }
}

// `col` is scratch, filled afresh for each side.
void PhysicsSystem::Impl::DispatchCollision(int phase, const Pair& p, std::vector<Component*>& rx,
                                            Collision& col) {
  for (int side = 0; side < 2; ++side) {
    if (!p.a || !p.b) return;
    Collider& self_c = side == 0 ? *p.a.Get() : *p.b.Get();
    Receivers(self_c, Component::kCollisionHooks, rx);
    if (rx.empty()) continue;
    MakeCollision(p, side == 0, col);
    for (Component* comp : rx) {
      if (!comp->IsAlive() || !comp->gameObject().ActiveInHierarchy()) continue;
      const char* hook = phase == 0   ? "OnCollisionEnter"
                         : phase == 1 ? "OnCollisionStay"
                                      : "OnCollisionExit";
      GuardedCall(*comp, hook, [&] {
        if (phase == 0)
          comp->OnCollisionEnter(col);
        else if (phase == 1)
          comp->OnCollisionStay(col);
        else
          comp->OnCollisionExit(col);
      });
    }
  }
}

}  // namespace engine
