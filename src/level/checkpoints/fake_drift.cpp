/*
 * Tracks the player's progress along the checkpoints. StartProgress seeds the pending list, and
 * each accepted WayPointPassed replaces it with the next possible checkpoints. The wrong-way check
 * reads the pending list, the last passed checkpoint and the pass count.
 */
#include "level/checkpoints/fake_drift.h"

#include <algorithm>

#include "level/checkpoints/checkpoint_level.h"
#include "level/layout/vxt_waypoint.h"
#include "platform/assets/component_registry.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

namespace {

const engine::Color kPendingMarker{0.f, 1.f, 0.f, 0.4f};

engine::MeshRenderer* MarkerOf(WayPointCheckPoint& check_point) {
  return check_point.gameObject().GetComponentInChildren<engine::MeshRenderer>(true);
}

}  // namespace

// The first drift assist of a level carries the player's progress; a later one stands aside.
void FakeDrift::Awake() {
  if (FakeDrift* first = Instance.Peek(); first && first != this) {
    SetEnabled(false);
    return;
  }
  Instance.Set(this);
}

void FakeDrift::Start() {
  if (CheckpointLevel* level = CheckpointLevel::Current())
    StartProgress(level->PlayerStartCheckPoint(), level->PlayerStartPosition());
}

void FakeDrift::OnDestroy() {
  if (Instance.Peek() == this) Instance.Clear();
}

// The start checkpoint is both pending and last passed. With none, the pending list stays empty.
void FakeDrift::StartProgress(WayPointCheckPoint* start, const glm::vec3& start_position) {
  CurrentWaypointToBePassed.clear();
  LastPassedWayPoint.Clear();
  LastPassedPosition = start_position;
  if (!start) return;
  CurrentWaypointToBePassed.emplace_back(start);
  LastPassedWayPoint = &start->gameObject();
}

// A null argument would match an empty entry, so callers test for null first.
bool FakeDrift::IsPending(const WayPointCheckPoint* check_point) const {
  return std::any_of(CurrentWaypointToBePassed.begin(), CurrentWaypointToBePassed.end(),
                     [&](const auto& p) { return p.Get() == check_point; });
}

bool FakeDrift::WayPointPassed(WayPointCheckPoint* check_point) {
  if (!check_point) return false;
  // On a restricted path only a pending checkpoint counts; otherwise a pass in any order is
  // accepted.
  if (!IsPending(check_point) && IsPreviousPathRestricted == DriftType::PreviousPathRestricted)
    return false;
  LastPassedPosition = transform().Position();
  LastPassedWayPoint = &check_point->gameObject();
  // The old markers must be hidden before the list is replaced, while they can still be reached.
  for (const auto& pending : CurrentWaypointToBePassed)
    if (pending)
      if (auto* marker = MarkerOf(*pending)) marker->SetEnabled(false);
  CurrentWaypointToBePassed = check_point->NextPossibleCheckPoint;
  for (const auto& next : CurrentWaypointToBePassed) {
    if (!next) continue;
    if (auto* marker = MarkerOf(*next))
      if (auto material = marker->material()) material->SetColor("_Color", kPendingMarker);
  }
  // Counts repeated passes as well, whereas the list of names below keeps each name once.
  ++WayPointsPassed;
  const std::string& name = check_point->gameObject().Name();
  if (std::find(WayPointsPassedStrings.begin(), WayPointsPassedStrings.end(), name) ==
      WayPointsPassedStrings.end())
    WayPointsPassedStrings.push_back(name);
  return true;
}

// Where the path branches, only the first pending checkpoint is used.
VXT_Waypoint* FakeDrift::GetCurrentWayPoint() const {
  if (CurrentWaypointToBePassed.empty() || !CurrentWaypointToBePassed.front()) return nullptr;
  return CurrentWaypointToBePassed.front()->Waypoint();
}

REGISTER_COMPONENT(FakeDrift)
