/*
 * Plays one sound on the player car's first pass through the trigger and ignores everything that
 * enters afterwards.
 */
#include "level/props/on_trigger_sound_generator.h"

#include "level/props/track_car.h"
#include "platform/assets/component_registry.h"
#include "presentation/sound_manager.h"

REGISTER_COMPONENT(OnTriggerSoundGenerator)

void OnTriggerSoundGenerator::OnTriggerEnter(engine::Collider& other) {
  if (IsDone || !TrackCar::IsPlayer(other)) return;
  // Set before the sound manager is looked up, so the one chance is spent even when there is no
  // manager.
  IsDone = true;
  // Each prop plays its own sound.
  if (SoundManager* sound = SoundManager::Instance.Get())
    sound->PlaySound(SoundName, SoundType::UISource, 1, false);
}
