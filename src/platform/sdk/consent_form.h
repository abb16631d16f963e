#pragma once
// A loaded consent form of the consent SDK stand-in. It shows once; the player's answer (the
// "consent.afterForm" setting) becomes the SDK's status when it is dismissed.

#include <functional>
#include <memory>
#include <optional>

#include "platform/sdk/consent_types.h"

namespace engine {

class ConsentSdk;
class Object;

class ConsentForm : public std::enable_shared_from_this<ConsentForm> {
 public:
  using Completion = std::function<void(const std::optional<FormError>&)>;

  explicit ConsentForm(std::weak_ptr<ConsentSdk> sdk) : sdk_(std::move(sdk)) {}
  ConsentForm(const ConsentForm&) = delete;
  ConsentForm& operator=(const ConsentForm&) = delete;

  // `done` runs off the main thread when the form is dismissed, unless `owner` is gone by then.
  void Show(const Object* owner, Completion done);

 private:
  friend class ConsentSdk;
  std::weak_ptr<ConsentSdk> sdk_;
  bool used_ = false;  // guarded by the SDK's lock
};

}  // namespace engine
