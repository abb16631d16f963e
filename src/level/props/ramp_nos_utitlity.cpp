/*
 * Picks one of two groups of nitro pickups when the level starts, from the parity of the profile's
 * levels played.
 */
#include "level/props/ramp_nos_utitlity.h"

#include "data/economy_manager.h"
#include "platform/assets/component_registry.h"

REGISTER_COMPONENT(RampNosUtitlity)

namespace {
void Show(const std::vector<engine::Ref<engine::GameObject>>& group, bool shown) {
  for (const auto& o : group)
    if (o) o->SetActive(shown);
}
}  // namespace

void RampNosUtitlity::Start() {
  // Both groups are hidden before one is shown, so the result does not depend on how the layout
  // left them, and an object listed in both ends up visible.
  Show(InAirNos, false);
  Show(RampNos, false);
  EconomyManager* profile = EconomyManager::instance.Get();
  // Without a profile the count is 0, which is even, so the in-air group shows.
  const int played = profile ? profile->LevelsPlayed() : 0;
  Show(ShowsRampGroup(played) ? RampNos : InAirNos, true);
}
