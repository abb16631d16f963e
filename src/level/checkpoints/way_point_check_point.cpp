/*
 * Turns a car's entry into a checkpoint's trigger into race progress. The tag decides the path: a
 * player entry goes through the shared FakeDrift, which judges whether the pass counts, an
 * opponent entry through the car's OpponentDriver. On a lap line either path may raise the lap in
 * the car's RaceProgress, each under its own conditions.
 */
#include "level/checkpoints/way_point_check_point.h"

#include <glm/geometric.hpp>

#include "data/event_manager.h"
#include "level/checkpoints/checkpoint_level.h"
#include "level/checkpoints/fake_drift.h"
#include "level/layout/vxt_waypoint.h"
#include "level/opponent_driver.h"
#include "level/race_progress.h"
#include "platform/assets/component_registry.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "services/ga_manager.h"

namespace {

// The car a collider belongs to: the object of its body, else its own object.
engine::GameObject& CarOf(engine::Collider& collider) {
  if (engine::Rigidbody* body = collider.attachedRigidbody()) return body->gameObject();
  return collider.gameObject();
}

}  // namespace

VXT_Waypoint* WayPointCheckPoint::Waypoint() const {
  return gameObject().GetComponent<VXT_Waypoint>();
}

bool WayPointCheckPoint::LeadsToLapLine() const {
  for (const auto& next : NextPossibleCheckPoint)
    if (next && next->WayPointTypeState == WayPointStatus::End) return true;
  return false;
}

void WayPointCheckPoint::OnTriggerEnter(engine::Collider& other) {
  engine::GameObject& car = CarOf(other);
  // Either tag is enough, the body's or the touched collider's. The player is tested first, so a
  // car matching both counts as the player.
  if (car.CompareTag("Player") || other.gameObject().CompareTag("Player"))
    OnPlayerEnter(car);
  else if (car.CompareTag("AI") || other.gameObject().CompareTag("AI"))
    OnOpponentEnter(car);
}

void WayPointCheckPoint::OnOpponentEnter(engine::GameObject& car) {
  auto* driver = car.GetComponentInChildren<OpponentDriver>(true);
  if (!driver) return;
  CheckpointLevel* level = CheckpointLevel::Current();
  // The driver's own count goes up in every mode, but RaceProgress only in Racing and Elimination.
  // Without a level the mode falls back to Racing, so laps still show.
  if (WayPointTypeState == WayPointStatus::End && driver->LapDriven()) {
    driver->CountLap();
    const Mode mode = level ? level->CheckpointMode() : Mode::Racing;
    if (mode == Mode::Racing || mode == Mode::Elimination)
      if (auto* progress = car.GetComponentInChildren<RaceProgress>(true))
        progress->SetLap(progress->Lap() + 1);
  }
  // Recomputed on every entry, so the flag drops again at the line itself unless another line
  // follows directly.
  driver->SetGoingToFinalCheckpoint(LeadsToLapLine());
}

void WayPointCheckPoint::OnPlayerEnter(engine::GameObject& car) {
  FakeDrift* drift = FakeDrift::Instance.Get();
  if (!drift) return;
  // The pass must be judged before the next line stores this checkpoint's Type: WayPointPassed
  // works by the rule left by the previous checkpoint.
  const bool counted = drift->WayPointPassed(this);
  drift->IsPreviousPathRestricted = Type;
  CurrentWayPointState = WayPointState::Passed;

  // A lap is a counted pass of the line, crossed forwards: backing over it, or crossing it again
  // off the pending path, counts nothing.
  bool forward = true;
  // Moving against the checkpoint's forward axis gives a negative product, such as -10 for 10 m/s
  // straight back. Standing still gives 0 and passes, as does a car without a body.
  if (auto* body = car.GetComponent<engine::Rigidbody>())
    forward = glm::dot(body->Velocity(), transform().Forward()) >= 0;
  CheckpointLevel* level = CheckpointLevel::Current();
  // The count must be at least 7, so a start close to the line gives no lap. Elimination zeroes it
  // below, and the next lap has to build it up again.
  if (WayPointTypeState == WayPointStatus::End && counted && forward && level &&
      level->CheckpointGameState() == GameState::RUNNING && drift->WayPointsPassed > 6) {
    const Mode mode = level->CheckpointMode();
    if (mode == Mode::Elimination) drift->WayPointsPassed = 0;
    // IgnoreLaps leaves the lap number alone, yet the events below still fire. They come after
    // SetLap so that listeners find the new lap.
    if (level->CheckpointLapType() != LapType::IgnoreLaps)
      if (auto* progress = car.GetComponentInChildren<RaceProgress>(true))
        progress->SetLap(progress->Lap() + 1);
    if (EventManager* hub = EventManager::instance.Get()) {
      hub->OnPlayerLapComplete.Invoke();
      hub->LapsTextUpdation.Invoke();
    }
    if (mode == Mode::Tutorial) {
      if (GAManager* ga = GAManager::Instance()) ga->NewDesignEvent("GamePlay:Tutorial:Completed");
      level->CompleteTutorialLevel();
      if (EventManager* hub = EventManager::instance.Get()) hub->OnCompleteCutScenePlay.Invoke();
    }
  }

  if (RoadType != drift->currentRoad) drift->currentRoad = RoadType;
}

REGISTER_COMPONENT(WayPointCheckPoint)
