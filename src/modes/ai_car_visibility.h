#pragma once
// On an opponent's body: keeps its driver's IsVisible up to date from the player camera's view,
// for the rubber band (an unseen opponent may be slowed).

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/visibility_listener.h"

class VXT_AICarController;

class AICarVisibility : public engine::Component, public engine::VisibilityListener {
 public:
  engine::Ref<VXT_AICarController> driver;

  void OnBecameVisible() override;
  void OnBecameInvisible() override;
};
