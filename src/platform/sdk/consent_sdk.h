#pragma once
// The consent SDK stand-in: consent information update, consent form, privacy-options form, the
// SDK's status and whether ads may be requested, simulated locally behind the calls a phone SDK
// offers. Every completion runs on the SDK scheduler's worker thread after "consent.latency"
// unscaled seconds, unless the object that asked is gone by then.
//
// The player is simulated by two settings: "consent.status", the status the update reports
// (`consent N` changes it at run time), and "consent.afterForm", the status a dismissed form
// leaves. Offline (the app's online hook), the update and form loads fail with a network error.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/sdk/consent_form.h"
#include "platform/sdk/consent_types.h"
#include "platform/sdk/owned_callback.h"
#include "platform/sdk/sdk_scheduler.h"

namespace engine {

class Settings;

class ConsentSdk : public std::enable_shared_from_this<ConsentSdk> {
 public:
  struct Config {
    ConsentStatus status = ConsentStatus::Obtained;
    ConsentStatus afterForm = ConsentStatus::Obtained;
    bool formAvailable = true;
    bool canRequestAds = true;
    float latency = 0.5f;
    // This device, for the request's debug geography.
    std::string deviceId;

    static Config FromSettings(const Settings& settings);
  };
  using Completion = std::function<void(const std::optional<FormError>&)>;
  using FormLoaded =
      std::function<void(std::shared_ptr<ConsentForm>, const std::optional<FormError>&)>;

  static std::shared_ptr<ConsentSdk> Create(std::shared_ptr<SdkScheduler> scheduler, Config config);

  void SetOnlineHook(std::function<bool()> online);

  // Asks for the player's consent information; afterwards Status() holds it.
  void Update(const ConsentRequestParameters& parameters, const Object* owner, Completion done);
  // Unknown until the first successful update.
  ConsentStatus Status() const;
  // Obtained or not required (and the "consent.canRequestAds" switch on).
  bool CanRequestAds() const;
  bool IsConsentFormAvailable() const;

  void LoadForm(const Object* owner, FormLoaded done);
  // Shows the consent form when the status is Required; otherwise completes without one.
  void LoadAndShowFormIfRequired(const Object* owner, Completion done);
  void ShowPrivacyOptionsForm(const Object* owner, Completion done);
  // Forgets the decision: Unknown until the next update.
  void Reset();

  // The `consent N` command: the status the next update reports (and, once updated, the status
  // now).
  void SetStatus(ConsentStatus status);
  Config config() const;
  // For a window overlay: which form is on screen.
  std::optional<ConsentFormKind> ShowingForm() const;

 private:
  friend class ConsentForm;
  struct PassKey {};

 public:
  ConsentSdk(PassKey, std::shared_ptr<SdkScheduler> scheduler, Config config);

 private:
  bool Online() const;
  void Later(double delay, std::function<void(ConsentSdk&)> fn);
  std::optional<FormError> FormLoadError() const;
  void PresentForm(const std::shared_ptr<ConsentForm>& form, const Object* owner, Completion done);
  // Marks a form as on screen; false when one is showing already.
  bool BeginForm(ConsentFormKind kind);
  void DismissForm(ConsentFormKind kind, OwnedCallback<const std::optional<FormError>&> done);

  const std::shared_ptr<SdkScheduler> scheduler_;
  mutable std::mutex mutex_;
  Config config_;
  std::function<bool()> online_hook_;
  ConsentStatus status_ = ConsentStatus::Unknown;
  bool updated_ = false;
  std::optional<ConsentFormKind> showing_;
};

}  // namespace engine
