/*
 * Runs the consent flow and the withdrawal flow, and delivers their results from Update.
 * GetConsent asks the SDK for fresh consent information, then loads and shows a form if one is
 * needed; WihtdrawConsent starts from an obtained consent and can join the same form steps. SDK
 * callbacks only store a value and raise a flag, and Update picks these up on a later frame and
 * calls the listeners. The stored withdraw callback is what tells the two flows apart where they
 * share code.
 */
#include "services/tressil_consent_manager.h"

#include <string>

#include "data/game_keys.h"
#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/sdk/consent_form.h"
#include "platform/sdk/consent_sdk.h"
#include "platform/sdk/sdk_system.h"

REGISTER_COMPONENT(TressilConsentManager)

using engine::ConsentStatus;
using engine::FormError;

void TressilConsentManager::Awake() {
  // Only the first manager keeps the claim; a duplicate destroys its whole object and must return
  // before it touches anything else.
  if (!Instance.Claim(this)) {
    engine::Object::Destroy(&gameObject());
    return;
  }
  if (gameObject().transform().Parent() == nullptr)
    gameObject().world().KeepAcrossLoads(gameObject());
  // -1 means that no status is waiting; Update does not deliver it, whereas 0 is delivered like
  // any other status.
  _consentValue = -1;
}

// Null when the world has no SDK system, which both entry points check. The SDK callbacks use the
// result unchecked, as they are registered only through an SDK that was found.
engine::ConsentSdk* TressilConsentManager::Sdk() const {
  engine::SdkSystem* sdks = gameObject().world().GetSystem<engine::SdkSystem>();
  return sdks ? &sdks->consent() : nullptr;
}

void TressilConsentManager::GetConsent() {
  engine::Log::Info("ZR >> GetConsent");
  engine::ConsentSdk* sdk = Sdk();
  if (!sdk) {
    engine::Log::Error("ZR >> GetConsent: this world has no consent SDK");
    // Even a failure settles with a status, so that listeners waiting for an answer still get one.
    Settle(0);
    return;
  }
  engine::ConsentRequestParameters request;
  request.tagForUnderAgeOfConsent = false;
  request.debugSettings.geography = engine::DebugGeography::Eea;
  request.debugSettings.testDeviceHashedIds = GameKeys::ConsentTestDeviceIds();
  sdk->Update(request, this,
              [this](const std::optional<FormError>& error) { OnConsentInfoUpdated(error); });
}

// SDK threads from here on: only the value and the flags change; Update hands them over.
void TressilConsentManager::OnConsentInfoUpdated(const std::optional<FormError>& error) {
  if (error) {
    engine::Log::Error("ZR >> OnConsentInfoUpdated, error: " + error->message);
    Settle(0);
    return;
  }
  engine::ConsentSdk& sdk = *Sdk();
  const ConsentStatus status = sdk.Status();
  engine::Log::Info(std::string("ZR >> OnConsentInfoUpdated, status: ") +
                    engine::ConsentStatusName(status));
  if (status != ConsentStatus::Unknown && status != ConsentStatus::Required) {
    // Here no form is needed. 3 is reported whenever ads can be requested, otherwise the status's
    // own number.
    Settle(sdk.CanRequestAds() ? 3 : static_cast<int>(status));
    return;
  }
  if (sdk.IsConsentFormAvailable())
    LoadConsentForm();
  else
    Settle(0);
}

void TressilConsentManager::LoadConsentForm() {
  engine::Log::Info("ZR >> LoadConsentForm");
  Sdk()->LoadForm(this, [this](std::shared_ptr<engine::ConsentForm> form,
                               const std::optional<FormError>& error) {
    engine::Log::Info("ZR >> OnLoadFormCallback");
    if (error) {
      engine::Log::Errorf("ZR >> OnLoadFormCallback errorCode : {}, message : {}", error->code,
                          error->message);
      Settle(0);
      return;
    }
    {
      // This runs on an SDK thread, so the form is stored under the lock.
      std::lock_guard lock(mutex_);
      _consentForm = form;
    }
    const ConsentStatus status = Sdk()->Status();
    // A required consent shows the loaded form. An obtained one, as when a withdrawal comes
    // through here, opens the privacy options instead, and anything else is reported as it stands.
    if (status == ConsentStatus::Required && form)
      form->Show(this, [this](const std::optional<FormError>& e) { OnFormDismissed(e); });
    else if (status == ConsentStatus::Obtained)
      ShowPrivacyOptions();
    else
      Settle(static_cast<int>(status));
  });
}

void TressilConsentManager::OnFormDismissed(const std::optional<FormError>& error) {
  engine::Log::Info("ZR >> OnFormDismissed");
  if (error) {
    engine::Log::Errorf("ZR >> OnFormDismissed errorCode : {}, message : {}", error->code,
                        error->message);
    Settle(0);
    return;
  }
  Settle(static_cast<int>(Sdk()->Status()));
}

void TressilConsentManager::ShowPrivacyOptions() {
  Sdk()->ShowPrivacyOptionsForm(this, [this](const std::optional<FormError>& error) {
    engine::Log::Info("ZR >> OnPrivacyFormDismissed");
    if (error) {
      engine::Log::Errorf("ZR >> OnPrivacyFormDismissed errorCode : {}, message : {}", error->code,
                          error->message);
      bool withdrawing = false;
      {
        // The callback is set for the length of a withdrawal, so its presence shows which flow
        // opened this form. It is read under the lock because Update clears it on another thread.
        std::lock_guard lock(mutex_);
        withdrawing = static_cast<bool>(consentUpdatedCallback);
      }
      // The consent flow still needs a status; a withdrawal just ends.
      if (withdrawing)
        withdrawEnded_ = true;
      else
        Settle(0);
      return;
    }
    // The value is stored before the flag is raised, since Update tests the flag first and would
    // otherwise take an old value.
    _consentValue = static_cast<int>(Sdk()->Status());
    canInvokeWithdrawCallback = true;
  });
}

// Ends the consent flow from any thread. The value must be written before the flag, as Update
// reads them in the opposite order.
void TressilConsentManager::Settle(int status) {
  _consentValue = status;
  canInvokeCallback = true;
}

void TressilConsentManager::WihtdrawConsent(ConsentCallback callback,
                                            std::function<void()> failed) {
  engine::ConsentSdk* sdk = Sdk();
  const ConsentStatus status = sdk ? sdk->Status() : ConsentStatus::Unknown;
  engine::Log::Info(std::string("ZR >> WihtdrawConsent, status : ") +
                    engine::ConsentStatusName(status));
  // With nothing to withdraw, no form opens: the callback runs before this method returns, and
  // failed is not called.
  if (status != ConsentStatus::Obtained) {
    engine::Log::Info("ZR >> consent not provided, no need to revoke.");
    if (callback) callback(_consentValue);
    return;
  }
  {
    // Both callbacks are stored before the form is requested, because the SDK's answer may arrive
    // on another thread and looks for them.
    std::lock_guard lock(mutex_);
    consentUpdatedCallback = std::move(callback);
    withdrawFailed_ = std::move(failed);
  }
  sdk->LoadAndShowFormIfRequired(this, [this](const std::optional<FormError>& error) {
    engine::Log::Info("ZR >> OnWithdrawFormDismissed");
    if (error) {
      engine::Log::Errorf("ZR >> OnWithdrawFormDismissed errorCode : {}, message : {}", error->code,
                          error->message);
      // Only a flag is raised here; Update calls the failed handler later.
      withdrawEnded_ = true;
      return;
    }
    if (Sdk()->IsConsentFormAvailable())
      LoadConsentForm();
    else
      ShowPrivacyOptions();
  });
}

void TressilConsentManager::Update() {
  // exchange reads and clears in one step, so each raised flag is handled once and one raised
  // meanwhile waits for the next frame.
  if (canInvokeCallback.exchange(false)) {
    const int value = _consentValue.exchange(-1);
    if (value != -1) consentCallback.Invoke(value);
  }
  if (canInvokeWithdrawCallback.exchange(false)) {
    const int value = _consentValue.exchange(-1);
    ConsentCallback callback;
    {
      std::lock_guard lock(mutex_);
      // Moved out under the lock and called after it is released, so a callback may start another
      // withdrawal without blocking on this mutex. Emptying the member also marks the withdrawal
      // as over.
      callback = std::exchange(consentUpdatedCallback, {});
      withdrawFailed_ = {};
    }
    if (value != -1) {
      // A privacy-options form reached from the consent flow has no withdraw caller: the status
      // goes to the consent listeners rather than nowhere.
      if (callback)
        callback(value);
      else
        consentCallback.Invoke(value);
    }
  }
  if (withdrawEnded_.exchange(false)) {
    std::function<void()> failed;
    {
      std::lock_guard lock(mutex_);
      // The status callback is dropped uncalled, so a withdrawal that ends in an error reaches
      // only the failed handler.
      consentUpdatedCallback = {};
      failed = std::exchange(withdrawFailed_, {});
    }
    engine::Log::Info("ZR >> consent withdraw ended without a status");
    if (failed) failed();
  }
}
