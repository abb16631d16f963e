#include "ui/level_link.h"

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
  rewardUser.Clear();
}
