/*
 * Sends DesignEvent from one of two entry points, with OnButtonClick choosing which; the other
 * returns early, and without a GAManager nothing is sent.
 */
#include "services/auto_event_generator.h"

#include "platform/assets/component_registry.h"
#include "services/ga_manager.h"

REGISTER_COMPONENT(AutoEventGenerator)

void AutoEventGenerator::OnEnable() {
  if (OnButtonClick) return;
  if (GAManager* ga = GAManager::Instance()) ga->NewDesignEvent(DesignEvent);
}

void AutoEventGenerator::OnButtonClickEventFire() {
  if (!OnButtonClick) return;
  if (GAManager* ga = GAManager::Instance()) ga->NewDesignEvent(DesignEvent);
}
