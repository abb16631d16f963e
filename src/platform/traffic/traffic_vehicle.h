#pragma once
// A road-traffic vehicle. The traffic (RoadTraffic) places it on a lane and drives it along the
// lane's waypoints at a speed drawn from [minPossibleSpeed, maxPossibleSpeed] km/h, keeping its
// distance to what is ahead. The game extends it by subclassing and overriding the hooks:
//
//   OnActivated()           each time the traffic puts it on a lane (new or taken from the pool),
//                           before its speed is drawn: a hook may rewrite the speed range;
//   OnVehicleCollision(c)   on every collision contact;
//   VehicleUpdate()         every frame while active, after the traffic has driven it.
//
// A hook that pushes the vehicle around calls Halt() first, so the traffic stops driving it.
// Despawn() hands it back to the traffic, which parks it for reuse (its fields stay as they are).

#include <string>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/assets/fields.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace engine {

class RoadTraffic;
class TrafficLane;

class TrafficVehicle : public Component {
 public:
  int minPossibleSpeed = 30;  // km/h
  int maxPossibleSpeed = 60;
  float length = 4.5f;        // bumper to bumper, for the following distance
  float acceleration = 3.f;   // m/s^2
  float braking = 8.f;        // m/s^2
  float fadeDuration = 1.5f;  // seconds of the body fade

  // Driving state.
  bool IsDriving() const { return driving_; }
  // Current speed in km/h (0 once halted).
  float CurrentSpeed() const { return driving_ ? speed_ * 3.6f : 0.f; }
  // The speed drawn for this trip, km/h (negative until drawn).
  float TargetSpeed() const { return target_kmh_; }
  TrafficLane* lane() const { return lane_.Get(); }
  int segment() const { return segment_; }
  RoadTraffic* owner() const { return owner_.Get(); }
  const std::string& templatePath() const { return template_; }

  // Stops driving where it is (a crash, a push); the traffic takes it back later.
  void Halt();
  // Hands it back to the traffic now (or just deactivates it without one).
  void Despawn();

  // The body fade: inspectable progress 0..1 that a renderer applies to the body materials.
  void StartFade();
  void StopFade();
  bool IsFading() const { return fading_; }
  float FadeAmount() const { return fade_; }

  void Update() final;
  void OnCollisionEnter(const Collision& collision) final;

  RECORD_FIELDS(minPossibleSpeed, maxPossibleSpeed, length, acceleration, braking, fadeDuration)

 protected:
  virtual void OnActivated() {}
  virtual void OnVehicleCollision(const Collision& collision) {}
  virtual void VehicleUpdate() {}

 private:
  friend class RoadTraffic;
  Ref<RoadTraffic> owner_;
  Ref<TrafficLane> lane_;
  std::string template_;
  int segment_ = 0;    // driving from waypoint segment_ toward the next one
  float along_ = 0.f;  // metres into the segment
  float speed_ = 0.f;  // m/s
  float target_kmh_ = -1.f;
  bool driving_ = false;
  bool finished_ = false;  // reached the end of a lane that goes nowhere
  bool fading_ = false;
  float fade_ = 0.f;
  // The facing along the segment last driven, kept while the vehicle stays on it.
  glm::vec3 facing_from_{0.f}, facing_to_{0.f};
  glm::quat facing_{1.f, 0.f, 0.f, 0.f};
  bool facing_known_ = false;
};

}  // namespace engine
