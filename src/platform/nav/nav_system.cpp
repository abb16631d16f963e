/*
 * Runs the agent simulation and answers path and point queries on one Detour navmesh at a time.
 * Step takes the active agents through Sync, FollowPath, Avoid, Integrate, Separate and Commit,
 * finishing one pass for the whole list before the next begins. Agent results are kept from step
 * to step under two counters, generation for the navmesh and corridor_version for one agent's
 * corridor, so code that changes either must raise its counter or old answers will be used. With
 * reuse off the searches run anew. CalculatePath and SamplePosition share the query object with
 * the agents but touch no agent's state.
 */
#include "platform/nav/nav_system.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

#include <DetourCommon.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/insertion_sort.h"
#include "platform/core/same_bits.h"
#include "platform/core/world.h"
#include "platform/nav/detail/avoidance_params.h"
#include "platform/nav/detail/body_point_velocity.h"
#include "platform/nav/detail/corridor_move.h"
#include "platform/nav/detail/nav_agent_runtime.h"
#include "platform/nav/detail/nav_mesh_data_impl.h"
#include "platform/nav/detail/nav_system_impl.h"

namespace engine {
namespace detail {
namespace {

// Floor for the stopping distance: with stoppingDistance 0, an agent with 0.01 units or less of
// path left wants no velocity.
constexpr float kArriveEpsilon = 0.01f;

// Made fresh for queries that belong to no agent and so have no kept filter. Only the low 16 bits
// of the mask count: -1 becomes 0xFFFF, which lets every area through.
dtQueryFilter FilterFor(int area_mask) {
  dtQueryFilter filter;
  filter.setIncludeFlags(MaskFlags(area_mask));
  filter.setExcludeFlags(0);
  return filter;
}

glm::vec3 V(const float* p) {
  return {p[0], p[1], p[2]};
}

float HorizontalDistance(const glm::vec3& a, const glm::vec3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

// Half-sizes of the box in which the nearest polygon is looked for. Small agents still get 2
// across and 4 up and down: a radius of 0.5 gives 2, a radius of 1.5 gives 3.
glm::vec3 AgentExtents(const NavMeshAgent& a) {
  const float xz = std::max(2.f, a.radius * 2.f);
  return {xz, std::max(4.f, a.height * 2.f), xz};
}

}  // namespace

// Detour writes into these buffers through raw pointers, so their sizes must match the limits
// passed with them. A corner takes three floats in straight.
NavSystemImpl::NavSystemImpl()
    : polys(kMaxQueryPolys),
      straight(kMaxQueryCorners * 3),
      straight_flags(kMaxQueryCorners),
      straight_refs(kMaxQueryCorners) {}

// Agents are not visited here. The raised generation tells EnsureCurrent, on an agent's next use,
// that its polygon ids belong to another navmesh. Null data leaves query null, which is what the
// rest of the code tests for.
void NavSystemImpl::SetData(std::shared_ptr<const NavMeshData> d) {
  data = std::move(d);
  ++generation;
  corner_finder.Clear();
  query.reset();
  if (!data) return;
  query.reset(dtAllocNavMeshQuery());
  // A failed init ends in the same state as no navmesh: data is set, but query is null.
  if (!query || dtStatusFailed(query->init(data->impl().mesh.get(), kQueryNodes))) query.reset();
}

// Reads data without a test, so the caller must first know that query exists.
glm::vec3 NavSystemImpl::QueryExtents() const {
  const NavBuildSettings& s = data->settings();
  const float xz = std::max(2.f, s.agentRadius * 2.f);
  return {xz, std::max(4.f, s.agentHeight * 2.f), xz};
}

// Must run before an agent's corridor is used, since polygon ids mean nothing in another navmesh.
// The destination is kept, so a path can be planned again once the agent is placed. Raising
// corridor_version keeps old corners, moves and jumps from matching.
void NavSystemImpl::EnsureCurrent(NavMeshAgent& a) {
  AgentRuntime& rt = a.runtime();
  if (rt.mesh_generation == generation) return;
  rt.mesh_generation = generation;
  ++rt.corridor_version;
  rt.placed = false;
  rt.has_path = false;
  rt.boundary_cleared = true;
}

// Resets the corridor to the navmesh point nearest foot and drops the path; a caller with a
// destination has to plan again. On failure the agent is left unplaced, with rt.pos and the
// corridor unchanged.
bool NavSystemImpl::Place(NavMeshAgent& a, const glm::vec3& foot) {
  AgentRuntime& rt = a.runtime();
  rt.placed = false;
  rt.has_path = false;
  rt.boundary_cleared = true;
  if (!query) return false;
  const dtQueryFilter& filter = rt.Filter(a.areaMask);
  const glm::vec3 ext = AgentExtents(a);
  dtPolyRef ref = 0;
  float nearest[3];
  // The search can succeed and still find no polygon in the box; ref is then 0, so both are
  // tested.
  if (dtStatusFailed(query->findNearestPoly(&foot.x, &ext.x, &filter, &ref, nearest)) || !ref)
    return false;
  ++rt.corridor_version;
  rt.corridor.reset(ref, nearest);
  rt.pos = V(nearest);
  rt.placed = true;
  rt.topology_timer = 0.f;
  return true;
}

// Looks up the navmesh point nearest the destination, searches polygons from the corridor's start
// to it and loads them into the corridor. The old path is given up first, so a failed plan leaves
// the agent without one.
bool NavSystemImpl::Plan(NavMeshAgent& a) {
  AgentRuntime& rt = a.runtime();
  rt.has_path = false;
  rt.status = NavMeshPathStatus::PathInvalid;
  if (!query || !rt.placed || !rt.has_destination) return false;
  const dtQueryFilter& filter = rt.Filter(a.areaMask);
  const glm::vec3 ext = AgentExtents(a);
  AgentRuntime::NearestLookup& look = rt.end_lookup;
  // Here valid means that a lookup was made, not that it found anything. A failed lookup is kept
  // too, so a destination off the navmesh is not searched again until an input changes.
  if (!reuse || !look.valid || look.generation != generation || look.area_mask != a.areaMask ||
      !SameBits(look.point, rt.destination) || !SameBits(look.extents, ext)) {
    look.ref = 0;
    look.status =
        query->findNearestPoly(&rt.destination.x, &ext.x, &filter, &look.ref, look.nearest);
    look.valid = true;
    look.generation = generation;
    look.area_mask = a.areaMask;
    look.point = rt.destination;
    look.extents = ext;
  }
  if (dtStatusFailed(look.status) || !look.ref) return false;
  const dtPolyRef end_ref = look.ref;
  const float* end = look.nearest;
  PlannedPath::Query search;
  search.generation = generation;
  search.area_mask = a.areaMask;
  search.start_ref = rt.corridor.getFirstPoly();
  search.end_ref = end_ref;
  std::copy(&rt.pos.x, &rt.pos.x + 3, search.start);
  std::copy(end, end + 3, search.end);
  PlannedPath& planned = rt.planned;
  if (!reuse || !planned.Matches(search)) {
    int n = 0;
    const dtStatus st = query->findPath(search.start_ref, end_ref, search.start, end, &filter,
                                        polys.data(), &n, AgentRuntime::kMaxPathPolys);
    float target[3] = {end[0], end[1], end[2]};
    // findPath may stop short of end_ref, for instance when the end is cut off. The corridor then
    // heads for the point of its last polygon that is nearest to the end.
    if (dtStatusSucceed(st) && n > 0 && polys[n - 1] != end_ref)
      query->closestPointOnPoly(polys[n - 1], end, target, nullptr);
    // polys is scratch that the next search overwrites, so the result is copied. A failed search
    // is stored with no polygons, and the same search then fails again without being run.
    planned.Take(search, st, polys.data(), dtStatusFailed(st) ? 0 : n, target);
  }
  const int n = planned.count();
  if (dtStatusFailed(planned.status()) || n == 0) return false;
  const bool partial = planned.polys()[n - 1] != end_ref;
  // Raised even when a kept search is loaded, because the corridor may have been moved or reset
  // since that search.
  ++rt.corridor_version;
  rt.corridor.setCorridor(planned.target(), planned.polys(), n);
  rt.has_path = true;
  rt.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  return true;
}

// Places the agent if needed, so a destination can be given before its first step. If the new
// target cannot be planned, the old destination is put back and planned again, because the failed
// attempt has already cleared has_path.
bool NavSystemImpl::SetDestination(NavMeshAgent& a, const glm::vec3& target) {
  AgentRuntime& rt = a.runtime();
  if (!query || !a.IsActiveAndEnabled()) return false;
  EnsureCurrent(a);
  if (!rt.placed) {
    const glm::vec3 foot = a.transform().Position() - glm::vec3(0, a.baseOffset, 0);
    if (!Place(a, foot)) return false;
  }
  // A target within 0.0001 units of the present one keeps the running path, so setting the same
  // destination every frame costs no search.
  if (rt.has_destination && rt.has_path && glm::distance(target, rt.destination) < 1e-4f)
    return true;
  const bool had = rt.has_destination;
  const glm::vec3 old = rt.destination;
  rt.destination = target;
  rt.has_destination = true;
  if (Plan(a)) return true;
  // Keep driving on the previous path.
  rt.destination = old;
  rt.has_destination = had;
  if (had) Plan(a);
  return false;
}

bool NavSystemImpl::Warp(NavMeshAgent& a, const glm::vec3& pivot) {
  AgentRuntime& rt = a.runtime();
  if (!query) return false;
  EnsureCurrent(a);
  if (!Place(a, pivot - glm::vec3(0, a.baseOffset, 0))) return false;
  // The agent starts from rest. SetDesiredFinal also cancels a pending sampling, whose inputs
  // belong to the place just left.
  rt.vel = rt.desired = glm::vec3(0.f);
  rt.SetDesiredFinal(glm::vec3(0.f));
  a.transform().SetPosition(rt.pos + glm::vec3(0, a.baseOffset, 0));
  // Read back from the transform, because Sync compares the transform's position with this value
  // to tell the agent's own moves from those of others.
  rt.written = a.transform().Position();
  rt.has_written = true;
  if (rt.has_destination) Plan(a);
  return true;
}

// Example: with moved_version and corridor_version both 12 and the same target, nothing has
// changed the corridor since that move. A plan or a found shortcut would have made the second 13.
bool NavSystemImpl::MoveIsNoOp(const AgentRuntime& rt, const glm::vec3& to) const {
  // The corridor is as the last move to this very point left it...
  if (rt.moved_version != rt.corridor_version || !SameBits(rt.moved_to, to)) return false;
  // ...which reached the point inside the first polygon: the walk stops there at once, and the
  // height it takes is the one it took then.
  const float* pos = rt.corridor.getPos();
  // A walk that stopped at a wall ends on another x or z than its target. Height is not compared,
  // since the corridor takes it from the polygon.
  if (!SameBits(pos[0], to.x) || !SameBits(pos[2], to.z)) return false;
  // The walk's single visited polygon shortens the corridor when it shows up again further on.
  return FirstPolygonAloneHolds(rt.corridor, &to.x, *query);
}

// Tries three ways in turn: nothing to do, a move inside the first polygon, and the full surface
// walk. Whichever applies, rt.pos ends up equal to the corridor's position unless the replanning
// below fails to apply, in which case it is equal as well.
void NavSystemImpl::MoveInCorridor(NavMeshAgent& a, const glm::vec3& to) {
  AgentRuntime& rt = a.runtime();
  if (reuse && MoveIsNoOp(rt, to)) {
    rt.pos = V(rt.corridor.getPos());
    return;
  }
  // Records the version that this move alone leaves. If the move ends in a successful Plan, the
  // version rises once more, say from 8 to 9, and the next move to the same point is not skipped.
  rt.moved_version = ++rt.corridor_version;
  rt.moved_to = to;
  // Inside the first polygon the corridor keeps its polygons: it cannot have left them.
  if (reuse && MoveWithinFirstPolygon(rt.corridor, &to.x, *query)) {
    rt.pos = V(rt.corridor.getPos());
    return;
  }
  const dtQueryFilter& filter = rt.Filter(a.areaMask);
  // The path pointer leads into the corridor, which movePosition rewrites, so the polygons are
  // copied before the walk.
  const dtPolyRef* path = rt.corridor.getPath();
  corridor_before.assign(path, path + rt.corridor.getPathCount());
  rt.corridor.movePosition(&to.x, query.get(), &filter);
  rt.pos = V(rt.corridor.getPos());
  // Off the corridor's polygons the corridor would lead back to where it was left: plan anew.
  if (rt.has_path && std::find(corridor_before.begin(), corridor_before.end(),
                               rt.corridor.getFirstPoly()) == corridor_before.end())
    Plan(a);
}

// A new destination needs no test of its own, since a successful plan toward it raises
// corridor_version.
bool NavSystemImpl::JumpsAsBefore(const AgentRuntime& rt, const NavMeshAgent& a,
                                  const glm::vec3& foot) const {
  // The corridor is as the last jump left it, and the agent stands where it jumped from: the
  // walk, the placing and the plan would all come out as they did then.
  return rt.jump_version == rt.corridor_version && SameBits(rt.jump_foot, foot) &&
         rt.jump_mask == a.areaMask && SameBits(rt.jump_extents, AgentExtents(a));
}

// Brings the agent to where its object stands now, by walking the surface from the old position if
// that ends near enough, otherwise by placing it anew.
void NavSystemImpl::Follow(NavMeshAgent& a, const glm::vec3& foot) {
  AgentRuntime& rt = a.runtime();
  // A car parked off the surface (beside the road, past the finish) jumps back onto it from the
  // same spot frame after frame: only what placing resets needs doing again.
  if (reuse && JumpsAsBefore(rt, a, foot)) {
    // placed_anew stays off: the corridor version has not changed, so FollowPath can go by the
    // version alone.
    rt.boundary_cleared = true;
    rt.topology_timer = 0.f;
    return;
  }
  const glm::vec3 before = rt.pos;
  MoveInCorridor(a, foot);
  // The walk may end short of foot by 1 unit, or by the radius if that is larger: a radius of 0.5
  // allows 1, a radius of 3 allows 3.
  const glm::vec3 moved = rt.pos;
  // A move the surface walk could not follow is a jump: place the agent again.
  if (HorizontalDistance(moved, foot) > std::max(1.f, a.radius)) {
    // The walk has already changed rt.pos. The old point is put back so that it is what remains if
    // Place fails.
    rt.pos = before;
    if (Place(a, foot)) {
      if (rt.has_destination) Plan(a);
      rt.placed_anew = true;
      // Taken after Plan, which raises the version again on success; a number read before it would
      // not match in the next step.
      rt.jump_version = rt.corridor_version;
      rt.jump_foot = foot;
      rt.jump_mask = a.areaMask;
      rt.jump_extents = AgentExtents(a);
    }
  }
}

// Lines the agent up with its object before anything else in the step. An unplaced agent tries
// again here in each step, and its velocity is zero in the step that places it.
void NavSystemImpl::Sync(NavMeshAgent& a, float dt) {
  AgentRuntime& rt = a.runtime();
  EnsureCurrent(a);
  const glm::vec3 pivot = a.transform().Position();
  const glm::vec3 foot = pivot - glm::vec3(0, a.baseOffset, 0);
  if (!rt.placed) {
    if (Place(a, foot) && rt.has_destination) Plan(a);
    rt.vel = glm::vec3(0.f);
    return;
  }
  // A pivot within 0.0001 of the last written position is the agent's own doing and needs no
  // following.
  const bool moved_by_others =
      !a.updatePosition || !rt.has_written || glm::distance(pivot, rt.written) > 1e-4f;
  if (!moved_by_others) return;
  const glm::vec3 before = rt.pos;
  Follow(a, foot);
  // Without a body velocity the agent's is measured on the surface: going from x 2 to x 2.5 in
  // 0.05 seconds gives 10 units per second. Step has already turned away a dt of zero.
  if (!a.updatePosition && rt.placed && !BodyPointVelocity(a.gameObject(), pivot, rt.vel))
    rt.vel = (rt.pos - before) / dt;
}

// The sizes are compared first because std::equal reads as many corridor entries as
// corridor_before holds. That buffer is shared by all agents, so it must have been filled from
// this agent just before the change.
bool NavSystemImpl::PathChangedSince(const AgentRuntime& rt) const {
  const int n = rt.corridor.getPathCount();
  return static_cast<std::size_t>(n) != corridor_before.size() ||
         !std::equal(corridor_before.begin(), corridor_before.end(), rt.corridor.getPath());
}

// Turns the corridor into corners, remaining distance, steering point and desired velocity. The
// results are reset first, so an early return leaves an agent that wants to stand still.
void NavSystemImpl::FollowPath(NavMeshAgent& a, float dt) {
  AgentRuntime& rt = a.runtime();
  // Read and cleared before any return, so the mark counts for this step only.
  const bool placed_anew = std::exchange(rt.placed_anew, false);
  rt.desired = glm::vec3(0.f);
  rt.path.ClearCorners();
  rt.heading_to_end = false;
  rt.steering = rt.pos;
  if (!rt.placed || !rt.has_path) {
    // A destination without a path is infinitely far away; with no destination there is nothing
    // left to travel.
    rt.remaining = rt.has_destination ? std::numeric_limits<float>::infinity() : 0.f;
    return;
  }
  const dtQueryFilter& filter = rt.Filter(a.areaMask);
  // Place also zeroes this timer, so a newly placed agent waits half a second before its first
  // shortcut search.
  rt.topology_timer += dt;
  if (rt.topology_timer >= 0.5f) {
    rt.topology_timer = 0.f;
    // A search that found no shortcut leaves the corridor as it was (it changes nothing but the
    // polygons).
    const dtPolyRef* path = rt.corridor.getPath();
    corridor_before.assign(path, path + rt.corridor.getPathCount());
    rt.corridor.optimizePathTopology(query.get(), &filter);
    if (PathChangedSince(rt)) ++rt.corridor_version;
  }
  // The corners depend on the corridor alone: an unchanged corridor has the same ones, and so
  // has a car placed back on the surface on the same point with the same plan as the step before
  // (held against the edge of the surface).
  if (!reuse || rt.corners_version != rt.corridor_version) {
    // Set even if the test below keeps the old corners, so that later steps can rely on the
    // version alone.
    rt.corners_version = rt.corridor_version;
    if (!reuse || !placed_anew || !rt.corner_source.Matches(generation, rt.corridor)) {
      rt.corner_count =
          reuse ? corner_finder.FindCorners(rt.corridor, rt.corner_verts, rt.corner_flags,
                                            rt.corner_refs, AgentRuntime::kMaxCorners, *query)
                : rt.corridor.findCorners(rt.corner_verts, rt.corner_flags, rt.corner_refs,
                                          AgentRuntime::kMaxCorners, query.get(), &filter);
      // Only a corridor placed anew is compared: the corners of any other leave none to compare.
      if (placed_anew)
        rt.corner_source.Take(generation, rt.corridor);
      else
        rt.corner_source.Clear();
    }
  }
  const int n = rt.corner_count;
  const float* corners = rt.corner_verts;
  const unsigned char* flags = rt.corner_flags;

  rt.path.status = rt.status;
  rt.path.corners.push_back(rt.pos);
  float remaining = 0.f;
  glm::vec3 prev = rt.pos;
  for (int i = 0; i < n; ++i) {
    const glm::vec3 c = V(corners + i * 3);
    rt.path.corners.push_back(c);
    remaining += glm::distance(prev, c);
    prev = c;
  }
  // At most kMaxCorners corners are found, so a long path may be cut before its end. The rest is
  // counted as one straight line to the target: legs of 3 and 4 plus 10 from the last corner give
  // 17, and the true way may be longer.
  const bool ends = n == 0 || (flags[n - 1] & DT_STRAIGHTPATH_END);
  if (!ends) remaining += glm::distance(prev, V(rt.corridor.getTarget()));
  rt.remaining = remaining;
  if (n > 0) {
    rt.steering = V(corners);
    rt.heading_to_end = n == 1 && ends;
    // Shortcuts that moving off the planned line opened up, a few times a second.
    rt.visibility_timer += dt;
    if (rt.visibility_timer >= 0.25f) {
      rt.visibility_timer = 0.f;
      // Aims at the second corner when there is one, to look for a way past the first. With a
      // single corner, min(1, 0) picks that one. A radius of 0.5 looks up to 15 units ahead.
      const int next = std::min(1, n - 1);
      const dtPolyRef* path = rt.corridor.getPath();
      corridor_before.assign(path, path + rt.corridor.getPathCount());
      rt.corridor.optimizePathVisibility(corners + next * 3, a.radius * 30.f, query.get(), &filter);
      // This step goes on with the corners already found; the raised version makes the next step
      // find them again.
      if (PathChangedSince(rt)) ++rt.corridor_version;
    }
  } else {
    // No corner is left to head for. steering is still the agent's own position, so the direction
    // below has no length.
    rt.heading_to_end = true;
  }

  // Path, corners and remaining distance are already up to date here, so a stopped agent still
  // reports them.
  if (rt.stopped || remaining <= std::max(a.stoppingDistance, kArriveEpsilon)) return;
  glm::vec3 dir = rt.steering - rt.pos;
  dir.y = 0.f;
  const float len = glm::length(dir);
  // Too close to the corner for a direction, and the division below needs a length above zero.
  if (len < 1e-5f) return;
  float v = std::max(0.f, a.speed);
  // The highest speed from which the agent can still stop in the distance left, sqrt(2 *
  // acceleration * distance). With acceleration 8 and no stopping distance, 1 unit left allows 4
  // units per second and 0.25 left allows 2.
  if (a.autoBraking)
    v = std::min(v, std::sqrt(2.f * std::max(a.acceleration, 0.01f) *
                              std::max(0.f, remaining - a.stoppingDistance)));
  rt.desired = dir / len * v;
}

// Gathers neighbours, obstacles and walls for the velocity sampling. The desired velocity is taken
// over unchanged first, so it stands whenever one of the early returns is taken.
void NavSystemImpl::Avoid(NavMeshAgent& a, const std::vector<NavMeshAgent*>& active) {
  AgentRuntime& rt = a.runtime();
  rt.SetDesiredFinal(rt.desired);
  if (a.obstacleAvoidanceType == ObstacleAvoidance::None || !rt.placed ||
      glm::length(rt.desired) < 1e-4f)
    return;
  // A radius of 0.5 gives a range of 8 units.
  const float range = a.radius * 12.f + 2.f;
  nearby.clear();
  for (std::size_t i = 0; i < active.size(); ++i) {
    NavMeshAgent* other = active[i];
    if (other == &a || !other->runtime().placed) continue;
    // Lower numbers matter more: an agent with priority 50 ignores one with 60 but avoids one with
    // 40 or another with 50.
    if (other->avoidancePriority > a.avoidancePriority) continue;
    const AgentRuntime& ort = other->runtime();
    // Keeps agents on different levels, such as a bridge and the road under it, from avoiding each
    // other. For two agents of height 2 the limit is 2 units between their foot points.
    if (std::abs(ort.pos.y - rt.pos.y) > (a.height + other->height) * 0.5f) continue;
    const float dx = ort.pos.x - rt.pos.x, dz = ort.pos.z - rt.pos.z;
    const float d2 = dx * dx + dz * dz;
    const float reach = range + other->radius;
    if (d2 <= reach * reach) nearby.push_back({d2, i, other});
  }
  // The nearest few, ties by registration order (a total order: any sort lists them alike). A
  // handful of cars at most: sorted by insertion.
  auto nearer = [](const Near& x, const Near& y) {
    return x.d2 != y.d2 ? x.d2 < y.d2 : x.index < y.index;
  };
  InsertionSort(nearby.begin(), nearby.end(), nearer);
  const std::size_t keep = std::min<std::size_t>(nearby.size(), kMaxNeighbours);
  const int count = static_cast<int>(keep);
  dtObstacleAvoidanceQuery& avoidance = rt.AvoidanceQuery();
  // The query still holds the circles and walls of the last gathering.
  avoidance.reset();
  for (int i = 0; i < count; ++i) {
    const AgentRuntime& ort = nearby[i].agent->runtime();
    avoidance.addCircle(&ort.pos.x, nearby[i].agent->radius, &ort.vel.x, &ort.desired.x);
  }
  Transform* own_root = a.transform().Root();
  for (const ObstacleState& ob : obstacle_states) {
    // An agent riding on a car never avoids that car's own obstacle.
    if (ob.root == own_root) continue;
    glm::vec3 c = ob.center;
    const float r = ob.radius;
    if (HorizontalDistance(c, rt.pos) > range + r) continue;
    // The sampling works in the ground plane, so the circle is put at the agent's own height.
    c.y = rt.pos.y;
    avoidance.addCircle(&c.x, r, &ob.velocity.x, &ob.velocity.x);
  }
  // Nothing that moves nearby: the corridor alone keeps the agent on its way.
  if (avoidance.getObstacleCircleCount() == 0) return;
  const dtQueryFilter& filter = rt.Filter(a.areaMask);
  // Whether the walls' polygons pass the areas is read once per search (and areas): a new
  // navmesh clears the boundary, so the walls are searched again before they are next checked.
  auto walls_valid = [&] {
    if (reuse && rt.boundary_valid_checked && rt.boundary_valid_mask == a.areaMask)
      return rt.boundary_valid;
    rt.boundary_valid = rt.boundary.isValid(query.get(), &filter);
    rt.boundary_valid_checked = true;
    rt.boundary_valid_mask = a.areaMask;
    return rt.boundary_valid;
  };
  // The walls serve until the agent has moved a quarter of the range from where they were
  // searched: 2 units for a range of 8. boundary_cleared is tested first, so the centre is not
  // read before there has been a search.
  if (rt.boundary_cleared ||
      HorizontalDistance(V(rt.boundary.getCenter()), rt.pos) > range * 0.25f || !walls_valid()) {
    // The walls around a point are found again only when the point, its polygon, the reach, the
    // areas or the navmesh differ from the last search: a car placed back on the surface on the
    // same point as the step before has the walls it had.
    const AgentRuntime::BoundarySearch search{generation, a.areaMask, rt.corridor.getFirstPoly(),
                                              rt.pos, range};
    if (!reuse || !rt.boundary_search.Matches(search)) {
      rt.boundary.update(search.ref, &rt.pos.x, range, query.get(), &filter);
      rt.boundary_search = search;
      // The kept answer was about the old walls.
      rt.boundary_valid_checked = false;
    }
    rt.boundary_cleared = false;
  }
  // The sampling tries velocities of at most vmax (+0.001) and hits a wall only within one second
  // along each, and a wall counts only through its hit (or its touching the agent): a wall out of
  // that reach leaves the sampled velocity as it is, so it is left out (with a wide margin).
  const float vmax = std::max(a.speed, 0.01f);
  // With speed 3.5 and radius 0.5 this is 3.501 * 1.05 + 0.5 + 0.5, about 4.68 units.
  const float wall_reach = (vmax + 0.001f) * 1.05f + a.radius + 0.5f;
  for (int i = 0; i < rt.boundary.getSegmentCount(); ++i) {
    const float* s = rt.boundary.getSegment(i);
    // The sign tells on which side of the wall the agent is; a wall seen from behind is skipped.
    if (dtTriArea2D(&rt.pos.x, s, s + 3) < 0.f) continue;
    float along = 0.f;
    if (reuse && dtDistancePtSegSqr2D(&rt.pos.x, s, s + 3, along) > wall_reach * wall_reach)
      continue;
    avoidance.addSegment(s, s + 3);
  }
  // Sampled when desiredVelocity is read (AgentRuntime::DesiredFinal).
  rt.avoid_params = AvoidanceParams(a.obstacleAvoidanceType);
  // Copied because Integrate and Commit may change rt.vel and rt.pos before the result is read.
  rt.avoid_pos = rt.pos;
  rt.avoid_radius = a.radius;
  rt.avoid_vmax = vmax;
  rt.avoid_vel = rt.vel;
  rt.avoid_desired = rt.desired;
  rt.avoid_by_sampler = useAvoidanceSampler;
  rt.avoid_pending = true;
  if (!reuse) rt.DesiredFinal();
}

void NavSystemImpl::Integrate(NavMeshAgent& a, float dt) {
  AgentRuntime& rt = a.runtime();
  rt.next = rt.pos;
  if (!rt.placed || !a.updatePosition) return;
  // Reading DesiredFinal runs the pending sampling. Agents that do not move themselves have
  // returned above, so for them it waits until something else reads it.
  glm::vec3 dv = rt.DesiredFinal() - rt.vel;
  const float max_dv = std::max(0.f, a.acceleration) * dt;
  const float len = glm::length(dv);
  // Limits the change without turning it: acceleration 8 over 0.05 seconds allows 0.4, so a wanted
  // change of 2 is scaled by 0.2. len cannot be zero here, since max_dv is at least zero.
  if (len > max_dv) dv *= max_dv / len;
  rt.vel += dv;
  if (glm::length(rt.vel) < 1e-4f) rt.vel = glm::vec3(0.f);
  glm::vec3 step = rt.vel * dt;
  if (rt.heading_to_end && !rt.stopped) {
    // Never run past the end of the path within one step.
    const float to_end = HorizontalDistance(rt.steering, rt.pos);
    const float step_len = std::sqrt(step.x * step.x + step.z * step.z);
    // Only the step is shortened, not rt.vel: a step of 0.5 with 0.2 left is scaled by 0.4.
    if (step_len > to_end && step_len > 0.f) step *= to_end / step_len;
  }
  // Kept apart from rt.pos so that Separate can still shift it; Commit then carries it out.
  rt.next = rt.pos + step;
}

// Pushes overlapping agents apart by changing next alone. Commit later takes next through
// MoveInCorridor, which keeps a pushed agent on the surface.
void NavSystemImpl::Separate(const std::vector<NavMeshAgent*>& active) {
  // Only an agent that moves itself is pushed apart from others (cars drive themselves).
  if (std::none_of(active.begin(), active.end(),
                   [](const NavMeshAgent* a) { return a->updatePosition; }))
    return;
  auto push = [](NavMeshAgent& a, float dx, float dz) {
    a.runtime().next.x += dx;
    a.runtime().next.z += dz;
  };
  for (std::size_t i = 0; i < active.size(); ++i) {
    NavMeshAgent& a = *active[i];
    AgentRuntime& ra = a.runtime();
    if (!ra.placed) continue;
    // Starting after i visits a pair once, and both sides are pushed in that visit.
    for (std::size_t j = i + 1; j < active.size(); ++j) {
      NavMeshAgent& b = *active[j];
      AgentRuntime& rb = b.runtime();
      if (!rb.placed || !(a.updatePosition || b.updatePosition)) continue;
      if (std::abs(ra.next.y - rb.next.y) > (a.height + b.height) * 0.5f) continue;
      float dx = ra.next.x - rb.next.x, dz = ra.next.z - rb.next.z;
      float d = std::sqrt(dx * dx + dz * dz);
      const float overlap = a.radius + b.radius - d;
      if (overlap <= 0.f) continue;
      // The overlap above was taken from the real distance; d becomes 1 only so that the direction
      // has unit length.
      if (d < 1e-4f) dx = 1.f, dz = 0.f, d = 1.f;  // coincident: split along x
      dx /= d, dz /= d;
      // Radii of 0.5 and 0.5 at a distance of 0.8 overlap by 0.2. Two agents that move themselves
      // shift 0.1 each; next to one that does not, the other takes the whole 0.2.
      const float share_a = !a.updatePosition ? 0.f : (b.updatePosition ? 0.5f : 1.f);
      const float share_b = 1.f - share_a;
      // Applied at once, so later pairs are measured from the shifted positions.
      push(a, dx * overlap * share_a, dz * overlap * share_a);
      push(b, -dx * overlap * share_b, -dz * overlap * share_b);
    }
    if (!a.updatePosition) continue;
    Transform* own_root = a.transform().Root();
    for (const ObstacleState& ob : obstacle_states) {
      if (ob.root == own_root) continue;
      const glm::vec3 c = ob.center;
      float dx = ra.next.x - c.x, dz = ra.next.z - c.z;
      const float d = std::sqrt(dx * dx + dz * dz);
      const float overlap = a.radius + ob.radius - d;
      // An obstacle is not pushed, so the agent takes the whole overlap. With the centres on one
      // spot there is no direction to push in, and the agent is left where it is.
      if (overlap <= 0.f || d < 1e-4f) continue;
      push(a, dx / d * overlap, dz / d * overlap);
    }
  }
}

void NavSystemImpl::Commit(NavMeshAgent& a, float dt) {
  AgentRuntime& rt = a.runtime();
  if (!rt.placed) return;
  Transform& t = a.transform();
  if (a.updatePosition) {
    // The object is set from rt.pos and not from next, so a step into a wall ends where the
    // corridor stopped.
    MoveInCorridor(a, rt.next);
    t.SetPosition(rt.pos + glm::vec3(0, a.baseOffset, 0));
    rt.written = t.Position();
    rt.has_written = true;
  }
  // Compares squared speeds: at 0.05 units per second or less the heading stays, as so small a
  // velocity gives no steady direction.
  if (a.updateRotation && rt.vel.x * rt.vel.x + rt.vel.z * rt.vel.z > 0.0025f) {
    const glm::vec3 f = t.Forward();
    const float current = std::atan2(f.x, f.z);
    const float wanted = std::atan2(rt.vel.x, rt.vel.z);
    // Brings the turn to the short way round: from 170 to -170 degrees the plain difference is
    // -340, which becomes 20.
    float delta = std::remainder(wanted - current, 2.f * glm::pi<float>());
    const float max_turn = glm::radians(std::max(0.f, a.angularSpeed)) * dt;
    // An angularSpeed of 120 allows 6 degrees in a step of 0.05 seconds.
    delta = std::clamp(delta, -max_turn, max_turn);
    // Sets a turn about the vertical axis alone, so any tilt the object had is dropped.
    t.SetRotation(glm::angleAxis(current + delta, glm::vec3(0, 1, 0)));
    if (a.updatePosition) rt.written = t.Position();
  }
}

void NavSystemImpl::Step(float dt) {
  // The loops below use the refs without a test, so empty ones are removed first, even when dt is
  // zero.
  std::erase_if(agents, [](const Ref<NavMeshAgent>& r) { return !r; });
  std::erase_if(obstacles, [](const Ref<NavMeshObstacle>& r) { return !r; });
  if (dt <= 0.f) return;
  obstacle_states.clear();
  for (const Ref<NavMeshObstacle>& ob : obstacles) {
    if (!ob->IsActiveAndEnabled()) continue;
    const glm::vec3 center = ob->Track(dt);
    obstacle_states.push_back(
        {ob->transform().Root(), center, ob->FootprintRadius(), ob->velocity()});
  }
  // Obstacles are tracked before this return, so their velocities stay current without a navmesh.
  if (!query) return;
  active.clear();
  for (const Ref<NavMeshAgent>& r : agents)
    if (r->IsActiveAndEnabled()) active.push_back(r.Get());
  // Avoid reads the position, velocity and desired velocity of other agents, so Sync and
  // FollowPath must be done for all of them first. Separate likewise needs every next from
  // Integrate.
  for (NavMeshAgent* a : active) Sync(*a, dt);
  for (NavMeshAgent* a : active) FollowPath(*a, dt);
  for (NavMeshAgent* a : active) Avoid(*a, active);
  for (NavMeshAgent* a : active) Integrate(*a, dt);
  Separate(active);
  for (NavMeshAgent* a : active) Commit(*a, dt);
}

}  // namespace detail

NavSystem::NavSystem(World& world)
    : world_(world), impl_(std::make_unique<detail::NavSystemImpl>()) {}
NavSystem::~NavSystem() = default;

// Adds the system to the world when it has none, whereas Find only looks and may return null.
NavSystem& NavSystem::Of(World& world) {
  if (NavSystem* s = world.GetSystem<NavSystem>()) return *s;
  return world.AddSystem(std::make_unique<NavSystem>(world));
}

NavSystem* NavSystem::Find(const World* world) {
  return world ? world->GetSystem<NavSystem>() : nullptr;
}

void NavSystem::UseAvoidanceSampler(bool on) {
  impl_->useAvoidanceSampler = on;
}

void NavSystem::SetNavMesh(std::shared_ptr<const NavMeshData> data) {
  impl_->SetData(std::move(data));
}

const std::shared_ptr<const NavMeshData>& NavSystem::navMesh() const {
  return impl_->data;
}

// Finds the polygons first and then the corners through them. path is cleared at the start, so a
// failing return leaves it empty and invalid.
bool NavSystem::CalculatePath(const glm::vec3& from, const glm::vec3& to, int areaMask,
                              NavMeshPath& path) {
  using detail::NavSystemImpl;
  path.ClearCorners();
  NavSystemImpl& I = *impl_;
  if (!I.query) return false;
  const dtQueryFilter filter = detail::FilterFor(areaMask);
  const glm::vec3 ext = I.QueryExtents();
  dtPolyRef start_ref = 0, end_ref = 0;
  float start[3], end[3];
  // The statuses are not read: a lookup that fails leaves its ref at 0, which is tested below.
  I.query->findNearestPoly(&from.x, &ext.x, &filter, &start_ref, start);
  I.query->findNearestPoly(&to.x, &ext.x, &filter, &end_ref, end);
  if (!start_ref || !end_ref) return false;
  int n = 0;
  const dtStatus st = I.query->findPath(start_ref, end_ref, start, end, &filter, I.polys.data(), &n,
                                        NavSystemImpl::kMaxQueryPolys);
  if (dtStatusFailed(st) || n == 0) return false;
  float target[3] = {end[0], end[1], end[2]};
  const bool partial = I.polys[n - 1] != end_ref;
  if (partial) I.query->closestPointOnPoly(I.polys[n - 1], end, target, nullptr);
  int corners = 0;
  if (dtStatusFailed(I.query->findStraightPath(start, target, I.polys.data(), n, I.straight.data(),
                                               I.straight_flags.data(), I.straight_refs.data(),
                                               &corners, NavSystemImpl::kMaxQueryCorners, 0)) ||
      corners == 0)
    return false;
  path.corners.reserve(static_cast<std::size_t>(corners));
  for (int i = 0; i < corners; ++i) path.corners.push_back(detail::V(&I.straight[i * 3]));
  path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
  return true;
}

bool NavSystem::SamplePosition(const glm::vec3& position, NavMeshHit& hit, float maxDistance,
                               int areaMask) {
  hit = NavMeshHit{};
  detail::NavSystemImpl& I = *impl_;
  // Written as a negated comparison so that NaN is refused along with negative distances.
  if (!I.query || !(maxDistance >= 0.f)) return false;
  const dtQueryFilter filter = detail::FilterFor(areaMask);
  const glm::vec3 ext(maxDistance);
  dtPolyRef ref = 0;
  float nearest[3];
  if (dtStatusFailed(I.query->findNearestPoly(&position.x, &ext.x, &filter, &ref, nearest)) || !ref)
    return false;
  const glm::vec3 p = detail::V(nearest);
  const float d = glm::distance(p, position);
  // The search box reaches further at its corners than maxDistance. With a limit of 1, a point 0.9
  // away on all three axes is inside the box but about 1.56 away, and is refused.
  if (d > maxDistance) return false;
  unsigned char area = 0;
  I.data->impl().mesh->getPolyArea(ref, &area);
  hit.position = p;
  hit.distance = d;
  // The same bit form as an area mask: area 3 gives 8.
  hit.mask = 1 << area;
  hit.hit = true;
  return true;
}

// The flag makes a second call do nothing. Clearing placed makes the next Sync place the agent
// where its object stands by then.
void NavSystem::Register(NavMeshAgent& agent) {
  if (agent.runtime().registered) return;
  agent.runtime().registered = true;
  agent.runtime().placed = false;
  impl_->agents.emplace_back(&agent);
}

void NavSystem::Unregister(NavMeshAgent& agent) {
  agent.runtime().registered = false;
  std::erase_if(impl_->agents, [&](const Ref<NavMeshAgent>& r) { return !r || r.Get() == &agent; });
}

// Obstacles carry no registered flag, so the list itself is searched for duplicates.
void NavSystem::Register(NavMeshObstacle& obstacle) {
  for (const Ref<NavMeshObstacle>& r : impl_->obstacles)
    if (r.Get() == &obstacle) return;
  impl_->obstacles.emplace_back(&obstacle);
}

void NavSystem::Unregister(NavMeshObstacle& obstacle) {
  std::erase_if(impl_->obstacles,
                [&](const Ref<NavMeshObstacle>& r) { return !r || r.Get() == &obstacle; });
}

void NavSystem::Step(float dt) {
  impl_->Step(dt);
}

void NavSystem::BeginUpdate() {
  Step(world_.clock().deltaTime());
}

}  // namespace engine
