#pragma once
// The data store: holds the game's data assets for the whole run (they are loaded once and
// changed in place), restores the saved car list and level stars when it is created, and saves
// them on request. Every other manager depends on it; even the profile's key names come from its
// game-data record.
//
// Readers index the lists with the profile's selections; the checked accessors (GetCar,
// GetMode, GetLevel, GetEnvironment, Current*) are the safe way when an index comes from stored
// data: an index out of range logs an error and gives nullptr or the first entry.

#include <memory>
#include <string>
#include <string_view>

#include "data/ai_scriptable_object.h"
#include "data/boosters_scriptable_object.h"
#include "data/car_scriptable_object.h"
#include "data/environment_scriptable_object.h"
#include "data/event_manager.h"
#include "data/game_keys.h"
#include "data/level_scriptable_object.h"
#include "data/modes_scriptable_object.h"
#include "data/scene_instance.h"
#include "platform/core/component.h"

class ScriptableobjectManager : public engine::Component {
 public:
  static inline SceneInstance<ScriptableobjectManager> instance;

  // Resource paths of the assets.
  static constexpr std::string_view kCarData = "ScriptableObject/CarData";
  static constexpr std::string_view kModesData = "ScriptableObject/ModesData";
  static constexpr std::string_view kBoostersData = "ScriptableObject/BoostersData";
  static constexpr std::string_view kEnvironmentData = "ScriptableObject/EnvironmentData";
  static constexpr std::string_view kLevelData = "ScriptableObject/LevelData";
  static constexpr std::string_view kAIData = "ScriptableObject/AIData";
  static constexpr std::string_view kCustomCarProperties = "ScriptableObject/CustomCarProperties";
  static constexpr std::string_view kGameData = "ScriptableObject/GameData";

  // Never null once the store is awake: an asset that fails to load (logged with its file and
  // field) is replaced by an empty one, and the game-data record by the built-in defaults.
  std::shared_ptr<CarScriptableObject> CarsScriptableObjectData;
  std::shared_ptr<LevelScriptableObject> LevelsScriptableObjectData;
  std::shared_ptr<EnvironmentScriptableObject> EnvironmentScriptableObjectData;
  std::shared_ptr<ModesScriptableObject> ModesScriptableObjectData;
  std::shared_ptr<AiScriptableObject> AIScriptableObjectData;
  std::shared_ptr<AiScriptableObject> CustomCarProperties;
  std::shared_ptr<BoostersScriptableObject> BoostersScriptableObjectData;
  std::shared_ptr<GameDataScriptableObject> GameData;

  // The configuration record of the live store; before the store exists, the same shared record
  // (the built-in defaults only when the game-data asset cannot be loaded).
  static GameKeys& Keys();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  int ExecutionOrder() const override { return -900; }

  // CarsData writes the car list, LevelsData applies the unlock rule and writes the levels;
  // other values do nothing. The write joins an open engine::PrefsStore::Transaction: a caller
  // that also moves coins or gems (a purchase, a level's result, a reward) opens one around
  // both, so the price and the record are stored together or not at all.
  void SaveData(ScriptAbleObjectDataType type);

  int GetCurrentStarsCount(int ModeNumber) const;
  int GetCurrentPlayedLevels(int GameMode) const;
  int GetTotalLevels(int GameMode) const;
  bool IsLevelUnlocked(int Mode, int LevelNumber) const;
  void ResetCarData();

  // Authoring operations (development tools; nothing they change is saved).
  void ResetAllData();
  void ResetLevelsData();
  void ResetBoostersData();
  void ValidateData();

  // Checked access. nullptr (with an error naming the index) when out of range.
  CarModel* GetCar(int index) const;
  ModeModel* GetMode(int mode) const;
  LevelModel* GetLevel(int mode, int level) const;
  EnvironmentModel* GetEnvironment(int environment) const;
  // The profile's selections; an out-of-range stored index logs an error and gives the first
  // entry (nullptr only when the list is empty). The stored value is left as it is.
  CarModel* CurrentCar() const;
  ModeModel* CurrentMode() const;
  LevelModel* CurrentLevel() const;
  EnvironmentModel* CurrentEnvironment() const;

  // Rules between assets (opponents per level and cars, difficulty rows, car indices of the
  // configuration). False with the first broken rule, naming the file and field.
  bool CheckContent(std::string* error) const;

 private:
  void LoadAssets();
  void LoadSavedProgress();
  void OnHubChanged(EventManager& hub);
  bool ValidMode(int mode) const;
};
