#pragma once
// A panel that plays its closing animation before the next panel opens: the button click is
// heard once (the navigator is told to skip its own click).

#include <string>

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/invoke_table.h"
#include "platform/core/ref.h"

namespace engine {
class UiAnimator;
}

class PanelAnimationHandler : public engine::Component {
 public:
  std::string AnimationEndPanelOpen;
  engine::Ref<engine::UiAnimator> Anim;
  RECORD_FIELDS(AnimationEndPanelOpen, Anim)
  INVOKABLE(PanelAnimationHandler, OnAnimationEnd)

  void ClosePanel(std::string NewPanelNameToBeOpened);
  void OnAnimationEnd();
};
