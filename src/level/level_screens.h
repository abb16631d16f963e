#pragma once
// What the in-level HUD and the result screens read from the running level, and what they ask of
// the level flow. The level controller (GamePlayManager) registers its implementation in its
// World while it lives; with none registered the screens read the defaults of `LevelFacts` and
// skip the calls (ui/level_link.h does both).

#include "data/enumerations.h"
#include "platform/core/world_link.h"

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

class LevelScreens {
 public:
  virtual ~LevelScreens() = default;
  virtual LevelFacts Facts() const = 0;
  // The level-complete screen takes the car off the track (its cutscene holder stays).
  virtual void HidePlayerCar() = 0;
  // A revive: game state running, level ongoing, fall counter back to -1, car shown, the
  // on-screen controls shown in full.
  virtual void ReviveLevel() = 0;
  // The on-screen controls (pedals, steering, nitro): a result screen takes them away while it
  // covers the level, so they neither show over it nor take its taps.
  virtual void ShowControls(bool /*shown*/) {}
  // Whether the on-screen controls are up (not during the intro, the end or a result screen).
  virtual bool ControlsShown() const { return true; }
  // Arena revive of a wrecked car: health to `health`, control back and the engine started.
  virtual void RestorePlayerHealth(float health) = 0;
  // HUD buttons of the intro and the developer camera panel.
  virtual void SkipCarCutScene() = 0;
  virtual void SkipEnvironmentOverviewCutScene() = 0;
  virtual void SwitchCamTest() {}

  static LevelScreens* Get() { return engine::WorldLink<LevelScreens>::Get(); }
};
