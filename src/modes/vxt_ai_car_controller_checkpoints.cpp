// The autopilot drives the player's car, whose lap runs on the checkpoint chain, not on the
// opponents' route: a waypoint passed wide (knocked off the line) still counts for the route, but
// the car would miss the checkpoint box and the lap would stall until it came round again. Like a
// player, the autopilot lines up for the box of the next checkpoint it must pass.

#include <algorithm>
#include <cmath>

#include "level/checkpoints/fake_drift.h"
#include "level/layout/vxt_waypoint.h"
#include "level/vehicle/vxt_car_controller_v3.h"
#include "modes/vxt_ai_car_controller.h"
#include "platform/core/transform.h"
#include "platform/physics/box_collider.h"

bool VXT_AICarController::CheckpointAim(const glm::vec3& here, const VXT_Waypoint& w,
                                        glm::vec3* aim) const {
  if (!autopilot_) return false;
  FakeDrift* drift = FakeDrift::Instance.Get();
  if (!drift) return false;
  const int n = std::max(RouteLength(), 1);
  const VXT_Waypoint* after = WaypointAt((currentWaypointIndex + 1) % n);
  for (const auto& pending : drift->CurrentWaypointToBePassed) {
    if (!pending) continue;
    const auto* box = pending->gameObject().GetComponent<engine::BoxCollider>();
    if (!box) continue;
    const engine::Transform& gate = pending->transform();
    // In the checkpoint's frame: x across the road, z along it, the box's middle at x = 0.
    auto local = [&](const glm::vec3& p) { return gate.InverseTransformPoint(p) - box->Center(); };
    const glm::vec3 half = box->Size() * 0.5f;
    const glm::vec3 car = local(here);
    // Before the box, near it and on its road (not a road above, below or alongside).
    if (car.z >= -half.z || car.z < -kGateReach) continue;
    if (std::fabs(car.x) > half.x + kGateReach || std::fabs(car.y) > half.y + kGateAbove) continue;
    // Where the route takes the car across the box's plane: straight to its waypoint when that
    // lies beyond it, else from the waypoint on to the next.
    glm::vec3 from = car, to = local(w.transform().Position());
    if (to.z <= 0.f) {
      if (!after) continue;
      from = to;
      to = local(after->transform().Position());
      if (to.z <= 0.f) continue;
    }
    const float cross = from.x + (to.x - from.x) * (-from.z) / (to.z - from.z);
    if (std::fabs(cross) <= half.x - kGateSlack) return false;
    const float inside = std::max(half.x - kGateInside, 0.f);
    const glm::vec3 through(std::clamp(cross, -inside, inside), -box->Center().y, kGateBeyond);
    *aim = gate.TransformPoint(through + box->Center());
    return true;
  }
  return false;
}

bool VXT_AICarController::MissedCheckpoint(const glm::vec3& here) {
  FakeDrift* drift = autopilot_ ? FakeDrift::Instance.Get() : nullptr;
  WayPointCheckPoint* pending = drift && !drift->CurrentWaypointToBePassed.empty()
                                    ? drift->CurrentWaypointToBePassed.front().Get()
                                    : nullptr;
  const auto* box = pending ? pending->gameObject().GetComponent<engine::BoxCollider>() : nullptr;
  if (!box) {
    gate_watched_.Clear();
    return false;
  }
  const glm::vec3 car = pending->transform().InverseTransformPoint(here) - box->Center();
  const glm::vec3 half = box->Size() * 0.5f;
  const bool watched = gate_watched_.Get() == &pending->gameObject();
  const float before = gate_watched_along_;
  gate_watched_ = &pending->gameObject();
  gate_watched_along_ = car.z;
  // Across the box's plane this step, beside the box on its road.
  return watched && before < 0.f && car.z >= 0.f && std::fabs(car.x) > half.x &&
         std::fabs(car.x) < half.x + kGateReach && std::fabs(car.y) < half.y + kGateAbove;
}

void VXT_AICarController::BackBeforeCheckpoint(VXT_CarControllerV3& car) {
  // Put back at the last checkpoint passed, like a player who respawns there; from there the car
  // lines up for the box it missed.
  if (FakeDrift* drift = FakeDrift::Instance.Get())
    if (engine::GameObject* last = drift->LastPassedWayPoint.Get())
      LastWayPointPosition_ = last->transform().Position();
  car.ResetTheCar(true);
  ++resets_;
  resetTime = 0.f;
  aimed_at_ = glm::vec3(1e9f);
  gate_watched_.Clear();
}
