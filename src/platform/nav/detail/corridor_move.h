#pragma once
// Engine-internal: a corridor move that stays inside the corridor's first polygon, the usual
// one (a car moves a little each step over large road polygons). The surface walk would visit
// that polygon alone and leave the corridor's polygons as they are: only the position moves, to
// the target on the polygon's height.

#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

namespace engine::detail {

// Whether `p` lies inside polygon `ref` of `query`'s navmesh (the query's own inside test);
// false when there is no such polygon.
bool PointInPolygon(const dtNavMeshQuery& query, dtPolyRef ref, const float* p);

// Whether `p` lies inside the corridor's first polygon and that polygon is nowhere else in the
// corridor (the walk's one visited polygon would shorten it there).
bool FirstPolygonAloneHolds(const dtPathCorridor& corridor, const float* p,
                            const dtNavMeshQuery& query);

// dtPathCorridor::movePosition to `to` when the corridor's first polygon alone holds `to`; false,
// the corridor untouched, otherwise.
bool MoveWithinFirstPolygon(dtPathCorridor& corridor, const float* to, const dtNavMeshQuery& query);

}  // namespace engine::detail
