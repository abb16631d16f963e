/*
 * Sends a sound request to the hook when one is set and otherwise to the sound service, never to
 * both; with neither, nothing plays.
 */
#include "ui/level_link.h"

#include "presentation/sound_manager.h"

void LevelLink::Play(SoundNames sound, SoundType source, float scale) {
  if (PlaySound) {
    PlaySound(sound, source, scale);
    return;
  }
  if (SoundManager* service = SoundManager::Instance.Get())
    service->PlaySound(sound, source, scale, false);
}

void LevelLink::Stop(SoundType source) {
  if (StopSound) {
    StopSound(source);
    return;
  }
  if (SoundManager* service = SoundManager::Instance.Get()) service->StopSound(source);
}

void LevelLink::Reset() {
  Read = nullptr;
  HidePlayerCar = nullptr;
  ReviveLevel = nullptr;
  RestorePlayerHealth = nullptr;
  SkipCarCutScene = nullptr;
  SkipEnvironmentOverviewCutScene = nullptr;
  SwitchCamTest = nullptr;
  PlaySound = nullptr;
  StopSound = nullptr;
  ShowInterstitialAd = nullptr;
  ShowRewardedAd = nullptr;
  // Subscribers are dropped along with the hooks, so a screen waiting for a reward has to
  // subscribe again.
  rewardUser.Clear();
}
