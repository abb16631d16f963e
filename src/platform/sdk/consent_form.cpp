/*
 * Forwards a form to ConsentSdk::PresentForm; with the SDK gone, `done` is dropped without being
 * called.
 */
#include "platform/sdk/consent_form.h"

#include "platform/sdk/consent_sdk.h"

namespace engine {

void ConsentForm::Show(const Object* owner, Completion done) {
  if (auto sdk = sdk_.lock()) sdk->PresentForm(shared_from_this(), owner, std::move(done));
}

}  // namespace engine
