/*
 * Drives a pool of vehicles along the lanes found among this object's children and keeps them
 * around the player. OnEnable collects the lanes; each Update then moves the active vehicles,
 * parks those that finished or fell out of range, and spawns at most one new vehicle per interval.
 * A parked vehicle is an inactive object that stays in vehicles_, and a later spawn from the same
 * template path takes it again before anything new is built. Lane choice, view tests and
 * despawning are measured from the player, so without one Update stops before anything moves.
 */
#include "platform/traffic/road_traffic.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "platform/assets/component_registry.h"
#include "platform/assets/ref_codec.h"
#include "platform/assets/scene_builder.h"
#include "platform/core/clock.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/mesh_file.h"
#include "platform/traffic/traffic_lane.h"
#include "platform/traffic/traffic_vehicle.h"

namespace engine {

REGISTER_COMPONENT(RoadTraffic)

namespace {

glm::vec3 Flat(glm::vec3 v) {
  v.y = 0.f;
  return v;
}

// Coincident points give the identity rotation, because normalizing a zero vector would yield NaN.
// Height is kept, so a vehicle pitches with a sloping segment.
glm::quat Facing(const glm::vec3& from, const glm::vec3& to) {
  const glm::vec3 d = to - from;
  if (glm::length(d) < 1e-5f) return glm::quat(1, 0, 0, 0);
  return Transform::LookRotation(glm::normalize(d));
}

constexpr float kMinGap = 2.f;           // metres kept to what is ahead
constexpr float kObstacleRadius = 2.3f;  // the player car or a halted vehicle, seen from a lane
constexpr int kMaxTemplateDepth = 64;    // deeper than any template nests: a template loop

// Loads the meshes an object description names, and the templates it is made from, below it.
void PreloadObject(const Json& object, int depth) {
  if (!object.is_object() || depth > kMaxTemplateDepth) return;
  if (auto t = object.find("template"); t != object.end() && t->is_string()) {
    std::string error;
    if (std::shared_ptr<const Json> tpl = TemplateJson(t->get<std::string>(), &error))
      PreloadObject(tpl->at("object"), depth + 1);
  }
  if (auto list = object.find("components"); list != object.end() && list->is_array())
    for (const Json& component : *list)
      if (auto mesh = component.find("sharedMesh"); mesh != component.end() && mesh->is_string())
        MeshFile::Load(mesh->get<std::string>());
  if (auto children = object.find("children"); children != object.end() && children->is_array())
    for (const Json& child : *children) PreloadObject(child, depth + 1);
}

}  // namespace

void RoadTraffic::Preload() const {
  // Where no vehicle can ever appear (no lane to spawn on, none wanted) there is nothing to read.
  bool can_spawn = false;
  // Reads the children directly, since lanes_ is filled only by OnEnable. Two children are the
  // least that make a segment, the same condition CollectLanes applies.
  for (const Transform* child : transform().Children())
    if (const TrafficLane* lane = child->gameObject().GetComponent<TrafficLane>())
      can_spawn = can_spawn || (lane->spawnPoints && child->ChildCount() >= 2);
  if (!can_spawn || vehicleCount <= 0) return;
  for (const std::string& path : vehicleTemplates) {
    // Wrapping the path as an object with a "template" entry lets PreloadObject follow it like any
    // nested template.
    Json instance = Json::object();
    instance["template"] = path;
    PreloadObject(instance, 0);
  }
}

std::vector<TrafficVehicle*> RoadTraffic::ActiveVehicles() const {
  std::vector<TrafficVehicle*> out;
  CollectActive(out);
  return out;
}

void RoadTraffic::CollectActive(std::vector<TrafficVehicle*>& out) const {
  out.clear();
  for (const Ref<TrafficVehicle>& r : vehicles_)
    if (TrafficVehicle* v = r.Get(); v && v->gameObject().ActiveSelf()) out.push_back(v);
}

// Counts pooled vehicles that TakeVehicle could hand out again; references to destroyed ones are
// skipped.
int RoadTraffic::ParkedCount() const {
  int n = 0;
  for (const Ref<TrafficVehicle>& r : vehicles_)
    if (r && !r->gameObject().ActiveSelf()) ++n;
  return n;
}

void RoadTraffic::CollectLanes() {
  lanes_.clear();
  for (Transform* child : transform().Children()) {
    TrafficLane* lane = child->gameObject().GetComponent<TrafficLane>();
    if (!lane) continue;
    lane->Refresh();
    // A lane without a segment is left out of lanes_, so spawning can take a waypoint and its
    // segment end without further checks.
    if (lane->SegmentCount() == 0) {
      Log::Warningf("RoadTraffic on {}: lane {} has fewer than two waypoints", transform().Path(),
                    child->Path());
      continue;
    }
    lanes_.emplace_back(lane);
  }
}

void RoadTraffic::OnEnable() {
  CollectLanes();
  // The negated comparison also reports a NaN distance, which a plain greater-than test would
  // miss.
  if (!(minSpawnDistance <= maxSpawnDistance))
    Log::Errorf(
        "RoadTraffic on {}: maxSpawnDistance {} is below minSpawnDistance {}; no vehicle "
        "can appear",
        transform().Path(), maxSpawnDistance, minSpawnDistance);
  spawn_timer_ = spawnInterval;  // the first vehicle may appear at once
}

// Tests a horizontal cone around the viewer, or around the player when no viewer is set. With
// viewAngle 90 the half angle is 45 degrees, so the dot product must reach about 0.707. Without
// either object nothing is in view.
bool RoadTraffic::InView(const glm::vec3& p) const {
  const GameObject* eye = viewer ? viewer.Get() : player.Get();
  if (!eye) return false;
  const Transform& t = eye->transform();
  const glm::vec3 to = Flat(p - t.Position());
  const float d = glm::length(to);
  if (d > viewDistance) return false;
  // Also keeps the division by d below away from zero.
  if (d < 1e-4f) return true;
  glm::vec3 f = Flat(t.Forward());
  if (glm::length(f) < 1e-4f) return true;  // looking straight down: all around counts
  f = glm::normalize(f);
  return glm::dot(f, to / d) >= std::cos(glm::radians(viewAngle * 0.5f));
}

// Dereferences player unchecked, so callers must have tested it, as Update does. Only the sign
// matters, hence no normalizing; a point exactly abreast gives 0 and is not behind.
bool RoadTraffic::Behind(const glm::vec3& p) const {
  const Transform& t = player->transform();
  return glm::dot(Flat(t.Forward()), Flat(p - t.Position())) < 0.f;
}

// Parks a vehicle instead of destroying it. Vehicles owned by another RoadTraffic are ignored, so
// one pool cannot park another's.
void RoadTraffic::Recycle(TrafficVehicle& v) {
  if (v.owner_.Get() != this) return;
  v.Halt();
  v.finished_ = false;
  v.lane_.Clear();
  v.gameObject().SetActive(false);
}

// Both vehicles are halted before the event, so its handlers already see them stopped.
void RoadTraffic::NotifyCrash(TrafficVehicle& a, TrafficVehicle& b) {
  a.Halt();
  b.Halt();
  if (VehicleCrashed) VehicleCrashed.Invoke(a, b);
}

TrafficVehicle* RoadTraffic::TakeVehicle(const std::string& path, const glm::vec3& pos,
                                         const glm::quat& rot) {
  // The pose is set while the vehicle is still inactive, so it does not show at its old place;
  // Place activates it afterwards.
  for (const Ref<TrafficVehicle>& r : vehicles_)
    if (r && !r->gameObject().ActiveSelf() && r->template_ == path) {
      r->transform().SetPose(pos, rot);
      return r.Get();
    }
  if (!container_) container_ = &gameObject().world().CreateObject("Vehicles", &transform());
  GameObject* made = Instantiate(path, pos, rot, &container_->transform());
  TrafficVehicle* v = made ? made->GetComponent<TrafficVehicle>() : nullptr;
  if (!v) {
    Log::Errorf("RoadTraffic on {}: vehicle template '{}' {}", transform().Path(), path,
                made ? "has no TrafficVehicle on its root" : "could not be created");
    if (made) Object::Destroy(made);
    // Remembering the path makes TrySpawn leave it out from now on, so the error is logged once
    // and not at every attempt.
    bad_templates_.push_back(path);
    return nullptr;
  }
  // Recycle checks owner_, and template_ is the key by which a parked vehicle is found again.
  v->owner_ = this;
  v->template_ = path;
  vehicles_.emplace_back(v);
  return v;
}

void RoadTraffic::Place(TrafficVehicle& v, TrafficLane& lane, int waypoint) {
  // Lane and driving state are written before activation, so OnActivated and VehicleSpawned
  // handlers see a fully placed vehicle.
  v.lane_ = &lane;
  v.segment_ = waypoint;
  v.along_ = 0.f;
  v.finished_ = false;
  v.driving_ = true;
  v.speed_ = 0.f;
  // A negative target tells Drive to draw a new speed, so a reused vehicle does not keep its
  // previous one.
  v.target_kmh_ = -1.f;
  if (!v.gameObject().ActiveSelf()) v.gameObject().SetActive(true);
  v.OnActivated();
  if (VehicleSpawned) VehicleSpawned.Invoke(v);
}

bool RoadTraffic::TrySpawn() {
  std::vector<std::string> usable;
  for (const std::string& t : vehicleTemplates)
    if (std::find(bad_templates_.begin(), bad_templates_.end(), t) == bad_templates_.end())
      usable.push_back(t);
  if (usable.empty()) {
    if (!warned_no_templates_)
      Log::Errorf("RoadTraffic on {}: no usable vehicle templates", transform().Path());
    warned_no_templates_ = true;
    return false;
  }
  const std::vector<TrafficVehicle*> active = ActiveVehicles();
  const glm::vec3 from = player->transform().Position();
  std::vector<TrafficSpawnPoint> fresh;
  std::vector<std::size_t> reusable;  // indices into used_
  for (const Ref<TrafficLane>& lane_ref : lanes_) {
    TrafficLane* lane = lane_ref.Get();
    if (!lane || !lane->spawnPoints) continue;
    // Only waypoints that start a segment are tried, because the vehicle is turned towards that
    // segment's end.
    for (int i = 0; i < lane->SegmentCount(); ++i) {
      const glm::vec3& p = lane->Waypoint(i);
      const float d = glm::distance(p, from);
      // A point must lie within the distance band, not behind the player and out of view. If the
      // player is also the viewer and viewAngle is 90, a point 60 degrees off forward qualifies,
      // while one at 120 degrees is behind.
      if (d < minSpawnDistance || d > maxSpawnDistance || Behind(p) || InView(p)) continue;
      bool clear = true;
      for (TrafficVehicle* v : active)
        if (glm::distance(v->transform().Position(), p) < spawnClearance) clear = false;
      if (!clear) continue;
      const TrafficSpawnPoint point{lane, i};
      // Points not yet used are preferred; used ones are kept as indices so their age can be
      // compared.
      const auto it = std::find(used_.begin(), used_.end(), point);
      if (it == used_.end())
        fresh.push_back(point);
      else
        reusable.push_back(static_cast<std::size_t>(it - used_.begin()));
    }
  }
  Random& random = gameObject().world().random();
  TrafficSpawnPoint chosen;
  if (!fresh.empty()) {
    chosen = fresh[static_cast<std::size_t>(random.Range(0, static_cast<int>(fresh.size())))];
  } else if (reuseSpawnPoints && !reusable.empty()) {
    // used_ is ordered from oldest to newest use, so the smallest index was used longest ago. With
    // used_ A, B, C and candidates 2 and 1, B is taken and the list ends as A, C, B.
    const std::size_t oldest = *std::min_element(reusable.begin(), reusable.end());
    // Copied before the erase, which shifts the later elements.
    chosen = used_[oldest];
    used_.erase(used_.begin() + static_cast<std::ptrdiff_t>(oldest));
  } else {
    return false;
  }
  const std::string& path =
      usable[static_cast<std::size_t>(random.Range(0, static_cast<int>(usable.size())))];
  TrafficLane& lane = *chosen.lane;
  const glm::vec3& at = lane.Waypoint(chosen.waypoint);
  TrafficVehicle* v =
      TakeVehicle(path, at, Facing(at, lane.Waypoint(lane.SegmentEnd(chosen.waypoint))));
  if (!v) return false;
  used_.push_back(chosen);
  Place(*v, lane, chosen.waypoint);
  return true;
}

// Returns the free distance to the nearest obstacle ahead, less the half lengths, or infinity when
// there is none; leader_speed receives that obstacle's speed. The vehicle must have a lane.
float RoadTraffic::GapAhead(const TrafficVehicle& v, const std::vector<TrafficVehicle*>& active,
                            float lookahead, float* leader_speed) const {
  const TrafficLane& lane = *v.lane_;
  const float s = lane.DistanceAt(v.segment_) + v.along_;
  const glm::vec3 pos = v.transform().Position();
  // The tiny offset keeps normalize from dividing by zero when the forward vector is vertical.
  const glm::vec3 fwd = glm::normalize(Flat(v.transform().Forward()) + glm::vec3(1e-6f, 0, 0));
  float gap = std::numeric_limits<float>::infinity();
  *leader_speed = 0.f;
  auto consider = [&](float g, float speed) {
    if (g < gap) gap = g, *leader_speed = speed;
  };
  const TrafficLane* own_lane = &lane;
  for (TrafficVehicle* o : active) {
    if (o == &v) continue;
    if (o->driving_ && o->lane_.Get() == own_lane) {
      // Measured along the lane, so bends count correctly. On a loop of length 100 with this
      // vehicle at 95 and the leader at 5, ds is -90 and becomes 10; two vehicles 4 long then
      // leave a gap of 6.
      float ds = lane.DistanceAt(o->segment_) + o->along_ - s;
      if (lane.loop && ds < 0.f) ds += lane.Length();
      if (ds > 0.f && ds < lookahead) consider(ds - (v.length + o->length) * 0.5f, o->speed_);
      continue;
    }
    if (o->driving_) continue;  // other lanes keep to themselves
    // A vehicle that is not driving blocks whichever lane it stands in, so it is tested by
    // position: its offset is split into a part along the heading and a sideways part, which must
    // be below laneHalfWidth.
    const glm::vec3 rel = Flat(o->transform().Position() - pos);
    const float along = glm::dot(rel, fwd);
    if (along > 0.f && along < lookahead && glm::length(rel - along * fwd) < laneHalfWidth)
      consider(along - v.length * 0.5f - o->length * 0.5f, 0.f);
  }
  if (player) {
    // The player counts as a standing obstacle whatever its speed. At 12 ahead of a vehicle 4
    // long, the gap is 12 - 2 - 2.3 = 7.7.
    const glm::vec3 rel = Flat(player->transform().Position() - pos);
    const float along = glm::dot(rel, fwd);
    if (along > 0.f && along < lookahead && glm::length(rel - along * fwd) < laneHalfWidth)
      consider(along - v.length * 0.5f - kObstacleRadius, 0.f);
  }
  return gap;
}

void RoadTraffic::Drive(TrafficVehicle& v, const std::vector<TrafficVehicle*>& active, float dt) {
  TrafficLane* lane = v.lane_.Get();
  if (!v.driving_ || !lane || !v.HasStarted()) return;
  if (v.target_kmh_ < 0.f) {
    // Drawn once the vehicle's own start (and its activation hook) had its say on the range.
    const float lo =
        static_cast<float>(std::max(0, std::min(v.minPossibleSpeed, v.maxPossibleSpeed)));
    // Sorting the two limits accepts them in either order: 60 and 40 draw from 40 to 60. Negative
    // limits become 0.
    const float hi =
        static_cast<float>(std::max(0, std::max(v.minPossibleSpeed, v.maxPossibleSpeed)));
    v.target_kmh_ = gameObject().world().random().Range(lo, hi);
    // A new vehicle starts at its drawn speed instead of accelerating from rest.
    v.speed_ = v.target_kmh_ / 3.6f;
  }
  float want = v.target_kmh_ / 3.6f;
  if (lane->speedLimit > 0.f) want = std::min(want, lane->speedLimit / 3.6f);
  float leader_speed = 0.f;
  // Looks three seconds of travel ahead, but at least 15 metres: at 10 m/s that is 30 metres.
  const float gap = GapAhead(v, active, std::max(15.f, v.speed_ * 3.f), &leader_speed);
  // The highest speed from which braking still matches the leader's speed at kMinGap, from v² = u²
  // + 2ad. With a standing leader, braking 4 and gap 10, it is sqrt(2 * 4 * 8) = 8 m/s.
  if (gap <= kMinGap)
    want = 0.f;
  else if (std::isfinite(gap))
    want = std::min(want, std::sqrt(leader_speed * leader_speed +
                                    2.f * std::max(v.braking, 0.1f) * (gap - kMinGap)));
  if (v.speed_ < want)
    v.speed_ = std::min(want, v.speed_ + std::max(0.f, v.acceleration) * dt);
  else
    v.speed_ = std::max(want, v.speed_ - std::max(0.1f, v.braking) * dt);

  float left = v.speed_ * dt;
  if (std::isfinite(gap)) left = std::min(left, std::max(0.f, gap - kMinGap));  // never into it
  // Carries the step over segment ends: with 1 metre left in the segment and 3 to go, 2 continue
  // on the next. The guard bounds the loop where segments have no length and would never use up
  // the step.
  for (int guard = lane->SegmentCount() + 2; guard > 0; --guard) {
    const float len = lane->SegmentLength(v.segment_);
    if (v.along_ + left < len) {
      v.along_ += left;
      break;
    }
    left -= std::max(0.f, len - v.along_);
    v.along_ = 0.f;
    if (v.segment_ + 1 < lane->SegmentCount()) {
      ++v.segment_;
    } else if (lane->loop) {
      v.segment_ = 0;
    } else if (lane->next && lane->next->SegmentCount() > 0 && lane->next.Get() != lane) {
      lane = lane->next.Get();
      v.lane_ = lane;
      v.segment_ = 0;
    } else {
      // The vehicle rests on the last waypoint, and Update recycles it in the same frame.
      v.finished_ = true;
      v.along_ = len;
      break;
    }
  }
  const glm::vec3& a = lane->Waypoint(v.segment_);
  const glm::vec3& b = lane->Waypoint(lane->SegmentEnd(v.segment_));
  const float len = lane->SegmentLength(v.segment_);
  const glm::vec3 p = len > 1e-5f ? a + (b - a) * (v.along_ / len) : a;
  // The rotation is recomputed only when the segment's end points change. Comparing positions
  // instead of the index also covers a change of lane and waypoints that were moved.
  if (!v.facing_known_ || a != v.facing_from_ || b != v.facing_to_) {
    v.facing_ = Facing(a, b);
    v.facing_from_ = a;
    v.facing_to_ = b;
    v.facing_known_ = true;
  }
  v.transform().SetPose(p, v.facing_);
}

void RoadTraffic::Update() {
  std::erase_if(vehicles_, [](const Ref<TrafficVehicle>& r) { return !r; });
  // Returning here also leaves vehicles already on the road where they are.
  if (!player) {
    if (!warned_no_player_)
      Log::Errorf("RoadTraffic on {}: no player set; no vehicles spawn", transform().Path());
    warned_no_player_ = true;
    return;
  }
  warned_no_player_ = false;
  const float dt = Time::deltaTime();
  std::vector<TrafficVehicle*>& active = active_;  // kept between frames: no allocation
  CollectActive(active);
  // Everything moves before anything is recycled, so GapAhead sees the same set of vehicles for
  // each of them.
  for (TrafficVehicle* v : active) Drive(*v, active, dt);

  const glm::vec3 from = player->transform().Position();
  int driving = 0;
  for (TrafficVehicle* v : active) {
    const glm::vec3 p = v->transform().Position();
    const float d = glm::distance(p, from);
    // Beyond minSpawnDistance a vehicle goes as soon as it is behind and unseen; closer ones stay
    // until they finish or pass despawnDistance.
    if (v->finished_ || d > despawnDistance || (d > minSpawnDistance && Behind(p) && !InView(p))) {
      Recycle(*v);
      continue;
    }
    // Halted vehicles count too, so a wreck holds its place in vehicleCount until it is recycled.
    ++driving;
  }
  // The timer stands still while the road is full and continues once a place is free.
  if (lanes_.empty() || driving >= vehicleCount) return;
  spawn_timer_ += dt;
  if (spawn_timer_ < spawnInterval) return;
  // Reset even if TrySpawn finds nothing, so a failed search waits a full interval before the
  // lanes are scanned again.
  spawn_timer_ = 0.f;
  TrySpawn();
}

}  // namespace engine
