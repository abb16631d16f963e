/*
 * Takes the game from the consent answer to the first scene. Start asks the consent manager for a
 * status, and the answer comes back through consentCallback, which this component listens to while
 * enabled. ConsentCallback stores the status, then starts the services, whose own flags stop a
 * second start, and StartupRoutine, which runs once. The revenue service answers on its own
 * thread, so its result is posted to the main thread before it is handled.
 */
#include "services/plugins_manager.h"

#include <string>

#include "data/enumerations.h"
#include "data/game_keys.h"
#include "data/user_prefs.h"
#include "platform/assets/component_registry.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/os/os.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/sdk/main_thread_queue.h"
#include "platform/sdk/sdk_system.h"
#include "services/ads_manager.h"
#include "services/ga_manager.h"
#include "services/splash_manager.h"
#include "services/tressil_consent_manager.h"

REGISTER_COMPONENT(PluginsManager)

void PluginsManager::Awake() {
  PluginsManager* current = Instance.Peek();
  // A second copy destroys its own object, so the first one keeps its state and its start-up
  // flags.
  if (current && current != this) {
    engine::Object::Destroy(&gameObject());
    return;
  }
  gameObject().world().KeepAcrossLoads(gameObject());
  Instance.Set(this);
}

void PluginsManager::OnEnable() {
  TressilConsentManager::consentCallback.Add(this, &PluginsManager::ConsentCallback);
}

void PluginsManager::OnDisable() {
  TressilConsentManager::consentCallback.Remove(this, &PluginsManager::ConsentCallback);
}

void PluginsManager::Start() {
  engine::Log::Infof("ZR >> Platform is {}", EnumName(GameKeys::PublishStoreType));
  if (TressilConsentManager* consent = TressilConsentManager::Instance.Get())
    consent->GetConsent();
  else
    engine::Log::Error("ZR >> no consent manager in the scene; services wait for consent");
}

void PluginsManager::ConsentCallback(int status) {
  engine::Log::Infof("PluginsMan >> ConsentCallback : {}", status);
  // Stored before the services start, because OnMirevastDependencies reads GDPRConsentStatus to
  // decide what to grant.
  UserPrefs::GDPRConsentStatus = status;
  UserPrefs::SetValue("gdpr_consent", status);
  InitiliazePluginsAfterConsent();
}

void PluginsManager::InitiliazePluginsAfterConsent() {
  InitMirevast();
  Init_GA();
  // A later status (a withdrawal, a second callback) is stored, but the game starts once.
  if (startupStarted_) {
    engine::Log::Info("PluginsMan >> start-up already running, not started again");
    return;
  }
  // Returning before startupStarted_ is set leaves start-up open, so a later call on an active
  // object can still run it.
  if (!gameObject().ActiveInHierarchy()) {
    engine::Log::Error("PluginsMan >> the start-up object is inactive; start-up waits");
    return;
  }
  startupStarted_ = true;
  StartCoroutine(StartupRoutine());
}

void PluginsManager::InitMirevast() {
  // Each consent callback comes through here, so a start skipped while offline gets another
  // chance; the two flags keep out a second check while one is running or after it succeeded.
  if (isMirevastInitialized || mirevastCheckRunning_ || !engine::Os::IsOnline()) return;
  engine::SdkSystem* sdks = gameObject().world().GetSystem<engine::SdkSystem>();
  if (!sdks) return;
  try {
    // Set before the call because the answer comes from another thread. It is cleared in
    // OnMirevastDependencies, or in the catch below when the call throws, so that a later attempt
    // is possible.
    mirevastCheckRunning_ = true;
    engine::LifeWatch life = Life();
    sdks->adRevenue().CheckAndFixDependencies(this, [this, life](engine::DependencyStatus s) {
      // Arrives on the service's thread; the game goes on on the main thread.
      engine::MainThreadQueue::Shared().Post(life, [this, s] { OnMirevastDependencies(s); });
    });
  } catch (const std::exception&) {
    mirevastCheckRunning_ = false;
    engine::Log::Error("Error Initializing mirevast");
  }
}

void PluginsManager::OnMirevastDependencies(engine::DependencyStatus status) {
  mirevastCheckRunning_ = false;
  // isMirevastInitialized stays false on this path, so the next consent callback checks again.
  if (status != engine::DependencyStatus::Available) {
    engine::Log::Errorf("Could not resolve all Mirevast dependencies: {}",
                        engine::DependencyStatusName(status));
    return;
  }
  engine::SdkSystem* sdks = gameObject().world().GetSystem<engine::SdkSystem>();
  if (!sdks) return;
  engine::AdRevenueSdk& revenue = sdks->adRevenue();
  // Granted only when the player consented or no consent is needed.
  const int consent = UserPrefs::GDPRConsentStatus;
  // Status 1 or 3 gives Granted for all four consent types; 0 or 2, for instance, gives Denied.
  // The types are set before collection is switched on below.
  const auto state = consent == 1 || consent == 3 ? engine::RevenueConsentState::Granted
                                                  : engine::RevenueConsentState::Denied;
  for (auto type :
       {engine::RevenueConsentType::AnalyticsStorage, engine::RevenueConsentType::AdStorage,
        engine::RevenueConsentType::AdUserData, engine::RevenueConsentType::AdPersonalization})
    revenue.SetConsent(type, state);
  revenue.SetAnalyticsCollectionEnabled(true);
  sdks->crashReporter().SetReportUncaughtExceptionsAsFatal(true);
  engine::Log::Info("ZR >> Mirevast Initialized");
  revenue.SetLogLevel(engine::RevenueLogLevel::Debug);
  isMirevastInitialized = true;
}

void PluginsManager::Init_GA() {
  if (gaStarted_) return;
  gaStarted_ = true;
  engine::AnalyticsSdk& ga = engine::AnalyticsSdk::Current();
  engine::AnalyticsSdk::Platform* android = nullptr;
  for (auto& p : ga.Platforms())
    if (p.name == engine::AnalyticsSdk::kBuildPlatform) android = &p;
  if (!android) {
    ga.Platforms().push_back({std::string(engine::AnalyticsSdk::kBuildPlatform), {}, {}});
    android = &ga.Platforms().back();
  }
  android->gameKey = GameKeys::GetGAGameKey();
  android->secretKey = GameKeys::GetGASecretKey();
  engine::Log::Info("ZR >> GA Keys updated");
  // The keys and this listener are in place before Initialize, so an update raised during it is
  // heard; the ready check after it covers values that are already there.
  ga.OnRemoteConfigsUpdated.Add(this, &PluginsManager::OnRemoteConfigsUpdatedEvent);
  ga.Initialize();
  if (ga.IsRemoteConfigsReady()) GetRemoteConfigsValue();
}

void PluginsManager::OnRemoteConfigsUpdatedEvent() {
  engine::Log::Info("ZR >> OnRemoteConfigsUpdatedEvent");
  GetRemoteConfigsValue();
}

void PluginsManager::GetRemoteConfigsValue() {
  GAManager::GetRemoteConfigsValue();
}

void PluginsManager::ActivateManagers() {
  if (Managers && !Managers->ActiveSelf()) Managers->SetActive(true);
}

engine::Routine PluginsManager::StartupRoutine() {
  // The waits add up to 4 seconds before the first scene is asked for: 0.5 before the managers go
  // on, 0.5 more before ads start and 3 after that.
  co_await engine::WaitSeconds(0.5f);
  ActivateManagers();
  co_await engine::WaitSeconds(0.5f);
  engine::Log::Info("PluginsMan >> Initializing Ads");
  // Looked up only after ActivateManagers, so an ads manager that registers itself on activation
  // can be found.
  if (!adsManager) adsManager = AdsManager::Instance.Get();
  if (AdsManager* ads = adsManager.Get()) {
    ads->InitializeOrvel();
    engine::Log::Info("PluginsMan >> Ads init sent");
  }
  co_await engine::WaitSeconds(3.f);
  if (SplashManager* splash = _Splash.Get()) {
    engine::Log::Info("ZR >> SPLASH LOADING START");
    splash->DelayedLoadScene();
  } else {
    engine::Log::Info("ZR >> SPLASH IS NULL ");
  }
  if (GAManager* ga = GAManager::Instance()) ga->NewDesignEvent("Splash:GameStart");
}
