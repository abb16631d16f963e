#include "level/props/collectible.h"

#include "data/event_manager.h"
#include "level/car_properties.h"
#include "level/props/car_particles_link.h"
#include "level/props/track_car.h"
#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"
#include "platform/tween/tweens.h"

REGISTER_COMPONENT(Collectible)

namespace {
constexpr float kFlightSeconds = 0.5f;
constexpr float kShrinkSeconds = 0.4f;
constexpr float kFlightRise = 3.f;  // metres up while it shrinks away
}  // namespace

void Collectible::Awake() {
  local_position_ = transform().LocalPosition();
  local_scale_ = transform().LocalScale();
}

void Collectible::OnEnable() {
  // Shown again (the next lap): it may pay again, from where it was placed.
  if (!taken_) return;
  taken_ = false;
  move_.Kill();
  transform().SetLocalPosition(local_position_);
}

void Collectible::OnTriggerEnter(engine::Collider& other) {
  if (TrackCar::IsPlayer(other)) {
    if (taken_) return;
    taken_ = true;
    if (EventManager* hub = EventManager::instance.Get()) hub->OnCollectiblePickup.Invoke(Type);
    if (Type == CollectibleType::BlueNitro || Type == CollectibleType::OrangeNitro)
      gameObject().SetActive(false);
    else
      FlyAway();
    return;
  }
  if (!TrackCar::IsOpponent(other)) return;
  if (Type != CollectibleType::BlueNitro && Type != CollectibleType::OrangeNitro) return;
  engine::GameObject& car = TrackCar::Body(other);
  if (!car.GetComponentInChildren<CarProperties>(true)) return;
  CarParticlesLink::Of(&car).PlayCollectiblesParticle(true);
}

// The coin or star rises and shrinks to nothing, then hides; the manager's lap return scales it
// back up where it was placed.
void Collectible::FlyAway() {
  engine::GameObject& self = gameObject();
  move_ = engine::Tweens::LocalMove(self, local_position_ + glm::vec3(0, kFlightRise, 0),
                                    kFlightSeconds)
              .SetEase(engine::Ease::Linear)
              .OnComplete(this, [this] {
                gameObject().SetActive(false);
                transform().SetLocalPosition(local_position_);
              });
  scale_ = engine::Tweens::Scale(self, 0.f, kShrinkSeconds).SetEase(engine::Ease::Linear);
}
