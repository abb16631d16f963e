#pragma once
// Launch, consent and ad-pacing state of a run: first launch, the privacy-consent status, typed
// access to any preference key, and the switches remote configuration sets. A self-creating
// singleton kept across scene loads (the start-up scene may carry one too; a later copy stays
// but does not replace the instance and writes nothing).

#include <string>
#include <string_view>

#include "data/scene_instance.h"
#include "platform/core/component.h"

class UserPrefs : public engine::Component {
 public:
  static inline SceneInstance<UserPrefs> instance;
  // The live instance; creates an object "UserPrefs" carrying one when there is none.
  static UserPrefs* Instance();

  // Run-wide switches.
  // -1 until consent is decided; read from "Is_gdpr_consent_Set" when the component is created.
  static inline int GDPRConsentStatus = -1;
  // Remote configuration "shwiAd", "shwBad", "menuadgap", "narrowNarration".
  static inline bool canShowiAds = true;
  static inline bool canShowBAds = true;
  static inline int MenuIAD_Gap = 15;
  static inline bool NarrowFirstNarration = false;
  // Fixed for the whole run.
  static inline bool ShowNarration = true;
  static inline bool ShowGamePlayTutorial = true;
  static inline bool canShowCP = false;
  // Back to the values a new run starts with (tests).
  static void ResetRunState();

  // True during the first run after installation (the store already holds 0 by then).
  bool isFirstLaunch = false;
  // An app-open ad may show during the first launch (remote "frstAoA").
  bool canShowAppOpenAdFirstTime = true;
  int LevelIndex = 0;
  bool vibration = true;
  bool isSound = true;
  bool isNewSession = true;
  // Written under "coins" and "gems" on pause and quit; nothing sets them.
  int Coins = 0;
  int Gems = 0;

  void LoadPrefs();
  // "levelIndex", "coins", "gems", "vibration", "SOUND", "isFirstLaunch" = 0,
  // "canShowWelcomeBackPanel" = 1, in this order.
  void SavePrefs();

  // Typed access to any key; nothing is kept.
  static int GetValue(std::string_view key, int def);
  static float GetValue(std::string_view key, float def);
  static std::string GetValue(std::string_view key, std::string_view def);
  static std::string GetValue(std::string_view key, const char* def) {
    return GetValue(key, std::string_view(def));
  }
  // The stored integer (or `def`) equals 1.
  static bool GetBool(std::string_view key, int def) { return GetValue(key, def) == 1; }
  static void SetValue(std::string_view key, bool value);
  static void SetValue(std::string_view key, int value);
  static void SetValue(std::string_view key, float value);
  static void SetValue(std::string_view key, std::string_view value);
  static void SetValue(std::string_view key, const char* value) {
    SetValue(key, std::string_view(value));
  }

  void Awake() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  int ExecutionOrder() const override { return -850; }

 private:
  bool IsInstance() const { return instance.Peek() == this; }
};
