#pragma once
// Turns an environment's track description into the files the game loads:
//
//   scenes/<Env>.json               ground, sea, road meshes with their colliders, ramps, props,
//                                   sun, fog and ambient light, boundary walls, the navmesh user
//   Meshes/<Env>/*.json             road surfaces by type, kerbs, walls, deck sides, ramps
//   Materials/<Env>/*.json          the palette
//   Waypoints/<Env>.json            the waypoint set: the player's checkpoint path (one list for
//                                   every layout), the opponents' routes with target speeds and
//                                   radii, race waypoints and the overview fly-over
//   Timelines/<Env>/Overview.json   the overview camera path
//   Levels/<Env>/<Layout>.json      one template per layout: start poses for the player and
//                                   7 opponents, start and end checkpoint indices, end marker,
//                                   the layout's own course, ramps and props
//
// and the walkable road triangles the navmesh of the environment is baked from.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/common.hpp>  // before mesh.h, which uses glm::min without it

#include "level/track/track_description.h"
#include "platform/core/mesh.h"

namespace track {

struct BuiltTrack {
  std::map<std::string, std::string> files;  // path under assets/ -> contents
  std::vector<engine::Mesh> navInput;        // world-space walkable triangles
  std::string navResource;                   // "NavMesh/<Env>"
};

class TrackBuilder {
 public:
  // nullopt with an error naming the feature or layout that does not fit.
  static std::optional<BuiltTrack> Build(const TrackDescription& description, std::string* error);
};

}  // namespace track
