/*
 * Applies the object lists of an element, skipping unset references. The on list goes first, so an
 * object in both lists of a pair ends up off.
 */
#include "ui/onboarding/tutorial_element.h"

#include "platform/core/game_object.h"

namespace {

void SetAll(const std::vector<engine::Ref<engine::GameObject>>& objects, bool on) {
  for (const auto& o : objects)
    if (engine::GameObject* g = o.Get()) g->SetActive(on);
}

}  // namespace

void TutorialElement::ApplyShowLists() const {
  SetAll(ThingsToTurnOn_Enable, true);
  SetAll(ThingsToTurnOff_Enable, false);
}

void TutorialElement::ApplyDoneLists() const {
  SetAll(ThingsToTurnOn_Disable, true);
  SetAll(ThingsToTurnOff_Disable, false);
}
