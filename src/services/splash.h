#pragma once
// The simple loader of scenes that have no start-up object: 0.1 s after it starts it loads
// "Beach" during the gameplay tutorial and "MainMenu" otherwise, with the same progress bar.

#include <string>

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/image.h"

class Splash : public engine::Component {
 public:
  engine::Ref<engine::Image> LoadingBar;
  RECORD_FIELDS(LoadingBar)

  void Start() override;

 private:
  engine::Routine LoadAfterDelay();

  std::string scene_;  // the scene being loaded
};
