#pragma once
// The game's configuration record: preference key names, economy and gameplay constants, run-time
// flags shared between scenes and developer switches. It lives in the game-data asset
// (ScriptableObject/GameData, field `_GameData`); values authored there win over the defaults
// below. Service identifiers (ad units, analytics keys, web addresses) are settings, read through
// the static getters: the analytics keys are secrets and never appear in assets or logs.

#include <string>
#include <vector>

#include "data/enumerations.h"
#include "platform/assets/fields.h"

class GameKeys {
 public:
  float DefaultSenstivity = 2.5f;
  int DefaultCoins = 10000;
  int DefaultGems = 0;
  int MaxTuningUpgrades = 3;
  bool IsEconomyTesting = false;
  bool IsEditerCarTesting = false;
  bool IsEditerModesUnlockTesting = false;
  bool IsRestartButtonClicked = false;
  std::string EnvironmentKey = "Environment";
  std::string ControlsKey = "Controls";
  ::Controls DefaultControls = ::Controls::TAPTOSTEER;
  bool IsHomeButtonClicked = false;
  std::string SelectedCarKey = "Car";
  std::string SelectedLevelKey = "Level";
  std::string SelectedModeKey = "Mode";
  std::string SensitivityKey = "Sensitivity";
  std::string CoinsKey = "Coins";
  std::string GemKey = "Gems";
  std::string SoundVolumeKey = "Sound";
  std::string MusicVolumeKey = "Music";
  std::string BoosterKey = "Booster";
  std::string GamePlayTutorialKey = "Tutorial";
  std::string MainMenuTutorialKey = "MainMenuTutorial";
  std::string TutorialKey = "OverallTutorial";
  std::string NameKey = "Name";
  std::string LevelsPlayedKey = "LevelsPlayed";
  std::string LevelsWonKey = "LevelsWon";
  std::string CarTunedKey = "CarTuning";
  float FirstPositionPrize = 1.f;
  float SecondPositionPrize = 0.4f;
  float ThirdPositionPrize = 0.2f;
  float NosRegenreationDelay = 50.f;
  float NosConsumionFactor = 0.5f;
  std::string CarsScriptableObjectPrefKey = "CarsData";
  std::string LevelsScriptableObjectPrefKey = "LevelsData";
  float TuningUpgradePointsPerUpgrade = 5.f;
  float NosCollectableAmount = 12.f;
  std::string CarAdsWatchKey = "AdsWatched";
  std::string BoosterAdsWatchKey = "BoosterAdsWatched";
  int TrafficStartingLevel = 3;
  float MinimapCameraFOV = 237.f;
  int TutorialCar = 8;
  int EditerTestingCar = 8;
  int ShwTuningLevelsPlayedCount = 3;

  RECORD_FIELDS(DefaultSenstivity, DefaultCoins, DefaultGems, MaxTuningUpgrades, IsEconomyTesting,
                IsEditerCarTesting, IsEditerModesUnlockTesting, IsRestartButtonClicked,
                EnvironmentKey, ControlsKey, DefaultControls, IsHomeButtonClicked, SelectedCarKey,
                SelectedLevelKey, SelectedModeKey, SensitivityKey, CoinsKey, GemKey, SoundVolumeKey,
                MusicVolumeKey, BoosterKey, GamePlayTutorialKey, MainMenuTutorialKey, TutorialKey,
                NameKey, LevelsPlayedKey, LevelsWonKey, CarTunedKey, FirstPositionPrize,
                SecondPositionPrize, ThirdPositionPrize, NosRegenreationDelay, NosConsumionFactor,
                CarsScriptableObjectPrefKey, LevelsScriptableObjectPrefKey,
                TuningUpgradePointsPerUpgrade, NosCollectableAmount, CarAdsWatchKey,
                BoosterAdsWatchKey, TrafficStartingLevel, MinimapCameraFOV, TutorialCar,
                EditerTestingCar, ShwTuningLevelsPlayedCount)

  // Run time only, not part of the record: what the main menu tells the player after a level
  // could not be built and play came back to the menu (empty when nothing failed).
  std::string LevelLoadFailure;

  // Checks what the types cannot: key names not empty and distinct, a known control scheme,
  // tuning steps and indices that cannot be negative. `car_count` bounds the car indices.
  bool Validate(std::string* error) const;
  bool ValidateCarIndices(int car_count, std::string* error) const;

  // The store the build is made for; only logged at start-up.
  static constexpr PublisherStoreType PublishStoreType = PublisherStoreType::Playstore;

  // Web addresses opened by the settings and consent screens (settings "web.*").
  static std::string PrivacyLink();
  static std::string TermsOfUseLink();

  // Ad unit the advertising manager requests for a kind; test units when `isTest`.
  static std::string GetAdKey(ZRAdsType adType, bool isTest);
  static std::string GetBannerAdKey(bool isTest);
  static std::string GetiAdKey(bool isTest);
  static std::string GetRewardInterstialAdKey(bool isTest);
  static std::string GetRewardedAdKey(bool isTest);
  static std::string GetAppOpenAdKey(bool isTest);
  static std::string GetLoadingIAdKey(bool isTest);
  static std::string GetFallbackIAdKey(bool isTest);

  // Test-device identifiers of the advertising and consent services.
  static std::vector<std::string> AdTestDeviceIds();
  static std::vector<std::string> ConsentTestDeviceIds();

  // The analytics service's keys (secret settings, empty unless the user's settings or the
  // environment give them). Never log or store what these return.
  static std::string GetGAGameKey();
  static std::string GetGASecretKey();

  friend bool operator==(const GameKeys&, const GameKeys&) = default;
};

// The game-data asset: the configuration record and nothing else.
class GameDataScriptableObject {
 public:
  GameKeys _GameData;
  RECORD_FIELDS(_GameData)

  bool Validate(std::string* error) const { return _GameData.Validate(error); }
};
