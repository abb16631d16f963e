/*
 * Takes a pickup from shown to taken and back. The trigger raises the event, taken_ blocks a
 * second one, and the child models vanish or fly off until Regrow clears the flag. Awake records
 * the children's placed positions and scales by index, and the later steps restore from these
 * lists, so the order of the children must not change afterwards. ShowModel is the common reset
 * for hiding, showing and regrowing.
 */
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
// Shorter than the flight, so the model has already shrunk to nothing when the end of the rise
// hides it.
constexpr float kShrinkSeconds = 0.4f;
constexpr float kFlightRise = 3.f;  // metres up while it shrinks away
}  // namespace

void Collectible::Awake() {
  for (engine::Transform* child : transform().Children()) {
    model_positions_.push_back(child->LocalPosition());
    model_scales_.push_back(child->LocalScale());
  }
}

void Collectible::OnTriggerEnter(engine::Collider& other) {
  if (TrackCar::IsPlayer(other)) {
    if (taken_) return;
    // Set before the event, so a second collider of the same car, or a listener that leads back
    // here, cannot collect it twice.
    taken_ = true;
    if (EventManager* hub = EventManager::instance.Get()) hub->OnCollectiblePickup.Invoke(Type);
    if (Type == CollectibleType::BlueNitro || Type == CollectibleType::OrangeNitro)
      ShowModel(false);
    else
      FlyAway();
    return;
  }
  if (taken_ || !TrackCar::IsOpponent(other)) return;
  if (Type != CollectibleType::BlueNitro && Type != CollectibleType::OrangeNitro) return;
  engine::GameObject& car = TrackCar::Body(other);
  if (!car.GetComponentInChildren<CarProperties>(true)) return;
  CarParticlesLink::Of(&car).PlayCollectiblesParticle(true);
}

void Collectible::ShowModel(bool shown) {
  move_.Kill();
  scale_.Kill();
  const auto& children = transform().Children();
  for (std::size_t i = 0; i < children.size(); ++i) {
    engine::GameObject& model = children[i]->gameObject();
    // move_ and scale_ keep just the last child's tweens; this stops those of the other children
    // and the growth started by Regrow, which is not stored.
    engine::Tweens::Kill(model);
    if (i < model_positions_.size()) {
      children[i]->SetLocalPosition(model_positions_[i]);
      children[i]->SetLocalScale(model_scales_[i]);
    }
    model.SetActive(shown);
  }
}

// The coin or star rises and shrinks to nothing, then is gone until the next lap.
void Collectible::FlyAway() {
  const auto& children = transform().Children();
  for (std::size_t i = 0; i < children.size() && i < model_positions_.size(); ++i) {
    engine::GameObject& model = children[i]->gameObject();
    move_ = engine::Tweens::LocalMove(model, model_positions_[i] + glm::vec3(0, kFlightRise, 0),
                                      kFlightSeconds)
                .SetEase(engine::Ease::Linear);
    scale_ = engine::Tweens::Scale(model, 0.f, kShrinkSeconds).SetEase(engine::Ease::Linear);
  }
  // Each child's rise takes the same time, so the last one's end serves for all. ShowModel then
  // also puts the models back at their placed pose, ready for the next showing.
  move_.OnComplete(this, [this] { ShowModel(false); });
}

void Collectible::SetModelShown(bool shown) {
  ShowModel(shown && !taken_);
}

void Collectible::Regrow(float seconds) {
  // Comes first because it stops a flight still running, whose end would hide the model again, and
  // restores the positions; the scales are then set to zero to grow from.
  ShowModel(true);
  taken_ = false;
  const auto& children = transform().Children();
  for (std::size_t i = 0; i < children.size() && i < model_scales_.size(); ++i) {
    children[i]->SetLocalScale(glm::vec3(0.f));
    engine::Tweens::Scale(children[i]->gameObject(), model_scales_[i], seconds);
  }
}
