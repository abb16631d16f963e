#pragma once
// The wreck of a car whose health reached zero (the opponent spawner adds it to every opponent):
// the car is thrown up with a random spin on slippery colliders at a third of its mass, the
// chase camera looks at it in slow motion, and 10 s later the car gets its mass and colliders
// back and its health restored. With --dev the L key wrecks the car at once.

#include <optional>

#include "data/hub_subscription.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/physics/rigidbody.h"

class CarProperties;

class CarWreckage : public engine::Component {
  INVOKABLE(CarWreckage, DelayedTimeStop, RestoreTheCar, Wreck)

 public:
  static constexpr float kMassDivisor = 3.f;
  static constexpr float kRestoreSeconds = 10.f;

  float collisionForce = 53333.f;
  float UpwardcollisionForce = 640000.f;
  engine::Ref<engine::Rigidbody> rb;
  bool HasWrecked = false;
  RECORD_FIELDS(collisionForce, UpwardcollisionForce, HasWrecked)

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // The wreck of `car`, when it is this object's car.
  void OnCarHealthEnd(CarProperties* car);
  // The wreck's colliders and body (true), or the car's own again (false).
  void ChangeCarWreckProperties(bool wreck);
  void DelayedTimeStop();
  void RestoreTheCar();
  // Takes the car's remaining health, so the wreck follows as any other (a test's and the
  // developer key's way to wreck a car).
  void Wreck();

  // True between a wreck and the car's restore.
  bool InWreck() const { return mass_before_wreck_.has_value(); }

 private:
  CarProperties* Car() const;
  void Subscribe(bool on);
  HubSubscription hub_;
  // The mass the car had before its wreck; the restore gives it back exactly.
  std::optional<float> mass_before_wreck_;
};
