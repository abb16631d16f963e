/*
 * Simulates a consent flow: Update publishes the configured status, forms are loaded and shown,
 * and a dismissal replaces the status. Public requests wrap their completion in an OwnedCallback
 * and queue the work through Later, which runs it on the scheduler with a live SDK. One mutex
 * guards the config, status, update flag and showing form; it is not recursive, so it is released
 * before completions, the online hook or other locking methods run. Forms cannot load until an
 * Update has succeeded, and one form at a time holds the screen, from BeginForm to DismissForm.
 */
#include "platform/sdk/consent_sdk.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/settings.h"

namespace engine {
namespace {

// Checks the range before the cast, so no value outside the enum gets into the config. A stored 2
// becomes Required; a stored 7 is logged and `def` is used, just as for a missing key, though that
// case is silent.
ConsentStatus StatusSetting(const Settings& s, std::string_view key, ConsentStatus def) {
  if (!s.Has(key)) return def;
  int v = s.GetInt(key, static_cast<int>(def));
  if (v < 0 || v > 3) {
    Log::Errorf("settings {}: {} is not a consent status 0..3; {} is used", key, v,
                static_cast<int>(def));
    return def;
  }
  return static_cast<ConsentStatus>(v);
}

const char* FormName(ConsentFormKind kind) {
  return kind == ConsentFormKind::Consent ? "consent form" : "privacy options form";
}

}  // namespace

ConsentSdk::Config ConsentSdk::Config::FromSettings(const Settings& s) {
  Config c;
  c.status = StatusSetting(s, "consent.status", c.status);
  c.afterForm = StatusSetting(s, "consent.afterForm", c.afterForm);
  c.formAvailable = s.GetBool("consent.formAvailable", c.formAvailable);
  c.canRequestAds = s.GetBool("consent.canRequestAds", c.canRequestAds);
  if (s.Has("consent.latency")) {
    float v = s.GetFloat("consent.latency", c.latency);
    // With the default of 0.5, a setting of -1 is logged and 0.5 stays; 0 is accepted and means no
    // added delay.
    if (v < 0)
      Log::Errorf("settings consent.latency: {} is negative; {} is used", v, c.latency);
    else
      c.latency = v;
  }
  c.deviceId = s.GetString("consent.deviceId");
  return c;
}

std::shared_ptr<ConsentSdk> ConsentSdk::Create(std::shared_ptr<SdkScheduler> scheduler,
                                               Config config) {
  return std::make_shared<ConsentSdk>(PassKey{}, std::move(scheduler), std::move(config));
}

ConsentSdk::ConsentSdk(PassKey, std::shared_ptr<SdkScheduler> scheduler, Config config)
    : scheduler_(std::move(scheduler)), config_(std::move(config)) {}

void ConsentSdk::SetOnlineHook(std::function<bool()> online) {
  std::lock_guard lock(mutex_);
  online_hook_ = std::move(online);
}

// The hook is copied under the lock and called outside it, so a hook that calls back into this SDK
// does not deadlock. Without a hook the SDK counts as online.
bool ConsentSdk::Online() const {
  std::function<bool()> hook;
  {
    std::lock_guard lock(mutex_);
    hook = online_hook_;
  }
  return !hook || hook();
}

void ConsentSdk::Later(double delay, std::function<void(ConsentSdk&)> fn) {
  // The queued task holds a weak pointer, so pending work does not keep the SDK alive. If the SDK
  // is gone when the task comes due, `fn` is skipped and its completion never runs.
  std::weak_ptr<ConsentSdk> weak = weak_from_this();
  scheduler_->After(delay, [weak, fn = std::move(fn)] {
    if (auto self = weak.lock()) fn(*self);
  });
}

void ConsentSdk::Update(const ConsentRequestParameters& parameters, const Object* owner,
                        Completion done) {
  Log::Infof("Consent SDK: requesting consent information{}",
             parameters.tagForUnderAgeOfConsent ? " (under the age of consent)" : "");
  OwnedCallback<const std::optional<FormError>&> cb(owner, std::move(done));
  Later(config().latency, [cb, parameters](ConsentSdk& self) {
    // Connectivity is tested when the delay ends, not when the request is made. A failed update
    // returns before touching status_ or updated_, so an earlier result stays valid.
    if (!self.Online()) {
      Log::Info("Consent SDK: consent information update failed: network unavailable");
      cb(FormError{consent_error::kNetwork, "Network unavailable"});
      return;
    }
    ConsentStatus status;
    {
      std::lock_guard lock(self.mutex_);
      status = self.config_.status;
      const auto& debug = parameters.debugSettings;
      const auto& ids = debug.testDeviceHashedIds;
      // An unset deviceId never matches, even if the request's list holds an empty entry.
      const bool test_device =
          !self.config_.deviceId.empty() &&
          std::find(ids.begin(), ids.end(), self.config_.deviceId) != ids.end();
      // The debug geography stands in for where the player is, on test devices only.
      if (test_device && debug.geography == DebugGeography::Eea &&
          status == ConsentStatus::NotRequired)
        status = ConsentStatus::Required;
      // NotEea overrides whatever is configured, so Obtained also becomes NotRequired. Eea above
      // only turns NotRequired into Required and leaves Obtained or Unknown alone.
      if (test_device && debug.geography == DebugGeography::NotEea)
        status = ConsentStatus::NotRequired;
      self.status_ = status;
      self.updated_ = true;
    }
    Log::Infof("Consent SDK: consent information updated; status {}", ConsentStatusName(status));
    cb(std::nullopt);
  });
}

ConsentStatus ConsentSdk::Status() const {
  std::lock_guard lock(mutex_);
  return status_;
}

bool ConsentSdk::CanRequestAds() const {
  std::lock_guard lock(mutex_);
  return config_.canRequestAds &&
         (status_ == ConsentStatus::Obtained || status_ == ConsentStatus::NotRequired);
}

bool ConsentSdk::IsConsentFormAvailable() const {
  std::lock_guard lock(mutex_);
  return updated_ && config_.formAvailable;
}

std::optional<FormError> ConsentSdk::FormLoadError() const {
  // Online() takes the mutex itself, so it has to run before the lock below. The order also
  // decides which error is reported: offline wins over a missing update, and that over an
  // unavailable form.
  if (!Online()) return FormError{consent_error::kNetwork, "Network unavailable"};
  std::lock_guard lock(mutex_);
  if (!updated_)
    return FormError{consent_error::kInvalidOperation, "Consent information was not updated"};
  if (!config_.formAvailable)
    return FormError{consent_error::kInvalidOperation, "No consent form is available"};
  return std::nullopt;
}

void ConsentSdk::LoadForm(const Object* owner, FormLoaded done) {
  Log::Info("Consent SDK: loading the consent form");
  OwnedCallback<std::shared_ptr<ConsentForm>, const std::optional<FormError>&> cb(owner,
                                                                                  std::move(done));
  Later(config().latency, [cb](ConsentSdk& self) {
    if (auto error = self.FormLoadError()) {
      Log::Infof("Consent SDK: consent form failed to load: {}", error->message);
      cb(nullptr, error);
      return;
    }
    Log::Info("Consent SDK: consent form loaded");
    // The form gets a weak pointer back to the SDK, so a form the game keeps does not extend the
    // SDK's life.
    cb(std::make_shared<ConsentForm>(self.weak_from_this()), std::nullopt);
  });
}

bool ConsentSdk::BeginForm(ConsentFormKind kind) {
  std::lock_guard lock(mutex_);
  // Test and set happen under one lock, so of two threads starting a form only one gets true. Each
  // true must be followed by DismissForm, or no later form can show.
  if (showing_) return false;
  showing_ = kind;
  return true;
}

void ConsentSdk::DismissForm(ConsentFormKind kind,
                             OwnedCallback<const std::optional<FormError>&> done) {
  ConsentStatus status;
  {
    std::lock_guard lock(mutex_);
    // The slot is freed and the new status stored before `done` runs, so the completion can read
    // the result or start another form. Both kinds of form end here, so closing the privacy
    // options form also sets the status to afterForm.
    showing_.reset();
    status_ = config_.afterForm;
    status = status_;
  }
  Log::Infof("Consent SDK: {} dismissed; status {}", FormName(kind), ConsentStatusName(status));
  done(std::nullopt);
}

void ConsentSdk::PresentForm(const std::shared_ptr<ConsentForm>& form, const Object* owner,
                             Completion done) {
  OwnedCallback<const std::optional<FormError>&> cb(owner, std::move(done));
  std::optional<FormError> error;
  {
    // Checking and marking used_ under the lock lets just one of two simultaneous Show calls on
    // the same form pass.
    std::lock_guard lock(mutex_);
    if (form->used_)
      error = FormError{consent_error::kInvalidOperation, "The form has already been shown"};
    else
      form->used_ = true;
  }
  // BeginForm is skipped after an error, so a form that was already used does not occupy the
  // screen slot.
  if (!error && !BeginForm(ConsentFormKind::Consent))
    error = FormError{consent_error::kInvalidOperation, "A form is already showing"};
  if (error) {
    Log::Infof("Consent SDK: consent form cannot show: {}", error->message);
    // Even an immediate refusal goes through the scheduler, so `done` is not called from inside
    // Show.
    Later(0, [cb, e = *error](ConsentSdk&) { cb(e); });
    return;
  }
  Log::Info("Consent SDK: showing the consent form");
  Later(config().latency,
        [cb](ConsentSdk& self) { self.DismissForm(ConsentFormKind::Consent, cb); });
}

void ConsentSdk::LoadAndShowFormIfRequired(const Object* owner, Completion done) {
  OwnedCallback<const std::optional<FormError>&> cb(owner, std::move(done));
  const float latency = config().latency;
  Later(latency, [cb, latency](ConsentSdk& self) {
    // The status is read after the first delay, so an Update that finishes meanwhile counts.
    // Anything but Required, Unknown included, completes without an error. A shown form takes a
    // second delay: at the default latency, `done` runs about 0.5 + 0.5 = 1 second after the call.
    if (self.Status() != ConsentStatus::Required) {
      cb(std::nullopt);
      return;
    }
    std::optional<FormError> error = self.FormLoadError();
    if (!error && !self.BeginForm(ConsentFormKind::Consent))
      error = FormError{consent_error::kInvalidOperation, "A form is already showing"};
    if (error) {
      Log::Infof("Consent SDK: consent form cannot show: {}", error->message);
      cb(error);
      return;
    }
    Log::Info("Consent SDK: showing the consent form");
    self.Later(latency, [cb](ConsentSdk& s) { s.DismissForm(ConsentFormKind::Consent, cb); });
  });
}

void ConsentSdk::ShowPrivacyOptionsForm(const Object* owner, Completion done) {
  OwnedCallback<const std::optional<FormError>&> cb(owner, std::move(done));
  const float latency = config().latency;
  Later(latency, [cb, latency](ConsentSdk& self) {
    std::optional<FormError> error;
    // Only connectivity is checked here, not FormLoadError, so this form opens without a prior
    // Update and whatever formAvailable says.
    if (!self.Online()) error = FormError{consent_error::kNetwork, "Network unavailable"};
    if (!error && !self.BeginForm(ConsentFormKind::PrivacyOptions))
      error = FormError{consent_error::kInvalidOperation, "A form is already showing"};
    if (error) {
      Log::Infof("Consent SDK: privacy options form cannot show: {}", error->message);
      cb(error);
      return;
    }
    Log::Info("Consent SDK: showing the privacy options form");
    self.Later(latency,
               [cb](ConsentSdk& s) { s.DismissForm(ConsentFormKind::PrivacyOptions, cb); });
  });
}

// config_ is left alone, so the next successful Update starts again from the configured status. A
// form on screen stays there, and its dismissal still sets the status.
void ConsentSdk::Reset() {
  std::lock_guard lock(mutex_);
  status_ = ConsentStatus::Unknown;
  updated_ = false;
}

void ConsentSdk::SetStatus(ConsentStatus status) {
  Log::Infof("Consent SDK: the player's consent status is now {}", ConsentStatusName(status));
  std::lock_guard lock(mutex_);
  config_.status = status;
  // Before the first update, or after Reset, the value waits in config_ and Status() stays Unknown
  // until an Update publishes it.
  if (updated_) status_ = status;
}

ConsentSdk::Config ConsentSdk::config() const {
  std::lock_guard lock(mutex_);
  return config_;
}

std::optional<ConsentFormKind> ConsentSdk::ShowingForm() const {
  std::lock_guard lock(mutex_);
  return showing_;
}

}  // namespace engine
