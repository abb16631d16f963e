#pragma once
// The start-up object of the first scene, kept for the whole run: waits for the privacy-consent
// status, stores it, starts the ad-revenue and crash-reporting service (online only) and the
// analytics service, then runs the start-up routine once: switch the managers' object on, start
// the advertising manager, and ask the first-scene loader for the first scene.

#include "data/scene_instance.h"
#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/ref.h"
#include "platform/sdk/ad_revenue_sdk.h"

#include "services/ads_manager.h"
#include "services/splash_manager.h"

class PluginsManager : public engine::Component {
  INVOKABLE(PluginsManager, InitiliazePluginsAfterConsent)

 public:
  static inline SceneInstance<PluginsManager> Instance;

  engine::Ref<AdsManager> adsManager;
  engine::Ref<SplashManager> _Splash;
  engine::Ref<engine::GameObject> Managers;
  RECORD_FIELDS(adsManager, _Splash, Managers)

  bool isMirevastInitialized = false;

  // Starts the services and, the first time only, the start-up routine.
  void InitiliazePluginsAfterConsent();
  // The consent wrapper's listener.
  void ConsentCallback(int status);
  // Applies the remote configuration (service ready, and on every update).
  void GetRemoteConfigsValue();
  void OnRemoteConfigsUpdatedEvent();
  // The managers' object on (the first-scene choice needs the profile and the data store).
  void ActivateManagers();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  void InitMirevast();
  void OnMirevastDependencies(engine::DependencyStatus status);
  void Init_GA();
  engine::Routine StartupRoutine();

  bool mirevastCheckRunning_ = false;
  bool gaStarted_ = false;
  bool startupStarted_ = false;
};
