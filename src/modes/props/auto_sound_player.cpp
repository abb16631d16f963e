/*
 * Plays one configured sound through the SoundManager, on enabling or on a hit by the player's
 * car, and stays silent when there is no manager.
 */
#include "modes/props/auto_sound_player.h"

#include "level/props/track_car.h"
#include "platform/assets/component_registry.h"
#include "platform/physics/collision.h"
#include "presentation/sound_manager.h"

REGISTER_COMPONENT(AutoSoundPlayer)

void AutoSoundPlayer::OnEnable() {
  if (!IsOnEnable) return;
  if (SoundManager* sound = SoundManager::Instance.Get())
    sound->PlaySound(soundName, soundType, 1, false);
}

void AutoSoundPlayer::OnCollisionEnter(const engine::Collision& collision) {
  if (!IsOnCollision || !collision.gameObject || !TrackCar::PlayerCar(*collision.gameObject))
    return;
  // The flag doubles as the one-shot latch: clearing it makes later hits return at the check
  // above.
  if (!IsRepetitive) IsOnCollision = false;
  if (SoundManager* sound = SoundManager::Instance.Get())
    sound->PlaySound(soundName, soundType, volume, false);
}
