#pragma once
// A scene's post-processing marker: the first one registers; a later one destroys its object.

#include "platform/core/component.h"
#include "platform/core/ref.h"

class PostProcessTest : public engine::Component {
 public:
  static inline engine::Ref<PostProcessTest> Instance;

  void Awake() override;
};
