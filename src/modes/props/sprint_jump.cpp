/*
 * Throws a car that hits the pad by adding two impulses to its rigidbody, one upwards and one
 * forwards, then plays the spring sound.
 */
#include "modes/props/sprint_jump.h"

#include "level/props/track_car.h"
#include "platform/assets/component_registry.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "presentation/sound_manager.h"

REGISTER_COMPONENT(SprintJump)

void SprintJump::OnCollisionEnter(const engine::Collision& collision) {
  engine::Rigidbody* body = collision.rigidbody;
  if (!body || !collision.gameObject || !TrackCar::AnyCar(*collision.gameObject)) return;
  engine::Log::Info("CAR ENTERED");
  body->AddForce(glm::vec3(0, upwardForce, 0), engine::ForceMode::Impulse);
  // Forward is the direction the car itself faces, not the pad's, so a car arriving from the other
  // side is thrown onward along its own heading.
  body->AddForce(body->gameObject().transform().Forward() * forwardForce,
                 engine::ForceMode::Impulse);
  if (SoundManager* sound = SoundManager::Instance.Get())
    sound->PlaySound(SoundNames::Springjump, SoundType::Effect, 1, false);
}
