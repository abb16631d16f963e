/*
 * Copies visibility callbacks into the linked driver's IsVisible; without a driver they do
 * nothing.
 */
#include "modes/ai_car_visibility.h"

#include "modes/vxt_ai_car_controller.h"

void AICarVisibility::OnBecameVisible() {
  if (VXT_AICarController* d = driver.Get()) d->IsVisible = true;
}

void AICarVisibility::OnBecameInvisible() {
  if (VXT_AICarController* d = driver.Get()) d->IsVisible = false;
}
