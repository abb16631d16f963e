#pragma once
// What the in-level HUD and the result screens read from the running level, and what they ask of
// the level flow and the advertising manager. Each owner fills its hooks when it starts and
// clears them when it goes; a hook left empty is skipped:
//   - no level: `Read` gives the defaults below (an ongoing racing level with nothing counted);
//   - no advertising manager: an interstitial's callback runs at once and no rewarded ad shows.
// Sounds go to the sound service (`SoundManager::Instance`) unless a test records them.
// Hooks are static and outlive scenes, so they capture nothing that dies with one.

#include <functional>
#include <string_view>

#include "data/enumerations.h"
#include "platform/core/event.h"
#include "presentation/sound_enums.h"

// The running level as the screens see it.
struct LevelFacts {
  LevelState CurrentLevelState = LevelState::Ongoing;
  Mode mode = Mode::Racing;
  // The player's race position and the cars in the race.
  int PlayerPosition = 1;
  int RaceCarCount = 0;
  // Seconds of running play.
  float GamePlayTimer = 0;
  // Chase levels: cars wrecked so far and the opponents of the level.
  int TotalCarsChased = 0;
  int AICars = 0;
  int CoinsCollected = 0;
  // Finishing position that picks the place prize and the stars (1 best).
  int PrizePosition = 1;
  float Prize = 0;
  // Total seconds the car spent in the air.
  float InAirTimer = 0;
  int AICarsWrecked = 0;
  int TrafficCarsWrecked = 0;
  float PlayerHealth = 0;
  bool DoubleCreditsActive = false;
};

struct LevelLink {
  // Level flow.
  static inline std::function<LevelFacts()> Read;
  // The level-complete screen takes the car off the track (its cutscene holder stays).
  static inline std::function<void()> HidePlayerCar;
  // A revive: game state running, level ongoing, fall counter back to -1, car shown, the
  // on-screen controls shown in full.
  static inline std::function<void()> ReviveLevel;
  // Arena revive of a wrecked car: health to `health`, control back and the engine started.
  static inline std::function<void(float health)> RestorePlayerHealth;
  // HUD buttons of the intro and the developer camera panel.
  static inline std::function<void()> SkipCarCutScene;
  static inline std::function<void()> SkipEnvironmentOverviewCutScene;
  static inline std::function<void()> SwitchCamTest;

  // In place of the sound service (tests record what plays).
  static inline std::function<void(SoundNames sound, SoundType source, float scale)> PlaySound;
  static inline std::function<void(SoundType source)> StopSound;

  // Advertising manager. `closed` runs when the interstitial closes, or at once when none shows.
  static inline std::function<void(std::string_view placement, std::function<void()> closed)>
      ShowInterstitialAd;
  static inline std::function<void(RewardsType type, std::string_view placement)> ShowRewardedAd;
  // Raised by the advertising manager when a rewarded ad grants its reward.
  static inline engine::Event<RewardsType> rewardUser;
  static bool HasAdsManager() { return static_cast<bool>(ShowInterstitialAd); }

  // The level's facts, or the defaults when no level runs.
  static LevelFacts Facts() { return Read ? Read() : LevelFacts{}; }
  // A table sound once on a source of the sound service; nothing when there is none.
  static void Play(SoundNames sound, SoundType source, float scale = 1.f);
  static void Stop(SoundType source);
  static void Interstitial(std::string_view placement, std::function<void()> closed) {
    if (ShowInterstitialAd)
      ShowInterstitialAd(placement, std::move(closed));
    else if (closed)
      closed();
  }
  // Empties every hook (tests, and the end of a run).
  static void Reset();
};
