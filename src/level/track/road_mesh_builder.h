#pragma once
// Triangle meshes of one road in world space: the driving surface (one mesh per surface type),
// striped kerbs in the bends, barrier walls, the sides and underside of raised stretches and
// loops, and the navmesh input (the drivable road triangles). The mesh follows the centre line
// through cross sections placed where the road turns, tilts or changes, a few metres apart in
// bends and up to 12 m on straights; a closed road's last section joins its first.

#include <utility>
#include <vector>

#include "level/track/centre_line.h"
#include "level/track/road_type.h"
#include "platform/core/mesh.h"

namespace track {

struct RoadMeshes {
  std::vector<std::pair<RoadType, engine::Mesh>> surfaces;  // in RoadType order, non-empty only
  engine::Mesh kerbA, kerbB;                                // the two kerb colours
  engine::Mesh walls;
  engine::Mesh sides;  // deck sides and underside, embankments, loop shells
  engine::Mesh
      lipEdges;  // the top strip of a cap where the road runs out into the air: no collider
  engine::Mesh navInput;  // walkable surface triangles (no loops, nothing steeper than 40 deg)
};

class RoadMeshBuilder {
 public:
  // `ground`: the ground height an embankment goes down to (nullopt: no ground below).
  // `narrow`: stretches (line distances, from and to) where the navmesh input is only
  // `narrow_half_width` either side of the centre.
  static RoadMeshes Build(const CentreLine& line, const RoadDescription& road,
                          std::optional<float> ground,
                          const std::vector<std::pair<float, float>>& narrow = {},
                          float narrow_half_width = 0);
  // Indices of the samples the cross sections sit on.
  static std::vector<int> Sections(const CentreLine& line, const RoadDescription& road);
};

}  // namespace track
