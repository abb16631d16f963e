#pragma once
// The game's traffic vehicle. On top of the road traffic's own driving it scales the vehicle's
// speed range by the level's place in its mode, takes a push when a car rams it (the player's ram
// also fills 5 % of the nitro tank and counts a wreck), and fades out and leaves the road 3 s
// after a hit or after standing still.

#include "platform/assets/fields.h"
#include "platform/traffic/traffic_vehicle.h"

class RoadTrafficCar : public engine::TrafficVehicle {
 public:
  bool IsSpeedSet = false;
  float ResetTimer = 3.f;
  float CurrentResetTimer = 0.f;
  bool HasCollidedWithCar = false;
  float collisionForce = 0.f;
  float UpwardcollisionForce = 0.f;
  RECORD_FIELDS_WITH_BASE(engine::TrafficVehicle, IsSpeedSet, ResetTimer, CurrentResetTimer,
                          HasCollidedWithCar, collisionForce, UpwardcollisionForce)

  void OnEnable() override;
  void Start() override;

  // Scales the speed range once by the level's share of its mode's traffic levels.
  void SetSpeed();
  // The share of the template speeds that level `selected_level` (0-based) of a mode with
  // `level_count` levels drives at, traffic starting at level `starting_level` (1-based). Kept
  // within [1/12, 1]: a mode with no traffic levels past the start (or an early time-trial level)
  // would otherwise get a zero or negative share and its traffic would stand still.
  static float SpeedFactor(int selected_level, int level_count, int starting_level);

 protected:
  void OnActivated() override;
  void OnVehicleCollision(const engine::Collision& collision) override;
  void VehicleUpdate() override;

 private:
  void Remove();
};
