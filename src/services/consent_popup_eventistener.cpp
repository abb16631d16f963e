/*
 * Carries the player's consent choice into the preferences and the rest of the start-up. Accepting
 * stores the choice, wakes the managers, loads the game and then starts the plugins, in that
 * order. Withdrawing shows the spinner and asks the consent manager, whose answer comes back later
 * through ConsentCallback.
 */
#include "services/consent_popup_eventistener.h"

#include "data/game_keys.h"
#include "data/user_prefs.h"
#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/os/os.h"
#include "platform/prefs/prefs_store.h"
#include "services/ads_manager.h"
#include "services/ga_manager.h"
#include "services/plugins_manager.h"
#include "services/splash_manager.h"
#include "services/tressil_consent_manager.h"

REGISTER_COMPONENT(ConsentPopupEventistener)

namespace {
void HideBusy() {
  if (AdsManager* ads = AdsManager::Instance.Get()) ads->HideSpinner();
}
}  // namespace

void ConsentPopupEventistener::OnClickAcceptTermsButton() {
  UserPrefs::GDPRConsentStatus = 1;
  UserPrefs::SetValue("Is_gdpr_consent_Set", 1);
  // Saved at once, before the managers and the game start.
  engine::PrefsStore::Current().Save();
  PluginsManager* plugins = PluginsObj.Get();
  if (plugins) {
    plugins->gameObject().SetActive(true);
    // The first-scene choice reads the profile and the data store.
    plugins->ActivateManagers();
  }
  if (SplashManager* splash = _Splash.Get()) splash->LoadGame();
  if (plugins) plugins->InitiliazePluginsAfterConsent();
  gameObject().SetActive(false);
}

void ConsentPopupEventistener::OnClickTermsOfServiceButton() {
  engine::Os::OpenUrl(GameKeys::TermsOfUseLink());
}

void ConsentPopupEventistener::OnClickPrivacyPolicyButton() {
  engine::Os::OpenUrl(GameKeys::PrivacyLink());
}

void ConsentPopupEventistener::WithDrawConsent() {
  if (AdsManager* ads = AdsManager::Instance.Get()) ads->ShowSpinner();
  TressilConsentManager* consent = TressilConsentManager::Instance.Get();
  if (!consent) {
    engine::Log::Error("ZR >> WithDrawConsent: no consent manager");
    HideBusy();
    return;
  }
  // The answer may come after this pop-up is destroyed. Both callbacks test the watch first, so
  // neither touches a dead object.
  engine::LifeWatch life = Life();
  consent->WihtdrawConsent(
      [this, life](int status) {
        if (!life.expired()) ConsentCallback(status);
      },
      [life] {
        // This path only removes the spinner: the stored consent stays as it was and the pop-up
        // stays open.
        if (!life.expired()) HideBusy();
      });
}

void ConsentPopupEventistener::ConsentCallback(int status) {
  HideBusy();
  if (GAManager* ga = GAManager::Instance())
    ga->NewDesignEvent("MainMenu:ConsentPopUp:ConsentWithdrawn");
  UserPrefs::GDPRConsentStatus = status;
  UserPrefs::SetValue("gdpr_consent", status);
  gameObject().SetActive(false);
}
