#pragma once
// Engine-internal: a corridor move that stays inside the corridor's first polygon, the usual
// one (a car moves a little each step over large road polygons). The surface walk would visit
// that polygon alone and leave the corridor's polygons as they are: only the position moves, to
// the target on the polygon's height.

#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

namespace engine::detail {

// dtPathCorridor::movePosition to `to` when `to` lies inside the corridor's first polygon and
// that polygon is nowhere else in the corridor (the walk's one polygon would shorten it there);
// false, the corridor untouched, otherwise.
bool MoveWithinFirstPolygon(dtPathCorridor& corridor, const float* to, const dtNavMeshQuery& query);

}  // namespace engine::detail
