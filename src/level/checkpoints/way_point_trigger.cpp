/*
 * Adds the player car's entry to FakeDrift::WayPtPassed, reports the new count as an analytics
 * event and then deactivates its own object.
 */
#include "level/checkpoints/way_point_trigger.h"

#include <string>

#include "data/economy_manager.h"
#include "data/game_enum.h"
#include "level/checkpoints/checkpoint_level.h"
#include "level/checkpoints/fake_drift.h"
#include "platform/assets/component_registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "services/ga_manager.h"

void WayPointTrigger::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& car =
      other.attachedRigidbody() ? other.attachedRigidbody()->gameObject() : other.gameObject();
  if (!car.CompareTag("Player") && !other.gameObject().CompareTag("Player")) return;
  FakeDrift* drift = FakeDrift::Instance.Get();
  CheckpointLevel* level = CheckpointLevel::Current();
  EconomyManager* economy = EconomyManager::instance.Get();
  if (drift) ++drift->WayPtPassed;
  // SelectedLevel() is zero-based, so 0 is reported as Level1. Without a level or an economy the
  // pass still counts, but no event is sent.
  if (drift && level && economy)
    if (GAManager* ga = GAManager::Instance())
      ga->NewDesignEvent("GamePlay:Mode_" + std::string(EnumName(level->CheckpointMode())) +
                         ":Level" + std::to_string(economy->SelectedLevel() + 1) + ":WayPt" +
                         std::to_string(drift->WayPtPassed));
  // Reached even when no FakeDrift exists, so the entry uses up the gate without being counted.
  gameObject().SetActive(false);
}

REGISTER_COMPONENT(WayPointTrigger)
