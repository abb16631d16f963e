#pragma once
// Wraps the consent SDK: asks for the consent information, shows the consent or privacy-options
// form when needed, and hands the resulting status to the game on the main thread, on the frame
// after the SDK produced it. Statuses: 0 error or unknown, 1 not required, 2 required, 3 obtained
// (or ads may be requested); -1 means none is waiting. Kept across scene loads.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "data/scene_instance.h"
#include "platform/core/component.h"
#include "platform/sdk/consent_types.h"
#include "services/safe_event.h"

namespace engine {
class ConsentForm;
class ConsentSdk;
}  // namespace engine

class TressilConsentManager : public engine::Component {
 public:
  using ConsentCallback = std::function<void(int)>;

  static inline SceneInstance<TressilConsentManager> Instance;
  // The start-up object listens here.
  static inline SafeEvent<int> consentCallback;

  // Starts the consent flow.
  void GetConsent();
  // Starts the withdraw flow; the status arrives through `callback`. `failed` runs (on the main
  // thread) when a form error ends the flow without a status.
  void WihtdrawConsent(ConsentCallback callback, std::function<void()> failed = {});

  int consentValue() const { return _consentValue; }

  void Awake() override;
  void Update() override;
  int ExecutionOrder() const override { return -600; }

 private:
  engine::ConsentSdk* Sdk() const;
  void OnConsentInfoUpdated(const std::optional<engine::FormError>& error);
  void LoadConsentForm();
  void OnFormDismissed(const std::optional<engine::FormError>& error);
  void ShowPrivacyOptions();
  void Settle(int status);

  std::mutex mutex_;
  std::shared_ptr<engine::ConsentForm> _consentForm;
  ConsentCallback consentUpdatedCallback;
  std::function<void()> withdrawFailed_;
  std::atomic<int> _consentValue{-1};
  std::atomic<bool> canInvokeCallback{false};
  std::atomic<bool> canInvokeWithdrawCallback{false};
  std::atomic<bool> withdrawEnded_{false};
};
