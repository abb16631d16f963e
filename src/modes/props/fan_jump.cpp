/*
 * Gives a car's rigidbody a single upward impulse as it enters the trigger, then plays the wind
 * sound.
 */
#include "modes/props/fan_jump.h"

#include "level/props/track_car.h"
#include "platform/assets/component_registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "presentation/sound_manager.h"

REGISTER_COMPONENT(FanJump)

void FanJump::OnTriggerEnter(engine::Collider& other) {
  engine::Rigidbody* body = other.attachedRigidbody();
  if (!body || !TrackCar::AnyCar(other.gameObject())) return;
  // An impulse changes speed by force divided by mass: 10 on a mass of 2 adds 5 upwards.
  body->AddForce(glm::vec3(0, upwardForce, 0), engine::ForceMode::Impulse);
  if (SoundManager* sound = SoundManager::Instance.Get())
    sound->PlaySound(SoundNames::WindSound, SoundType::Effect, 1, false);
}
