/*
 * Flies a reusable shell. DoProjectile wakes the object, clears its old motion and pushes it off;
 * the flight then ends in Update when the time is up, or in OnTriggerEnter on a hit. Both ends
 * stop the trail and switch the object off, ready for the next shot.
 */
#include "endless/projectile.h"

#include "endless/i_destroyable.h"
#include "endless/traffic_manager.h"
#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"

REGISTER_COMPONENT(EndlessRacer::Projectile)

namespace EndlessRacer {

namespace {
IDestroyable* DestroyableOn(const engine::GameObject& g) {
  for (const auto& c : g.Components())
    if (auto* d = dynamic_cast<IDestroyable*>(c.get())) return d;
  return nullptr;
}
}  // namespace

void Projectile::SetTrail(bool emitting) {
  if (engine::TrailRenderer* t = _trail.Get()) t->emitting = emitting;
}

void Projectile::Init() {
  _rb = gameObject().GetComponent<engine::Rigidbody>();
  _trail = gameObject().GetComponentInChildren<engine::TrailRenderer>(true);
  SetTrail(false);
}

void Projectile::DoProjectile(const glm::vec3& direction, float forceAmount) {
  // The first shot looks up the body and trail itself if Init has not run yet.
  if (!_rb) Init();
  gameObject().SetActive(true);
  if (engine::Rigidbody* rb = _rb.Get()) {
    // A hit leaves the body kinematic, and a kinematic body does not answer to an impulse, so this
    // comes first.
    rb->SetKinematic(false);
    // A shell fired again starts from rest, not with what its last flight left it.
    rb->SetVelocity(glm::vec3(0.f));
    rb->SetAngularVelocity(glm::vec3(0.f));
    rb->AddForce(direction * forceAmount, engine::ForceMode::Impulse);
  }
  _fireTime = engine::Time::time();
  SetTrail(true);
  if (engine::TrailRenderer* t = _trail.Get()) t->Clear();
}

void Projectile::Update() {
  if (engine::Time::time() - _fireTime >= sleepTime) {
    SetTrail(false);
    gameObject().SetActive(false);
  }
}

void Projectile::OnTriggerEnter(engine::Collider& other) {
  // A shell switched off by one hit ignores further contacts from the same flight.
  if (!gameObject().ActiveInHierarchy()) return;
  engine::GameObject& g = other.gameObject();
  if (g.CompareTag("Coin") || g.CompareTag("Player")) return;
  engine::Log::Info(g.Name());
  IDestroyable* target = nullptr;
  // The parent is asked first, because the collider may sit on a child of the object that can be
  // destroyed.
  if (engine::Transform* parent = g.transform().Parent())
    target = DestroyableOn(parent->gameObject());
  if (!target) target = DestroyableOn(g);
  if (target) target->DestroyObject();
  if (TrafficManager* m = TrafficManager::Instance())
    m->ExplosionEffect.DoEffectAndSound(transform());
  if (engine::Rigidbody* rb = _rb.Get()) rb->SetKinematic(true);
  gameObject().SetActive(false);
  SetTrail(false);
}

}  // namespace EndlessRacer
