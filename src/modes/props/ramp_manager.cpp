/*
 * Chooses which of the level's ramps are shown, and hides the wreckable props while the overview
 * cut-scene plays. Start switches every ramp off, looks up the counts for the selected level and
 * lets TurnOnRamps show the matching ones. The props follow two EventManager events, held only
 * while the component is enabled.
 */
#include "modes/props/ramp_manager.h"

#include <algorithm>

#include "data/economy_manager.h"
#include "data/event_manager.h"
#include "platform/assets/component_registry.h"

REGISTER_COMPONENT(RampManager)

RampManager::Counts RampManager::CountsFor(int level) {
  // The level is 0-based and each limit is inclusive: level 5 fails the first two tests and gets 3
  // ramps, 2 straight and 1 curved.
  if (level <= 2) return {0, 0, 0};
  if (level <= 4) return {2, 2, 0};
  if (level <= 7) return {3, 2, 1};
  return {4, 3, 1};
}

void RampManager::OnEnable() {
  if (EventManager* hub = EventManager::instance.Get()) {
    hub->OnEnvironmentOverviewCutscenePlay.Add(this,
                                               &RampManager::OnEnvironmentOverviewCutscenePlay);
    hub->OnGameStart.Add(this, &RampManager::OnGameStart);
  }
}

void RampManager::OnDisable() {
  if (EventManager* hub = EventManager::instance.Get()) {
    hub->OnEnvironmentOverviewCutscenePlay.Remove(this,
                                                  &RampManager::OnEnvironmentOverviewCutscenePlay);
    hub->OnGameStart.Remove(this, &RampManager::OnGameStart);
  }
}

void RampManager::Start() {
  for (const auto& ramp : AllRamps)
    if (ramp) ramp->SetShown(false);
  EconomyManager* profile = EconomyManager::instance.Get();
  // Without a profile the level counts as 0, which shows no ramps.
  const Counts counts = CountsFor(profile ? profile->SelectedLevel() : 0);
  TotalRamps = counts.total;
  StraightRamps = counts.straight;
  CurveRamps = counts.curve;
  TurnOnRamps();
}

void RampManager::TurnOnRamps() {
  const int n = static_cast<int>(AllRamps.size());
  // The counts limit how far into the list each pass looks, not how many ramps it finds. With the
  // list Curve, Simple, Simple and counts of 2 straight and 1 curved, this pass shows index 1 and
  // the next shows index 0.
  for (int i = 0; i < std::min(StraightRamps, n); ++i)
    if (RampModel* ramp = AllRamps[static_cast<std::size_t>(i)].Get())
      if (ramp->Type == RampsType::Simple) ramp->SetShown(true);
  for (int i = 0; i < std::min(CurveRamps, n); ++i)
    if (RampModel* ramp = AllRamps[static_cast<std::size_t>(i)].Get())
      if (ramp->Type == RampsType::Curve) ramp->SetShown(true);
}

void RampManager::OnEnvironmentOverviewCutscenePlay() {
  if (WreckableProps) WreckableProps->SetActive(false);
}

void RampManager::OnGameStart() {
  if (WreckableProps) WreckableProps->SetActive(true);
}
