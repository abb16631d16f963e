#pragma once
// The player profile: selections, currencies, settings, tutorial progress and counters. A thin
// typed layer over the preferences store: every getter reads the store, every setter writes it
// at once, under the key name GameKeys holds at that moment. Defaults are returned, never
// written, so a run that changes nothing leaves the store empty.
//
//   EconomyManager::instance->AddCoins(prize);      // never SetCoins(Coins() + prize)
//
// Balances and counters change through the Add* calls, which saturate: a balance stays within
// 0..2147483647 and a counter stops at 2147483647 instead of wrapping. A change that moves value
// between keys (a purchase, a level's result, a reward) runs inside one
// engine::PrefsStore::Transaction (platform/prefs/prefs_store.h) so it is stored whole or not at
// all. No setter checks its value; readers that index lists with a stored selection go through the
// data store's checked accessors.

#include <string>
#include <string_view>

#include "data/enumerations.h"
#include "data/scene_instance.h"
#include "platform/core/component.h"

class EconomyManager : public engine::Component {
 public:
  static inline SceneInstance<EconomyManager> instance;

  // Index into the car list. Absent: the last value written in this run, else 0.
  int SelectedCar() const;
  void SetSelectedCar(int value);
  // Index into the selected mode's level list (the level number shown is this + 1).
  int SelectedLevel() const;
  void SetSelectedLevel(int value);
  // An EnvironmentType value; 2 (Desert) when absent.
  int SelectedEnvironment() const;
  void SetSelectedEnvironment(int value);
  // A Mode value; 0 (TimeTrail) when absent.
  int SelectedMode() const;
  void SetSelectedMode(int value);
  // GameKeys::DefaultControls while no scheme is stored.
  Controls SelectedControls() const;
  void SetSelectedControls(Controls value);
  float ControlsSensitivity() const;
  void SetControlsSensitivity(float value);
  // Writes raise UpdateCoinsText / UpdateGemsText after storing.
  int Coins() const;
  void SetCoins(int value);
  int Gems() const;
  void SetGems(int value);
  // `delta` may be negative (a price); the balance stays within 0 and 2147483647. The new
  // balance.
  int AddCoins(int delta);
  int AddGems(int delta);
  float SoundVolume() const;
  void SetSoundVolume(float value);
  float MusicVolume() const;
  void SetMusicVolume(float value);
  // Stored as 1 or 0; true only for exactly 1.
  bool IsGamePlayTutorial() const;
  void SetIsGamePlayTutorial(bool value);
  // 7 (Completed) when absent: onboarding runs only while a lower state is stored.
  ::TutorialState TutorialState() const;
  void SetTutorialState(::TutorialState value);
  // A fresh random name on every read until one is written.
  std::string PlayerName() const;
  void SetPlayerName(std::string_view value);
  int LevelsPlayed() const;
  void SetLevelsPlayed(int value);
  int LevelsWon() const;
  void SetLevelsWon(int value);
  // One more, stopping at 2147483647. The new count.
  int CountLevelPlayed();
  int CountLevelWon();
  bool IsCarTuned() const;
  void SetIsCarTuned(bool value);

  // The main-menu tutorial is driven by TutorialState alone.
  bool IsMainMenuTutorial() const { return false; }
  // Set when the main-menu tutorial assigned the mode for the player; cleared by the next Next.
  bool IsForecullyAssignedMode = false;

  void Awake() override;
  int ExecutionOrder() const override { return -800; }

 private:
  static inline int last_selected_car_ = 0;
};
