#include "platform/nav/detail/corridor_move.h"

#include <algorithm>

#include <DetourCommon.h>
#include <DetourNavMesh.h>

namespace engine::detail {

bool MoveWithinFirstPolygon(dtPathCorridor& corridor, const float* to,
                            const dtNavMeshQuery& query) {
  const int npath = corridor.getPathCount();
  if (npath == 0) return false;
  const dtPolyRef* path = corridor.getPath();
  const float* pos = corridor.getPos();
  if (!dtVisfinite(pos) || !dtVisfinite(to)) return false;
  if (std::find(path + 1, path + npath, path[0]) != path + npath) return false;
  const dtMeshTile* tile = nullptr;
  const dtPoly* poly = nullptr;
  if (dtStatusFailed(query.getAttachedNavMesh()->getTileAndPolyByRef(path[0], &tile, &poly)))
    return false;
  float verts[DT_VERTS_PER_POLYGON * 3];
  const int nverts = poly->vertCount;
  for (int i = 0; i < nverts; ++i) dtVcopy(&verts[i * 3], &tile->verts[poly->verts[i] * 3]);
  if (!dtPointInPolygon(to, verts, nverts)) return false;
  // As the walk and the corridor's height fix leave it.
  float result[3];
  dtVcopy(result, to);
  float h = pos[1];
  query.getPolyHeight(path[0], result, &h);
  result[1] = h;
  // The corridor's position, written in place (getPos is the corridor's own).
  dtVcopy(const_cast<float*>(pos), result);
  return true;
}

}  // namespace engine::detail
