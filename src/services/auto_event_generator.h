#pragma once
// Sends a fixed design event without code of its own: when its object is enabled, or on every
// press of the button bound to OnButtonClickEventFire when `OnButtonClick` is set.

#include <string>

#include "platform/assets/fields.h"
#include "platform/core/component.h"

class AutoEventGenerator : public engine::Component {
  INVOKABLE(AutoEventGenerator, OnButtonClickEventFire)

 public:
  std::string DesignEvent;
  bool OnButtonClick = false;
  RECORD_FIELDS(DesignEvent, OnButtonClick)

  void OnEnable() override;
  void OnButtonClickEventFire();
};
