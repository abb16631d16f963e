/*
 * Starts a sound and the wheel spray when the player car enters, and ends the spray when it
 * leaves. Enter and exit both find the effects through the car's body, so the spray is switched
 * off on the same car that had it switched on.
 */
#include "level/props/puddle.h"

#include "level/props/track_car.h"
#include "platform/assets/component_registry.h"
#include "platform/physics/collider.h"
#include "presentation/sound_manager.h"

REGISTER_COMPONENT(Puddle)

void Puddle::OnTriggerEnter(engine::Collider& other) {
  if (!TrackCar::IsPlayer(other)) return;
  if (SoundManager* sound = SoundManager::Instance.Get())
    sound->PlaySound(
        Type == PuddleType::Water ? SoundNames::WaterSplashSound : SoundNames::MudParticle,
        SoundType::UISource, 1, false);
  // Runs even without a sound manager; the spray does not depend on the sound.
  CarParticlesLink::Of(&TrackCar::Body(other)).SetWaterParticlesStatus(true, Type);
}

void Puddle::OnTriggerExit(engine::Collider& other) {
  if (!TrackCar::IsPlayer(other)) return;
  // The stop goes by sound type, the same one the enter call played on. A water splash is not
  // stopped here.
  if (Type == PuddleType::Mud)
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->StopSound(SoundType::UISource);
  CarParticlesLink::Of(&TrackCar::Body(other)).SetWaterParticlesStatus(false, Type);
}
