#pragma once
// Tells an opponent whether any camera sees it (its body renderer on screen); the opponent's
// driving and the breakable props read it.

#include "platform/assets/fields.h"
#include "platform/assets/ref_codec.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/visibility_listener.h"

class VXT_AICarController;

class ItemVisibility : public engine::Component, public engine::VisibilityListener {
 public:
  engine::Ref<VXT_AICarController> _AI;
  RECORD_FIELDS(_AI)

  void OnBecameVisible() override;
  void OnBecameInvisible() override;
};
