/*
 * Moves a corridor's position without a surface walk when the target lies inside its first
 * polygon. MoveWithinFirstPolygon asks FirstPolygonAloneHolds, which uses PointInPolygon, and then
 * writes the new position in place, leaving the polygon list as it was.
 */
#include "platform/nav/detail/corridor_move.h"

#include <algorithm>

#include <DetourCommon.h>
#include <DetourNavMesh.h>

namespace engine::detail {

bool PointInPolygon(const dtNavMeshQuery& query, dtPolyRef ref, const float* p) {
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  if (dtStatusFailed(query.getAttachedNavMesh()->getTileAndPolyByRef(ref, &tile, &poly)))
    return false;
  float verts[DT_VERTS_PER_POLYGON * 3];
  const int nverts = poly->vertCount;
  for (int i = 0; i < nverts; ++i) dtVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
  return dtPointInPolygon(p, verts, nverts);
}

bool FirstPolygonAloneHolds(const dtPathCorridor& corridor, const float* p,
                            const dtNavMeshQuery& query) {
  const int npath = corridor.getPathCount();
  if (npath == 0) return false;
  const dtPolyRef* path = corridor.getPath();
  // With the path 5, 7, 5 the search from the second entry meets 5 again, so the answer is false.
  // A path of one polygon searches an empty range and passes.
  if (std::find(path + 1, path + npath, path[0]) != path + npath) return false;
  return PointInPolygon(query, path[0], p);
}

bool MoveWithinFirstPolygon(dtPathCorridor& corridor, const float* to,
                            const dtNavMeshQuery& query) {
  const float* pos = corridor.getPos();
  if (!dtVisfinite(pos) || !dtVisfinite(to)) return false;
  if (!FirstPolygonAloneHolds(corridor, to, query)) return false;
  // As the walk and the corridor's height fix leave it.
  const dtPolyRef first = corridor.getFirstPoly();
  float result[3];
  dtVcopy(result, to);
  // Starts as the old height, which stays when getPolyHeight finds none.
  float h = pos[1];
  query.getPolyHeight(first, result, &h);
  result[1] = h;
  // The corridor's position, written in place (getPos is the corridor's own).
  dtVcopy(const_cast<float*>(pos), result);
  return true;
}

}  // namespace engine::detail
