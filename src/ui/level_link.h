#pragma once
// The in-level HUD and the result screens' one way to the level, the sound service and the
// advertising manager, each reached through the typed link its owner registers in the World:
//   - the level (level/level_screens.h): with none, `Facts` gives the defaults of `LevelFacts`
//     (an ongoing racing level with nothing counted) and the level calls are skipped;
//   - sounds (presentation/screen_sounds.h): the sound service unless a test records them;
//   - ads (services/screen_ads.h): with no manager an interstitial's callback runs at once and
//     no rewarded ad shows.

#include <functional>
#include <string_view>

#include "level/level_screens.h"
#include "presentation/screen_sounds.h"
#include "services/screen_ads.h"

struct LevelLink {
  static LevelFacts Facts() {
    const LevelScreens* level = LevelScreens::Get();
    return level ? level->Facts() : LevelFacts{};
  }
  static bool HasLevel() { return LevelScreens::Get() != nullptr; }
  static void HidePlayerCar() {
    if (LevelScreens* level = LevelScreens::Get()) level->HidePlayerCar();
  }
  static void ShowControls(bool shown) {
    if (LevelScreens* level = LevelScreens::Get()) level->ShowControls(shown);
  }
  static bool ControlsShown() {
    const LevelScreens* level = LevelScreens::Get();
    return !level || level->ControlsShown();
  }
  static void ReviveLevel() {
    if (LevelScreens* level = LevelScreens::Get()) level->ReviveLevel();
  }
  static void RestorePlayerHealth(float health) {
    if (LevelScreens* level = LevelScreens::Get()) level->RestorePlayerHealth(health);
  }
  static void SkipCarCutScene() {
    if (LevelScreens* level = LevelScreens::Get()) level->SkipCarCutScene();
  }
  static void SkipEnvironmentOverviewCutScene() {
    if (LevelScreens* level = LevelScreens::Get()) level->SkipEnvironmentOverviewCutScene();
  }
  static void SwitchCamTest() {
    if (LevelScreens* level = LevelScreens::Get()) level->SwitchCamTest();
  }

  static void Play(SoundNames sound, SoundType source, float scale = 1.f) {
    ScreenSounds::Play(sound, source, scale);
  }
  static void Stop(SoundType source) { ScreenSounds::Stop(source); }

  static bool HasAdsManager() { return ScreenAds::HasAdsManager(); }
  static void Interstitial(std::string_view placement, std::function<void()> closed) {
    ScreenAds::Interstitial(placement, std::move(closed));
  }
  static void ShowRewardedAd(RewardsType type, std::string_view placement) {
    ScreenAds::Rewarded(type, placement);
  }
  // Raised when a rewarded ad grants its reward.
  static inline engine::Event<RewardsType>& rewardUser = ScreenAds::rewardUser;
};
