#pragma once
// Engine-internal: the corners of an agent's corridor, found to the very floats of
// dtPathCorridor::findCorners, only with what never changes on one navmesh kept: the portal
// between two polygons, and the point of a polygon nearest a corridor's target (the target
// stands still while the car drives on toward it). A start inside its polygon is its own
// nearest point.

#include <array>

#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

namespace engine::detail {

class CornerFinder {
 public:
  // Forgets what it kept: the navmesh changed.
  void Clear();

  // dtPathCorridor::findCorners of `corridor` on `query`'s navmesh.
  int FindCorners(const dtPathCorridor& corridor, float* verts, unsigned char* flags,
                  dtPolyRef* refs, int max_corners, const dtNavMeshQuery& query);

 private:
  // dtNavMeshQuery::findStraightPath without crossings.
  dtStatus StraightPath(const float* start_pos, const float* end_pos, const dtPolyRef* path,
                        int path_size, float* straight, unsigned char* straight_flags,
                        dtPolyRef* straight_refs, int* count, int max_straight,
                        const dtNavMeshQuery& query);
  dtStatus Portal(const dtNavMeshQuery& query, dtPolyRef from, dtPolyRef to, float* left,
                  float* right, unsigned char& to_type);
  dtStatus TargetPoint(const dtNavMeshQuery& query, dtPolyRef ref, const float* pos,
                       float* closest);

  struct PortalEntry {
    bool valid = false;
    dtPolyRef from = 0, to = 0;
    dtStatus status = 0;
    unsigned char to_type = 0;
    float left[3] = {0, 0, 0}, right[3] = {0, 0, 0};
  };
  std::array<PortalEntry, 1024> portals_;
  struct TargetEntry {
    bool valid = false;
    dtPolyRef ref = 0;
    float pos[3] = {0, 0, 0};
    dtStatus status = 0;
    float closest[3] = {0, 0, 0};
  };
  std::array<TargetEntry, 64> targets_;
};

}  // namespace engine::detail
