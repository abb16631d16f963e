/*
 * Turns a car's crossing of a waypoint volume into race progress and, for the player, into a
 * checkpoint analytics event. Progress is reported on each crossing and PositionModel decides
 * whether it counts; the analytics part uses a list on FakeDrift, shared by the volumes, to count
 * each index once.
 */
#include "modes/race_collider.h"

#include <algorithm>

#include "data/economy_manager.h"
#include "level/checkpoints/fake_drift.h"
#include "level/mode_flow.h"
#include "modes/position_model.h"
#include "platform/assets/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "services/ga_manager.h"

REGISTER_COMPONENT(RaceCollider)

void RaceCollider::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& root = other.transform().Root()->gameObject();
  // The collider that enters may be a child part of the car, so the tag is accepted on it or on
  // the root.
  const bool player = other.gameObject().CompareTag("Player") || root.CompareTag("Player");
  const bool ai = other.gameObject().CompareTag("AI") || root.CompareTag("AI");
  if (!player && !ai) return;
  if (auto* progress = root.GetComponentInChildren<PositionModel>(true))
    progress->IncrementCheckPoint(WayPointdex);
  if (!player) return;
  FakeDrift* drift = FakeDrift::Instance.Get();
  if (!drift) return;
  auto& passed = drift->WayPointsPassedIndex;
  // On a second lap the index is already listed, so progress has advanced above but no new
  // checkpoint is sent.
  if (std::find(passed.begin(), passed.end(), WayPointdex) != passed.end()) return;
  drift->CheckPointsPassed += 1;
  EconomyManager* profile = EconomyManager::instance.Get();
  // The event carries the running count, not the waypoint index: if index 5 is crossed first, it
  // is sent as CheckPt1.
  const std::string count = std::to_string(drift->CheckPointsPassed);
  if (profile && profile->TutorialState() == TutorialState::GamePlayTutorial) {
    if (GAManager* ga = GAManager::Instance())
      ga->NewDesignEvent("GamePlay:Tutorial:CheckPt" + count);
  } else {
    ModeFlow::Design(":CheckPt" + count);
  }
  passed.push_back(WayPointdex);
}
