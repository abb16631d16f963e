/*
 * Keeps a vehicle's halt and fade state and hands the vehicle back to its traffic, while the
 * per-frame and collision callbacks pass on to the subclass hooks.
 */
#include "platform/traffic/traffic_vehicle.h"

#include <algorithm>

#include "platform/assets/component_registry.h"
#include "platform/core/clock.h"
#include "platform/core/game_object.h"
#include "platform/traffic/road_traffic.h"

namespace engine {

REGISTER_COMPONENT(TrafficVehicle)

void TrafficVehicle::Halt() {
  driving_ = false;
  speed_ = 0.f;
}

void TrafficVehicle::Despawn() {
  if (RoadTraffic* traffic = owner_.Get()) {
    traffic->Recycle(*this);
    return;
  }
  Halt();
  gameObject().SetActive(false);
}

void TrafficVehicle::StartFade() {
  if (fading_) return;
  fading_ = true;
  fade_ = 0.f;
}

void TrafficVehicle::StopFade() {
  fading_ = false;
  fade_ = 0.f;
}

void TrafficVehicle::Update() {
  // A zero or negative duration jumps to 1 instead of dividing by it; fading_ stays true at 1
  // until StopFade.
  if (fading_)
    fade_ = fadeDuration > 0.f ? std::min(1.f, fade_ + Time::deltaTime() / fadeDuration) : 1.f;
  VehicleUpdate();
}

void TrafficVehicle::OnCollisionEnter(const Collision& collision) {
  OnVehicleCollision(collision);
}

}  // namespace engine
